#include "platform/FolderEntries.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderEntries {

bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        error = errno;
        return false;
    }
    // A file system without the flag: look first, as closely as it allows.
    struct stat there;
    if (::lstat(to.c_str(), &there) == 0) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool SyncFolderOf(const std::string& path, int& error) {
    const int folder = ::open(FileNames::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = errno;
        return false;
    }
    bool synced = true;
    while (::fsync(folder) != 0) {
        if (errno != EINTR) {
            error = errno;
            synced = false;
            break;
        }
    }
    ::close(folder);
    return synced;
}

}  // namespace FolderEntries
