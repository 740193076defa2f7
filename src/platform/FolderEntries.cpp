#include "platform/FolderEntries.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderEntries {

namespace {

// The append-only and immutable attributes from statx where the file system
// reports them there, else from the folder's flags (which takes opening it).
bool KeepsItsNames(const std::string& folder) {
    struct statx info;
    constexpr auto kKeeping = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_TYPE, &info) == 0 &&
        (info.stx_attributes_mask & kKeeping) == kKeeping)
        return (info.stx_attributes & kKeeping) != 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;  // nothing more to learn: the change itself will tell
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

}  // namespace

int NameChangeRefusal(const std::string& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return KeepsItsNames(folder) ? EPERM : 0;
}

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
