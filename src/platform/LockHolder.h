#pragma once
// Who keeps a lock out, as the last look found it: the lock file (none where
// flock's holder did), what kind of holder it is and who, by its mark. The
// platform says the kind; its callers put it in words for the user
// (settings/LockFileNotice). Any thread.
#include "platform/FileIdentity.h"
#include "platform/ProcessMark.h"

#include <string>

struct LockHolder {
    enum class Kind {
        kNone,      // nothing in the way: no lock file, or flock's holder
        kRunning,   // a process of this host that runs: it lets go by itself
        kElsewhere,  // a process of another host, whose end cannot be asked
        kHidden,    // a process of this host that this user may not look at
        // No mark this program can read: one its taker is still writing
        // (younger than LockFile::kUnmarkedGrace), or no lock file of ours
        // (not a plain file, unreadable, too large).
        kUnmarked,
        // Its holder ended, or it has had no mark for the grace: the next
        // taker breaks it, and nobody holds the lock.
        kStale,
        // Stale, but the folder refused its removal (breakError: EACCES in a
        // folder this user may not write, EPERM in a sticky one, EROFS):
        // only someone who may remove it there can.
        kUnbreakable,
    };

    std::string lockFile;  // empty: flock's holder, or none
    Kind kind = Kind::kNone;
    ProcessMark mark;      // its holder; Pid() 0 when it has no mark
    int breakError = 0;
    FileIdentity::Facts file;  // the lock file as looked at

    // Whether it keeps the lock from a taker that waits for it: a live
    // holder, or one that cannot be told from one.
    bool Live() const;
    // Whether the lock file looked at is still under its name: one let go
    // or broken since is in nobody's way.
    bool StillThere() const;
};
