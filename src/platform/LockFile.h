#pragma once
// A lock that is a file, for a file system that keeps no flock locks (NFS
// without its lock service, some FUSE file systems): made under a fixed
// name with O_EXCL, so that one taker alone makes it, holding the taker's
// ProcessMark, and removed when let go. A lock file whose holder ended (a
// kill, a power cut) is stale: the next taker breaks it, where the folder
// lets it. One whose holder may still run (this host's, or another host's,
// which cannot be asked) is not. A lock file without a whole mark is one its
// taker is writing, or left while writing: live while younger than
// kUnmarkedGrace, stale after. A take is one try and never waits: the one
// wait for a lock is FileLock's. One object, one thread.
#include "platform/LockHolder.h"

#include <chrono>
#include <string>

class LockFile {
public:
    // How long a lock file without a whole mark counts as live.
    static constexpr std::chrono::seconds kUnmarkedGrace{10};

    enum class Outcome {
        kTaken,
        kHeld,    // Holder() keeps it: a live one, or a stale one that cannot be broken
        kFailed,  // the folder refused the file: error
    };

    explicit LockFile(std::string path);
    // Lets go.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock now, breaking a stale lock file on the way; error: the
    // errno of the call that failed for kFailed.
    Outcome Take(int& error);
    // After kHeld: who keeps it.
    const LockHolder& Holder() const { return holder; }
    // True while the file under the name is the one this object made (no
    // one broke it for stale meanwhile).
    bool StillHeld() const;
    // Removes the lock file, when it is still this object's.
    void Release();

    // Who has the lock at path now, without taking or breaking it.
    static LockHolder Look(const std::string& path);

    const std::string& Path() const { return path; }

private:
    // A lock file as read: what it is and holds.
    struct Seen {
        FileIdentity::Facts file;  // type 0: nothing under the name could be looked at
        std::string text;          // empty for a file larger than a mark
        // A plain file, read whole or found larger than any mark: what the
        // taker may break once stale. Another user's file that this user
        // may not read is never taken for stale.
        bool known = false;
        bool SameAs(const Seen& other) const;
    };
    static Seen Read(const std::string& path, int& error);
    static LockHolder LookAt(const std::string& path, Seen& seen);
    // Removes the stale file seen, never another one put under the name
    // meanwhile; false with error where the folder refused.
    bool Break(const Seen& seen, int& error) const;
    bool Make(int& error);

    std::string path;
    bool held = false;
    Seen made;  // the file this object made, as it made it
    LockHolder holder;
};
