#pragma once
// Changes to a folder's list of names that a writer makes and must see on
// the disk: whether the folder lets this process change its names at all, a
// name given without replacing a file that has it, the folder's list made
// durable, and the name under which the folder itself holds a file that a
// look-up found (a file system that ignores case finds DATA_001.CSV for
// data_001.csv). Any thread.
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

// Removes each of paths (its errno in errors, 0 where it went or was gone
// already), several at a time: a file system frees a large file's blocks
// in the call, which the other removals can overlap.
void RemoveEach(const std::vector<std::string>& paths, std::vector<int>& errors);

// One name of a folder's list and the file it names.
struct Entry {
    std::string name;
    ino_t inode;
};

// The folder's list of names; false with error holding the errno when it
// cannot be read (mode 0300: entered, not listed).
bool ReadFolder(const std::string& folder, std::vector<Entry>& entries, int& error);

// The name under which entries hold the file that a look-up of asked found
// (its inode): asked where the list has it so, else the one name of that
// file that differs from asked in the case of ASCII letters alone, else
// asked. Another name of the same file (a hard link) is not asked's.
std::string OwnName(const std::string& asked, ino_t inode, const std::vector<Entry>& entries);

}  // namespace FolderEntries
