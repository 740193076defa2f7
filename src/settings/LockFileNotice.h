#pragma once
// What the user is told of a lock file that kept a save of the settings or
// an export out (platform's LockHolder, from FileLock::KeptOutBy, on a file
// system that keeps no locks): the file and who holds it, as its mark says,
// and what to do. A holder of this host that runs ends by itself, and a
// stale lock file the wait could break is gone: what is left to tell is a
// holder that cannot be asked (another host's, or one this user may not look
// at), a file with no mark, and a file whose holder ended that this user may
// not remove. Any thread.
#include "platform/LockHolder.h"

#include <wx/string.h>

class LockFileNotice {
public:
    // Lines for the message, each ended: empty for no lock file, one let go
    // or broken since, or one whose holder runs on this host.
    static wxString Text(const LockHolder& holder);
    // Whether the lock was kept by a lock file whose holder ended, which
    // could not be removed: not another save under way.
    static bool LeftBehind(const LockHolder& holder);
};
