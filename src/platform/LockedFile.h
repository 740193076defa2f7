#pragma once
// The one way this program opens one of its user's files to read it or to
// save over it: the path's links followed (LinkTarget), what is there looked
// at before it is opened (a pipe or a device is not opened; a file larger
// than the reader takes is not read), opened as a plain read or write does
// (a file its user may not write is never opened for writing), locked
// (FileLock: shared for a load, exclusive for a save, waiting at most wait
// for another holder; where the file system keeps no locks, a lock file
// beside it stands in), and made sure of once locked: still the file the
// path names (a save that held the lock may have put a new file in its
// place). A load thus never reads a save of this program half way. Holds
// the descriptor and the lock while it lives. One object, one thread.
#include "platform/FileLock.h"
#include "platform/FileOutcome.h"

#include <wx/string.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class LockedFile {
public:
    enum class Use {
        kRead,   // a missing file or folder is no file; the lock is shared
        kWrite,  // opened for writing; a missing folder is refused; exclusive
    };

    // withoutLock: a writer goes on where nothing can keep other saves out
    // (the user said so); otherwise it stops with ConsentNeeded. A reader
    // always goes on then.
    LockedFile(Use use, std::chrono::milliseconds wait, bool withoutLock = false);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens and locks the file path names, a plain file of at most
    // maxBytes; true when it is, or when there is none (Exists() false),
    // otherwise false with outcome saying why. Nothing is read.
    bool Open(const wxString& path, std::uintmax_t maxBytes, FileOutcome& outcome);
    // The same for a path in the system's encoding.
    bool Open(const std::string& path, std::uintmax_t maxBytes, FileOutcome& outcome);
    // Reads the whole file, at most maxBytes: false with outcome saying why.
    bool Read(std::string& bytes, FileOutcome& outcome) const;

    bool Exists() const { return fd >= 0; }
    // The file the path names, links followed; empty when the path has none.
    const std::string& Target() const { return target; }
    int Fd() const { return fd; }
    const struct stat& Info() const { return info; }
    // Whether the path still names the open file, and the lock is still
    // this object's (a lock file may have been broken for stale): a writer
    // asks just before it writes.
    bool StillAt() const;
    bool StillHeld() const;

    // Where the lock file beside target goes, where the file system keeps
    // no locks.
    static std::string LockFileOf(const std::string& target);

private:
    bool Fail(FileOutcome& outcome, FileOutcome::Kind kind, int error);
    void Close();

    Use use;
    std::chrono::milliseconds wait;
    bool withoutLock;
    std::uintmax_t maxBytes = 0;
    std::string target;
    int fd = -1;
    struct stat info = {};
    std::unique_ptr<FileLock> lock;
};
