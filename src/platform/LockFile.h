#pragma once
// A lock that is a file, for a file system that keeps no flock locks (NFS
// without its lock service, some FUSE file systems): made under a fixed
// name with O_EXCL, so that one taker alone makes it, holding the taker's
// ProcessMark, and removed when let go. A lock file whose holder ended (a
// kill, a power cut) is stale: the next taker breaks it. One whose holder
// may still run (this host's, or another host's, which cannot be asked) is
// not. A lock file without a whole mark is one its taker is writing, or left
// while writing: live while younger than kUnmarkedGrace, stale after. One
// object, one thread.
#include "platform/ProcessMark.h"

#include <sys/stat.h>

#include <chrono>
#include <string>

class LockFile {
public:
    // How long a lock file without a whole mark counts as live.
    static constexpr std::chrono::seconds kUnmarkedGrace{10};

    enum class Outcome {
        kTaken,
        kBusy,    // a live holder kept it for all of the wait
        kFailed,  // the folder refused the file: error
    };

    explicit LockFile(std::string path);
    // Lets go.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock, waiting at most wait for a live holder to let go;
    // error: EWOULDBLOCK for kBusy, the errno of the call that failed for
    // kFailed.
    Outcome Take(std::chrono::milliseconds wait, int& error);
    // True while the file under the name is the one this object made (no
    // one broke it for stale meanwhile).
    bool StillHeld() const;
    // Removes the lock file, when it is still this object's.
    void Release();

    // Whether a live holder (or one that cannot be told) has the lock at
    // path now; mark, when given and the file holds one, gets the holder.
    static bool Held(const std::string& path, ProcessMark* mark = nullptr);

    const std::string& Path() const { return path; }

private:
    // A lock file as read: what it is and holds.
    struct Seen {
        struct stat info = {};
        std::string text;
        // The same file, as it was: one made after another was removed
        // may get its inode.
        bool SameAs(const Seen& other) const;
    };
    enum class Found { kNone, kLive, kStale };
    static bool Read(const std::string& path, Seen& seen, int& error);
    // What is under the name now; seen: the file looked at.
    static Found Look(const std::string& path, ProcessMark* mark, Seen& seen);
    // Removes the stale file seen, never another one put under the name
    // meanwhile.
    void Break(const Seen& seen) const;
    bool Make(int& error);

    std::string path;
    bool held = false;
    Seen made;  // the file this object made, as it made it
};
