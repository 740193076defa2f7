#pragma once
// The folder of this user's own where the settings writer keeps the copy of
// a file's old text when the file's own folder takes no new name (a folder
// the user may not write, an append-only one): $XDG_STATE_HOME/quorvelix,
// or ~/.local/state/quorvelix without it. The only place the program reads
// its environment. Any thread.
#include <string>

namespace StateFolder {

// Empty when neither XDG_STATE_HOME (an absolute path; a relative one is
// passed over, as the XDG rules say) nor HOME says where.
std::string OfThisUser();

// Makes folder and each folder above it that is missing, 0700 as the XDG
// rules ask; true when folder is there. False with error holding the errno.
bool Make(const std::string& folder, int& error);

}  // namespace StateFolder
