/*
 * Create opens the file beside the target through SiblingFile. Fill writes it, flushes it and
 * closes it. TakePlaceOf then renames it over the target, or Keep marks it to stay. The destructor
 * closes any descriptor still open and unlinks the path, unless the rename cleared the path or
 * Keep was called.
 */
#include "settings/TemporarySibling.h"

#include "platform/SiblingFile.h"
#include "platform/FileBytes.h"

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
    // The bytes reach the disk before any rename can put them under the target's name.
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    int closeError = 0;
    // Close runs even after a failed write; the first failure's errno is the one reported.
    if (!Close(closeError) && ok) {
        error = closeError;
        ok = false;
    }
    return ok;
}

bool TemporarySibling::TakePlaceOf(const std::string& target, bool replace, int& error) {
    if (!replace) {
        if (!SiblingFile::RenameWithoutReplacing(path, target, error))
            return false;
    } else if (::rename(path.c_str(), target.c_str()) != 0) {
        error = errno;
        return false;
    }
    // An empty path stops the destructor from unlinking the file that now has the target's name.
    path.clear();
    // The save is done; a folder that cannot be flushed does not undo it.
    SiblingFile::SyncFolderOf(target);
    return true;
}

void TemporarySibling::Keep() { stays = true; }

bool TemporarySibling::Close(int& error) {
    // fd becomes -1 before close, so the destructor never closes it a second time, even when close
    // fails.
    const int open = fd;
    fd = -1;
    if (::close(open) != 0) {
        error = errno;
        return false;
    }
    return true;
}
