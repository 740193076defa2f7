#pragma once
// What the user is told of a lock file that kept a save or an export out
// (FileLock::KeptOutBy, on a file system that keeps no locks): the file and
// who holds it, as its mark says. A holder of this host that has ended is
// broken without a word, and one that runs ends by itself; what is left to
// tell is a holder that cannot be told (another host's, or one this user
// may not look at) or a file with no whole mark: if that program no longer
// runs, the user removes the file.
// Any thread.
#include <wx/string.h>

#include <string>

namespace LockFileNotice {

// Lines for the message, each ended: empty for no lock file, one that is
// no longer held, or one whose holder runs on this host.
wxString Text(const std::string& lockFile);

}  // namespace LockFileNotice
