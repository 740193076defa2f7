#include "export/CsvPageFile.h"

#include "platform/FileSizeSignal.h"

#include <cstring>

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

}  // namespace

CsvPageFile::CsvPageFile() = default;

CsvPageFile::~CsvPageFile() = default;

bool CsvPageFile::Open(const wxString& path, const std::string& tag, std::size_t keptTail)
{
    error = 0;
    pagePath = path;
    used = 0;
    open = false;
    // A file-size limit must stop the export with its message, not end the
    // program with a partial page left behind.
    IgnoreFileSizeSignal();
    int code = 0;
    if (!file.Create(std::string(path.fn_str()), tag, kNewFileMode, code, keptTail)) {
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

bool CsvPageFile::Flush()
{
    if (!WriteOut(buffer.get(), used)) {
        return false;
    }
    used = 0;
    return true;
}

bool CsvPageFile::WriteOut(const char* data, std::size_t length)
{
    int code = 0;
    return file.Write(data, length, code) || Fail(code);
}

char* CsvPageFile::Reserve(std::size_t bytes)
{
    if (!open || error != 0) {
        return nullptr;
    }
    if (!buffer) {
        buffer.reset(new char[kBufferBytes]);
    }
    if (kBufferBytes - used < bytes && !Flush()) {
        return nullptr;
    }
    return buffer.get() + used;
}

bool CsvPageFile::Append(const char* data, std::size_t length)
{
    if (length >= kBufferBytes) {
        if (!open || error != 0 || !Flush()) {
            return false;
        }
        return WriteOut(data, length);
    }
    while (length > 0) {
        const std::size_t chunk = length < kBufferBytes ? length : kBufferBytes;
        char* out = Reserve(chunk);
        if (out == nullptr) {
            return false;
        }
        std::memcpy(out, data, chunk);
        used += chunk;
        data += chunk;
        length -= chunk;
    }
    return true;
}

bool CsvPageFile::Finish()
{
    if (!open || error != 0 || !Flush()) {
        return false;
    }
    buffer.reset();  // the page waits open for its sync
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
    return file.SyncAndClose(code) || Fail(code);
}
