/*
 * Creates a file beside a target under a tagged name with O_CREAT|O_EXCL|O_NOFOLLOW, so a taken
 * name fails instead of opening an existing file or link. Write appends at the offset this object
 * has written so far, SyncAndClose syncs and closes, and Place renames the file to the target.
 * While path is set the object owns the name: the destructor removes it unless Keep was called,
 * and Remove drops it early.
 */
#include "platform/SiblingFile.h"

#include "platform/FileBytes.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Temporary names taken by someone else are passed over; this many in a row
// means something is wrong with the folder.
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

SiblingFile::~SiblingFile() {
    Close();
    // Place and Remove clear path, so a placed or removed file is not unlinked here; a kept one
    // stays under its tagged name.
    if (!path.empty() && !kept)
        ::unlink(path.c_str());
}

bool SiblingFile::Create(const std::string& target, const std::string& tag, mode_t mode, int& error,
                         std::size_t keptTail) {
    return CreateAt(PathFor(target, tag, keptTail), mode, error);
}

bool SiblingFile::CreateAt(const std::string& candidate, mode_t mode, int& error) {
    // Resetting before the open means a failed open leaves the object owning no file and no name.
    Close();
    path.clear();
    written = 0;
    kept = false;
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    path = candidate;
    return true;
}

std::string SiblingFile::PathFor(const std::string& target, const std::string& tag, std::size_t keptTail) {
    const std::string folder = FileNames::FolderOf(target);
    return FileNames::InFolder(
        folder, FileNames::Tagged(FileNames::NameOf(target), tag, FileNames::NameLimitOf(folder), keptTail));
}

bool SiblingFile::CreateTemporary(const std::string& target, mode_t mode, int& error) {
    const std::string prefix = ".tmp" + std::to_string(::getpid()) + "_";
    // With pid 1234 the names tried are ".tmp1234_0" through ".tmp1234_99"; only EEXIST moves on
    // to the next serial, and any other error ends the search.
    for (int serial = 0; serial < kTemporaryNameAttempts; ++serial) {
        if (Create(target, prefix + std::to_string(serial), mode, error))
            return true;
        if (error != EEXIST)
            return false;
    }
    // All serials taken: false with error still EEXIST from the last attempt.
    return false;
}

bool SiblingFile::Write(const char* data, std::size_t size, int& error) {
    if (!FileBytes::WriteAt(fd, data, size, written, error))
        return false;
    // Advanced only after a whole write, so the next Write starts where this one ended.
    written += static_cast<off_t>(size);
    return true;
}

void SiblingFile::StartWriteBack() {
#ifdef __linux__
    // Only a hint: SyncAndClose waits for the disk and reports what fails.
    static_cast<void>(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE));
#endif
}

bool SiblingFile::SyncAndClose(int& error) {
    bool ok = FileBytes::Sync(fd, error);
    const int open = fd;
    // Cleared before close so a failed close is never retried by Close; a sync error is kept over
    // a close error.
    fd = -1;
    if (::close(open) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

bool SiblingFile::Place(const std::string& target, bool replace, int& error) {
    if (replace) {
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = errno;
            return false;
        }
    } else if (!FolderEntries::RenameWithoutReplacing(path, target, error)) {
        return false;
    }
    // The file now lives under target, so the destructor must not unlink it; on failure path stays
    // and the destructor removes it.
    path.clear();
    return true;
}

void SiblingFile::Keep() { kept = true; }

bool SiblingFile::Remove(int& error) {
    Close();
    if (path.empty())
        return true;
    // A name already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    path.clear();
    return true;
}

void SiblingFile::Close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
