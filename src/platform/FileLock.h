#pragma once
// Keeps this program's writers of one file apart, and its readers away from
// a write under way: flock on the open file. A save holds it exclusively
// from its read to the end of its write and a load shared while it reads,
// so two instances take turns, a load never reads a save half way, and a
// start-up can tell a save under way. Where the file system keeps no flock
// locks (flock fails with ENOLCK, EOPNOTSUPP or EINVAL: NFS without its lock
// service, some FUSE file systems), what that means is the caller's to say,
// by the parameter: a lock file in the lock's stead (LockFile; a reader takes
// it too, for its read), or nothing, and the take then says so (kUnguarded)
// for the caller to refuse or to ask. Advisory: another program that writes
// the file without asking is not held back. The flock goes with the
// descriptor's last close (never let go by number: the number may be
// another file's by then), the lock file with this object. One object, one
// thread.
//
// Take is the one wait for a lock: whatever flock and the lock file do (a
// holder that never lets go, a stale lock file that cannot be broken, a
// name that changes hands at every look), it ends at its deadline.
#include "platform/LockFile.h"
#include "platform/LockHolder.h"

#include <chrono>
#include <memory>
#include <string>

class FileLock {
public:
    enum class Mode { kShared, kExclusive };
    enum class Outcome {
        kTaken,
        // Another holder kept it for all of the wait (error EWOULDBLOCK):
        // KeptOutBy() says who.
        kBusy,
        // The file system keeps no locks and no lock file could stand in:
        // error holds why (ENOLCK with no lock file asked for).
        kUnguarded,
        // A call failed: error.
        kFailed,
    };

    // lockFileWithoutLocks: the lock file's path where the file system keeps
    // no flock locks; empty: no other way.
    explicit FileLock(std::string lockFileWithoutLocks = std::string());
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on the file fd is open on, waiting at most wait for
    // another holder to let go (a sleep of a few milliseconds between tries,
    // so a waiting GUI is held for the wait alone). A reader goes on without
    // a lock where no live holder keeps it and it can take none (a folder it
    // may not write, a stale lock file it may not break): the best it can do.
    Outcome Take(int fd, Mode mode, std::chrono::milliseconds wait, int& error);
    // Whether the lock is still this object's, as a writer asks just before
    // it writes: flock is; a lock file may have been broken for stale by
    // someone who took this process for ended.
    bool StillHeld() const;
    // Removes the lock file now, when there is one.
    void Release();
    // After a take answered kBusy: who kept it out (a lock file's holder, for
    // the message, which names it; lockFile empty where flock kept it out).
    const LockHolder& KeptOutBy() const { return keptOutBy; }

private:
    enum class Step { kTaken, kWait, kNoFlock, kUnguarded, kFailed };
    Step TryFlock(int fd, Mode mode, int& error);
    Step TryLockFile(Mode mode, int& error);

    std::string lockFilePath;
    std::unique_ptr<LockFile> lockFile;
    LockHolder keptOutBy;
};
