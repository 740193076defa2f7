#pragma once
// Changes to a folder's list of names that a writer makes and must see on
// the disk: whether the folder lets this process change its names at all, a
// name given without replacing a file that has it, and the folder's list
// made durable. Any thread.
#include <string>

namespace FolderEntries {

// 0 when this process may make, rename and remove names in folder: it may
// write and search it, and the folder is neither append-only (new names
// stay for good) nor immutable (chattr +a, +i). Otherwise the errno a
// change would meet: EACCES, EROFS, ENOENT, ENOTDIR, ..., EPERM for the two
// attributes. Asked before anything is made there, so that a folder which
// would keep a file nobody may remove never gets one.
int NameChangeRefusal(const std::string& folder);

// Gives the file at from the name to, never replacing a file that has it
// (one that came meanwhile is someone else's): EEXIST then. False with error
// holding the errno.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& error);

// Makes the list of names of the folder holding path durable (after a
// rename or an unlink in it); false with error holding the errno. A folder
// that cannot be opened (mode 0300) fails here: the bytes written in its
// files may be on the disk, their names are not known to be.
bool SyncFolderOf(const std::string& path, int& error);

}  // namespace FolderEntries
