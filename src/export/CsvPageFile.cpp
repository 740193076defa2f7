#include "export/CsvPageFile.h"

#include "platform/FileSizeSignal.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

}  // namespace

bool CsvPageFile::Open(const std::string& at)
{
    error = 0;
    path = at;
    open = false;
    // A file-size limit must stop the export with its message, not end the
    // program with a partial page left behind.
    IgnoreFileSizeSignal();
    int code = 0;
    if (!file.CreateAt(path, kNewFileMode, code)) {
        return Fail(code);
    }
    file.Keep();
    open = true;
    return true;
}

bool CsvPageFile::Fail(int code)
{
    if (error == 0) {
        error = code;
    }
    return false;
}

bool CsvPageFile::Write(const char* data, std::size_t length)
{
    if (!open || error != 0) {
        return false;
    }
    int code = 0;
    if (!file.Write(data, length, code)) {
        return Fail(code);
    }
    file.StartWriteBack();
    return true;
}

bool CsvPageFile::Sync()
{
    if (!open || error != 0) {
        return false;
    }
    open = false;
    int code = 0;
    if (!file.SyncAndClose(code) || !CsvFileMark::Of(path, mark, code)) {
        return Fail(code);
    }
    return true;
}
