#pragma once
// Whether an open file is still the one a name gives: a writer that locked
// or read a file through its descriptor acts on the name only while the name
// still gives that file (another program may have renamed a new file over
// it, or removed it, meanwhile). Any thread.
#include <sys/stat.h>

#include <string>

namespace FileIdentity {

// One file: the same device and inode.
bool Same(const struct stat& one, const struct stat& other);

// Whether two paths name one file now (their last parts not followed), as
// a move by link and unlink leaves it when stopped between the two.
bool SameFile(const std::string& one, const std::string& other);

// True when fd is open on the file that path names now (its last part not
// followed: a link put under the name is not the file) and that file still
// has a name.
bool StillAt(int fd, const std::string& path);

}  // namespace FileIdentity
