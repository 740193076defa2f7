#pragma once
// Writes a file's new text into the file itself, as a plain write does, so
// that it stays the same file: owner, group, mode, ACL and every hard link
// stay. The bytes go over the old ones from the start, then the file is cut
// to their length and synced: until then a reader (and a kill or a power
// cut) may find part of each text, the new one's head over the old one's
// tail. A write that fails puts the old text back the same way. The caller
// keeps a copy of the old text elsewhere for a stop it cannot see
// (BeforeSaveCopy). Any thread.
#include <string>

class InPlaceWriter {
public:
    struct Failure {
        // The errno of the call that failed.
        int error = 0;
        // The old text could not be put back either: the file may hold part
        // of each text.
        bool partlyWritten = false;
    };

    // fd: the file, open for writing; old: the text it holds. False, with
    // failure saying what happened, when the new text is not in the file
    // whole.
    static bool Write(int fd, const std::string& bytes, const std::string& old, Failure& failure);
};
