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
    if (text.size() > maxBytes) {
        text.clear();
        error = EFBIG;
        return Reading::kTooLarge;
    }
    return Reading::kRead;
}

Reading Read(const std::string& path, std::size_t maxBytes, std::string& text, struct stat& info, int& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
    } else {
        reading = ReadOpen(fd, maxBytes, text, error);
    }
    ::close(fd);
    return reading;
}

}  // namespace OwnFile
