#include "settings/TemporarySibling.h"

#include "platform/SiblingFile.h"
#include "settings/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TemporarySibling::~TemporarySibling() {
    if (fd >= 0)
        ::close(fd);
    if (!path.empty() && !stays)
        ::unlink(path.c_str());
}

bool TemporarySibling::Create(const std::string& target, mode_t mode, int& error) {
    return SiblingFile::Create(target, mode, fd, path, error);
}

bool TemporarySibling::Fill(const std::string& bytes, int& error) {
    bool ok = FileBytes::WriteAt(fd, bytes.data(), bytes.size(), 0, error);
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    int closeError = 0;
    if (!Close(closeError) && ok) {
        error = closeError;
        ok = false;
    }
    return ok;
}

bool TemporarySibling::TakePlaceOf(const std::string& target, bool replace, int& error) {
    int moved = replace ? ::rename(path.c_str(), target.c_str())
                        : ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // A file system without the flag: the file was missing a moment ago.
    if (moved != 0 && !replace && (errno == EINVAL || errno == ENOSYS))
        moved = ::rename(path.c_str(), target.c_str());
    if (moved != 0) {
        error = errno;
        return false;
    }
    path.clear();
    // The save is done; a folder that cannot be flushed does not undo it.
    int ignored;
    SiblingFile::SyncFolderOf(target, ignored);
    return true;
}

void TemporarySibling::Keep() { stays = true; }

bool TemporarySibling::Close(int& error) {
    const int open = fd;
    fd = -1;
    if (::close(open) != 0) {
        error = errno;
        return false;
    }
    return true;
}
