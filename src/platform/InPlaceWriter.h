#pragma once
// Writes a file's new text into the file itself, as a plain write does, so
// that it stays the same file: owner, group, mode, ACL and every hard link
// stay. For the file a rename cannot replace unnoticed. The old text goes
// to a copy beside the file first; a write that fails puts it back in the
// file, and if that fails too the copy stays for the user. Any thread.
#include <string>

class SiblingFile;

class InPlaceWriter {
public:
    struct Failure {
        // The errno of the call that failed.
        int error = 0;
        // The old text could not be put back: the file may hold part of
        // either text.
        bool partlyWritten = false;
        // Where the old text stays then; empty when the write failed before
        // the file was touched or the old text is back in it.
        std::string oldTextCopy;
    };

    // fd: the file, open for reading and writing; copy: a new file beside
    // it, open. False, with failure saying what happened, when the new text
    // is not in the file whole.
    static bool Write(int fd, SiblingFile& copy, const std::string& bytes, Failure& failure);
};
