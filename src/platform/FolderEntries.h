#pragma once
// Changes to a folder's list of names that a writer makes and must see on
// the disk: whether the folder lets this process change its names at all, a
// name given without replacing a file that has it, the folder's list made
// durable, and the name under which the folder itself holds a file that a
// look-up found (a file system that ignores case finds DATA_001.CSV for
// data_001.csv), told from the folder's list of names alone. Any thread.
#include <sys/types.h>

#include <string>
#include <vector>

namespace FolderEntries {

// 0 when this process may make, rename and remove names in folder: it may
// write and search it, and the folder is neither append-only (new names
// stay for good) nor immutable (chattr +a, +i). Otherwise the errno a
// change would meet: EACCES, EROFS, ENOENT, ENOTDIR, ..., EPERM for the two
// attributes. Asked before anything is made there, so that a folder which
// would keep a file nobody may remove never gets one.
int NameChangeRefusal(const std::string& folder);

// Gives the file at from the name to, never replacing a file that has it
// (one that came meanwhile is someone else's): EEXIST then. It needs no new
// file, only room for the name in the folder's list. False with error
// holding the errno.
//
// renameat2's RENAME_NOREPLACE does it in one step. A file system that
// refuses the flag (NFS, some FUSE file systems: EINVAL) but keeps hard
// links gets the name by link(), which never replaces, and then loses the
// old one (unlink): a stop between the two leaves the file under both names.
// One without hard links either (exFAT, FAT) is looked at first and renamed
// if the name is free: a file that takes the name between the look and the
// rename is replaced there, the one case this cannot guard.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& error);

// Makes the list of names of the folder holding path durable (after a
// rename or an unlink in it); false with error holding the errno. path is a
// file in that folder. A folder that may be entered but not read (mode
// 0300) cannot be opened to be synced: the whole file system is synced
// through path instead, which must then be a file this process may open
// (one of its own), or the names are not known to be on the disk and this
// fails.
bool SyncFolderOf(const std::string& path, int& error);
// The same where path may be gone (just removed): fileInFolder, open on a
// file of that folder, is synced through instead.
bool SyncFolderOf(const std::string& path, int fileInFolder, int& error);

// Removes path (one already gone counts as removed) and makes its folder's
// list durable; false with error holding the errno when the name stays or
// its removal is not known to be on the disk.
bool RemoveDurably(const std::string& path, int& error);

// One name of a folder's list and the inode the list gives for it (d_ino:
// a file system over FUSE may give one that is no inode at all).
struct Entry {
    std::string name;
    ino_t inode;
};

// The folder's list of names; false with error holding the errno when it
// cannot be read (mode 0300: entered, not listed).
bool ReadFolder(const std::string& folder, std::vector<Entry>& entries, int& error);

// The name under which the folder's list (entries) holds the file that a
// look-up of asked found: asked where the list has it so, else the one name
// of the list that is asked but for case (FileNames::SameButForCase), else
// asked. Told from the names alone, never from inode numbers: exFAT over
// FUSE gives each spelling of a name its own inode, and its list's d_ino is
// 0xFFFFFFFF for every name.
std::string OwnName(const std::string& asked, const std::vector<Entry>& entries);

}  // namespace FolderEntries
