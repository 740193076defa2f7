#include "app/CsvPageFile.h"

#include "platform/FileSizeSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const char* const CsvPageFile::kPartSuffix = ".part";

CsvPageFile::CsvPageFile() = default;

CsvPageFile::~CsvPageFile()
{
    Discard();
}

bool CsvPageFile::Open(const wxString& path)
{
    Discard();
    error.clear();
    pagePath = path;
    finalPath = std::string(path.fn_str());
    partPath = finalPath + kPartSuffix;
    used = 0;
    // A file-size limit must stop the export with its message, not end the
    // program with a partial page left behind.
    IgnoreFileSizeSignal();
    fd = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail("can't open file", errno);
        return false;
    }
    return true;
}

void CsvPageFile::Fail(const char* what, int code)
{
    if (error.empty()) {
        error = wxString::Format("%s '%s' (error %d: %s)", what, pagePath, code,
                                 wxString(std::strerror(code), wxConvLibc));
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
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("can't write file", errno);
            return false;
        }
        if (n == 0) {
            Fail("can't write file", ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

char* CsvPageFile::Reserve(std::size_t bytes)
{
    if (fd < 0 || !error.empty()) {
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
        if (fd < 0 || !error.empty() || !Flush()) {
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
    if (fd < 0) {
        return false;
    }
    bool ok = error.empty() && Flush();
    const int closed = ::close(fd);
    fd = -1;
    if (ok && closed != 0) {
        Fail("can't write file", errno);
        ok = false;
    }
    if (ok && std::rename(partPath.c_str(), finalPath.c_str()) != 0) {
        Fail("can't write file", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(partPath.c_str());
    }
    partPath.clear();
    return ok;
}

void CsvPageFile::Discard()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!partPath.empty()) {
        ::unlink(partPath.c_str());
        partPath.clear();
    }
}
