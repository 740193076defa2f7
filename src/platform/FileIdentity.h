#pragma once
// Whether a name still holds the file it held: the one check of this
// program's for a file it looked at before and acts on now (an open file it
// locked or read, a copy of a text it made, a lock file, a page of an
// export), since another program may have renamed a new file over it, or
// removed it, meanwhile. What tells two files apart differs by what is
// known of the file, and that difference lives here (Match). Any thread.
#include <sys/stat.h>

#include <string>

namespace FileIdentity {

// What a file is on the disk, as stat gives it.
struct Facts {
    mode_t type = 0;  // S_IFREG, S_IFLNK, ...
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec written = {};  // its last write

    static Facts Of(const struct stat& info);
};

// How much of a file a later look must find again.
enum class Match {
    // The device and the inode: a file held open, which its holder may write
    // meanwhile (its size and times change).
    kInode,
    // The type, device, inode, size and last write: a file written once and
    // then only read (a copy of an old text, a lock file). The inode alone
    // does not tell: a file made after one was removed may get its number.
    kWrittenOnce,
    // Whether it is a plain file, a link or something else, its size and
    // last write, and no inode: the files of an export, on file systems
    // where an inode number does not stay with a file (exFAT over FUSE gives
    // each spelling of a name an inode of its own). They go with the file
    // through a rename; a file put under the name later differs in them,
    // and a copy made with its times (an archive, `cp -p`) is taken for the
    // file, as it holds what the file held.
    kWithoutInode,
};

// Whether now is the file seen was, as far as match looks.
bool Same(const Facts& seen, const Facts& now, Match match);
// Whether path (its last part not followed: a link put under the name is
// not the file) holds the file seen.
bool At(const std::string& path, const Facts& seen, Match match);

// Whether two paths name one file now (their last parts not followed), as
// a move by link and unlink leaves it when stopped between the two.
bool SameFile(const std::string& one, const std::string& other);

// True when fd is open on the file that path names now (its last part not
// followed) and that file still has a name.
bool StillAt(int fd, const std::string& path);

}  // namespace FileIdentity
