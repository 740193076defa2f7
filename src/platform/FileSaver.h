#pragma once
// Replaces a file's contents and keeps the file as its user made it. The new
// text goes to a temporary file beside the file, flushed to disk and renamed
// over it, so that readers see either the old file or the new one, wherever
// the new file can take the old one's owner, group, mode and extended
// attributes (its ACL) and no other name (hard link) shares the old one.
// Otherwise (another user's file, a file with hard links, an ACL its user
// may not set) the text is written into the file itself, as a plain write
// does, with the old text kept beside it until the write is done: a write
// that fails puts it back, and if that fails too the copy stays. A file its
// user may not write is never written: the open a plain write makes
// decides. A symbolic link stays a link and the file it names takes the text;
// one whose file is not made yet gets it made, where its folder exists. A
// write past a file-size limit fails with EFBIG: the writer sets SIGXFSZ to
// ignored for the process (IgnoreFileSizeSignal). Any thread.
#include <wx/string.h>

#include <string>

class FileSaver {
public:
    struct Outcome {
        // The errno of the call that failed (EACCES, ENOSPC, ...); 0 after
        // success.
        int error = 0;
        // Written in place, the write failed and the old text could not be
        // put back: the file may hold part of either text.
        bool partlyWritten = false;
        // Where the old text was kept then; empty otherwise.
        wxString oldTextCopy;
    };

    // False when the new text is not in the file whole; the old file is
    // then as it was unless outcome says otherwise, and no temporary file
    // is left.
    static bool Replace(const wxString& path, const std::string& bytes, Outcome& outcome);
};
