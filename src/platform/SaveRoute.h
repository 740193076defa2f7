#pragma once
// How a new text takes a file's place, decided from what the writer finds
// (FileSaver asks; the decision is made here alone). A file not there yet
// is made under a new name and takes its own by a rename that never
// replaces. An existing file is replaced by a rename only where the new
// file can be all the old one was and nothing else sees the difference:
// one name (no hard link), a folder whose names may change, the owner,
// group, mode and extended attributes given, the rename allowed. Otherwise
// the text is written into the file itself, as a plain write does: another
// user's file the user may write, one with a second name, one in a folder
// the user may not write (root's 0755 folder that holds a 0666 file, an
// append-only or immutable folder), a single-file bind mount, a disk with
// no room for a second copy. Any thread.
#include <sys/types.h>

class SaveRoute {
public:
    enum class Way {
        NewFile,  // made beside, named without replacing
        Rename,   // a new file beside, renamed over the old one
        InPlace,  // written into the file itself
        Fail,     // not written: the error found stands
    };

    struct Found {
        bool exists;
        nlink_t links;
        // FolderEntries::NameChangeRefusal for the file's folder: 0 when
        // names may change there.
        int folderRefusal;
    };
    // Where a save starts.
    static Way First(const Found& found);

    // The steps of the rename, each of which may fail.
    enum class Step { CreateTemporary, GiveAttributes, WriteTemporary, Rename };
    // After step failed with error: InPlace where the file itself may still
    // take the text as a plain write would, Fail where that would meet the
    // same error (a failing disk, a file-size limit).
    static Way After(Step step, int error);
};
