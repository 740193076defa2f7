#include "platform/FileIdentity.h"

namespace FileIdentity {

bool Same(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SameFile(const std::string& one, const std::string& other) {
    struct stat first;
    struct stat second;
    return ::lstat(one.c_str(), &first) == 0 && ::lstat(other.c_str(), &second) == 0 && Same(first, second);
}

bool StillAt(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 && Same(open, named);
}

}  // namespace FileIdentity
