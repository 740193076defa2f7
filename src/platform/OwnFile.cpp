/*
 * Opens a name without following its last link and without waiting, and keeps the descriptor only
 * for a plain file. ReadOpen then reads at most the cap from a descriptor. Read chains Open,
 * ReadOpen and close. A caller that must lock the file first calls Open itself and then ReadOpen
 * on its own descriptor.
 */
#include "platform/OwnFile.h"

#include "platform/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace OwnFile {

Reading ReadOpen(int fd, std::size_t maxBytes, std::string& text, int& error) {
    if (!FileBytes::ReadUpTo(fd, maxBytes, text, error)) {
        text.clear();
        return Reading::kUnreadable;
    }
    // A text longer than maxBytes means the file is over the cap: it is cleared so that no part of
    // it is used.
    if (text.size() > maxBytes) {
        text.clear();
        error = EFBIG;
        return Reading::kTooLarge;
    }
    return Reading::kRead;
}

Reading Open(const std::string& path, bool writable, int& fd, struct stat& info, int& error) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | kFlags);
    // A file this user may not write is still opened to read, so the caller gets a descriptor it
    // can read and lock.
    if (fd < 0 && writable && errno == EACCES)
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        error = errno;
        // ELOOP: a link under the name.
        return error == ENOENT || error == ENOTDIR ? Reading::kMissing : Reading::kUnreadable;
    }
    Reading reading = Reading::kRead;
    if (::fstat(fd, &info) != 0) {
        error = errno;
        reading = Reading::kUnreadable;
    } else if (!S_ISREG(info.st_mode)) {
        reading = Reading::kNotPlain;
    }
    if (reading != Reading::kRead) {
        ::close(fd);
        fd = -1;
    }
    return reading;
}

Reading Read(const std::string& path, std::size_t maxBytes, std::string& text, struct stat& info, int& error) {
    text.clear();
    int fd = -1;
    Reading reading = Open(path, false, fd, info, error);
    if (reading != Reading::kRead)
        return reading;
    reading = ReadOpen(fd, maxBytes, text, error);
    ::close(fd);
    return reading;
}

}  // namespace OwnFile
