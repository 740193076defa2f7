#pragma once
// What became of a read or a save of a user's file: one kind from the call
// that found it to the message that tells the user. The reader (LockedFile)
// and the writer (FileSaver) fill it; a caller that checks the texts (the
// settings file) sets the kinds of its own refusals; whoever tells the user
// words it by its kind. Any thread.
#include "platform/LockHolder.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// What the user let a save do without, once asked (FileOutcome's
// ConsentNeeded): by default neither.
struct SaveConsent {
    // Write the file in place with no copy of its old text anywhere: a stop
    // half way (a kill, a power cut) then leaves part of each text, and
    // nothing holds the old one.
    bool withoutCopy = false;
    // Write where nothing keeps this program's other saves of the file out
    // (the file system keeps no locks and no lock file can be made).
    bool withoutLock = false;
};

struct FileOutcome {
    enum class Kind {
        Done,
        // What is there is kept, as a load refuses it too: the path has no
        // name in the system's encoding; it cannot be read (error: EISDIR for
        // a folder, EACCES for a file its user may not read); it is no plain
        // file (type: S_IFIFO, S_IFCHR, ...); it is larger than the reader
        // takes (size); its text is one the caller's reader refuses.
        NoName,
        Unreadable,
        NotPlain,
        TooLarge,
        ExistingRefused,
        // The new text is not written: it is larger than a load takes, or
        // would not read back as written (the caller's checks).
        NewTooLarge,
        NewReadsOtherwise,
        // The system refused a call: error (EACCES for a file its user may
        // not write, ENOSPC, EFBIG, ...).
        Refused,
        // Another save of the file held its lock for all of the wait, or a
        // lock file its holder left could not be broken (error EWOULDBLOCK;
        // keptOutBy says which).
        Busy,
        // The file is no longer what the save read (another program
        // replaced or wrote it, or broke the save's lock file): nothing was
        // written.
        Changed,
        // Nothing was written: the save would have to do without what asked
        // names; noCopy or lockFile with error say why.
        ConsentNeeded,
    };

    // A place where the old text's copy, or the save's note of it, could
    // not go, and why.
    struct Place {
        enum class Why {
            kRefused,     // the folder refused: error says why
            kNoneNamed,   // no state folder is named at all (neither
                          // XDG_STATE_HOME nor HOME is an absolute path);
                          // folder empty
            kHomeIsRoot,  // HOME names the root folder, which is no state
                          // folder; folder: HOME
        };
        std::string folder;
        int error = 0;
        Why why = Why::kRefused;
    };

    Kind kind = Kind::Done;
    int error = 0;
    mode_t type = 0;
    std::uintmax_t size = 0;
    // Written in place, the write failed and the old text could not be put
    // back: the file may hold part of each text.
    bool partlyWritten = false;
    // Then where the old text is; empty when no copy could be made.
    std::string oldTextCopy;
    // ConsentNeeded: what the save would have to do without.
    SaveConsent asked;
    // asked.withoutCopy: each place tried, in order (the file's own folder,
    // then the state folders).
    std::vector<Place> noCopy;
    // asked.withoutLock: the lock file that could not be made (error says
    // why).
    std::string lockFile;
    // Busy: who kept the lock out (its lock file and holder, where the file
    // system keeps no locks; no lock file where flock did).
    LockHolder keptOutBy;

    bool Failed() const { return kind != Kind::Done; }
};
