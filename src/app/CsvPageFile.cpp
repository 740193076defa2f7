/*
 * Writes one CSV page into a new file made beside the page path, gathering small pieces in a heap
 * block of kBufferBytes and writing each flush at a running file offset. Open creates the file and
 * resets the counters; Append and Reserve fill the buffer; Finish writes the rest; Sync waits for
 * the disk and closes the descriptor. The first failing errno sticks, and once it is set, Reserve,
 * Finish and Sync return false. Discard, run by Open and the destructor, closes the descriptor and
 * removes the new file while its path is still recorded.
 */
#include "app/CsvPageFile.h"

#include "platform/FileBytes.h"
#include "platform/FileSizeSignal.h"
#include "platform/SiblingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

}  // namespace

CsvPageFile::CsvPageFile() = default;

CsvPageFile::~CsvPageFile()
{
    Discard();
}

bool CsvPageFile::Open(const wxString& path)
{
    // Discard comes first, so reopening the object closes and removes any new file an earlier Open
    // left behind.
    Discard();
    error = 0;
    pagePath = path;
    nativePagePath = std::string(path.fn_str());
    used = 0;
    written = 0;
    // A file-size limit must stop the export with its message, not end the
    // program with a partial page left behind.
    IgnoreFileSizeSignal();
    int code = 0;
    if (!SiblingFile::Create(nativePagePath, kNewFileMode, fd, temporaryPath, code)) {
        Fail(code);
        return false;
    }
    return true;
}

void CsvPageFile::Fail(int code)
{
    // Only the first failure is kept: an EIO from a write followed by a failing close still
    // reports EIO.
    if (error == 0) {
        error = code;
    }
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
    if (!FileBytes::WriteAt(fd, data, length, written, code)) {
        Fail(code);
        return false;
    }
    written += static_cast<off_t>(length);
    return true;
}

char* CsvPageFile::Reserve(std::size_t bytes)
{
    if (fd < 0 || error != 0) {
        return nullptr;
    }
    if (!buffer) {
        buffer.reset(new char[kBufferBytes]);
    }
    // E.g. with used at 200 KiB and bytes at 100 KiB only 56 KiB remain, so the buffer goes out
    // first and the piece starts at its beginning.
    if (kBufferBytes - used < bytes && !Flush()) {
        return nullptr;
    }
    return buffer.get() + used;
}

bool CsvPageFile::Append(const char* data, std::size_t length)
{
    if (length >= kBufferBytes) {
        // The buffered bytes go out before the large piece, so the file keeps the order of the
        // Append calls.
        if (fd < 0 || error != 0 || !Flush()) {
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
        Commit(out + chunk);
        data += chunk;
        length -= chunk;
    }
    return true;
}

bool CsvPageFile::Finish()
{
    if (fd < 0 || error != 0 || !Flush()) {
        return false;
    }
    buffer.reset();  // the export holds every page open until all are synced
#ifdef __linux__
    // Only a hint: Sync waits for the disk and reports what fails.
    static_cast<void>(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE));
#endif
    return true;
}

bool CsvPageFile::Sync()
{
    if (fd < 0 || error != 0) {
        return false;
    }
    bool ok = true;
    // fsync is retried while a signal interrupts it; any other errno ends the wait and is
    // recorded.
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            Fail(errno);
            ok = false;
            break;
        }
    }
    // Network file systems may report a failed write only here.
    if (::close(fd) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd = -1;
    return ok;
}

void CsvPageFile::Discard()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!temporaryPath.empty()) {
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}
