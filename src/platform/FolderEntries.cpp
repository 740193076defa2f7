#include "platform/FolderEntries.h"

#include "platform/FileBytes.h"
#include "platform/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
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

// A folder that cannot be opened: syncfs through a file of ours in it puts
// every name of its file system on the disk, this folder's among them.
bool SyncFileSystemOf(const std::string& path, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool synced = ::syncfs(fd) == 0;
    if (!synced)
        error = errno;
    ::close(fd);
    return synced;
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
    // A file system without the flag: a second name never replaces one.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return true;
        error = errno;
        // Back to the one name it had, so that the caller finds it where it was.
        static_cast<void>(::unlink(to.c_str()));
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        error = errno;
        return false;
    }
    // Nor hard links: look first, as closely as it allows.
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
    return SyncFolderOf(path, -1, error);
}

bool SyncFolderOf(const std::string& path, int fileInFolder, int& error) {
    const int folder = ::open(FileNames::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (errno != EACCES) {
            error = errno;
            return false;
        }
        if (fileInFolder < 0)
            return SyncFileSystemOf(path, error);
        if (::syncfs(fileInFolder) != 0) {
            error = errno;
            return false;
        }
        return true;
    }
    const bool synced = FileBytes::Sync(folder, error);
    ::close(folder);
    return synced;
}

bool RemoveDurably(const std::string& path, int& error) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    return SyncFolderOf(path, error);
}

bool ReadFolder(const std::string& folder, std::vector<Entry>& entries, int& error) {
    entries.clear();
    DIR* list = ::opendir(folder.c_str());
    if (list == nullptr) {
        error = errno;
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(list);
        if (entry == nullptr)
            break;
        entries.push_back(Entry{entry->d_name, entry->d_ino});
    }
    const int readError = errno;
    ::closedir(list);
    if (readError != 0) {
        error = readError;
        entries.clear();
        return false;
    }
    return true;
}

std::string OwnName(const std::string& asked, const std::vector<Entry>& entries) {
    const std::string* caseOnly = nullptr;
    int caseOnlyCount = 0;
    for (const Entry& entry : entries) {
        if (entry.name == asked)
            return asked;
        if (FileNames::SameButForCase(entry.name, asked)) {
            caseOnly = &entry.name;
            ++caseOnlyCount;
        }
    }
    return caseOnlyCount == 1 ? *caseOnly : asked;
}

}  // namespace FolderEntries
