#pragma once
// The saves in place of this user's that stopped half way (a kill, a power
// cut, a write that failed and could not put the old text back): each
// file with the copy of the text from before its save, and what the file
// holds now: what the stopped save left (the old text, the new one, or
// part of each), or something else, written since. Found by the saves'
// notes (SaveNote) in the user's StateFolder, whatever the file, and a
// load of a file finds the notes of that file (by its name, or by the file
// itself, its device and inode) through any of its names;
// the copies' own names (BeforeSaveCopy) beside a file and in the state
// folder find a copy that no note records (one the user put there, or one
// an earlier build left), named as such. Decided under the file's lock, so
// that a save under way is never taken for one that stopped: with the lock
// held no save of the file writes. A note is input like any other: a copy
// is named or removed on its word only when the very file the note
// recorded is under one of the names BeforeSaveCopy gives that file; a note
// that cannot be read, or of the earlier form, is named, never acted on.
// After a whole save of a file, its earlier stopped saves are retired:
// their copies, this user's and recorded, and their notes removed; a copy
// is moved aside under a name of its own first (".retired"), where the next
// look finishes a retire that stopped, or names what it finds there. GUI
// thread (start-up, a load, a save).
#include "platform/StateFolder.h"

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

class StoppedSaves {
public:
    struct Save {
        enum class State {
            kStopped,       // the file holds what the save left, or could not be read
            kWrittenSince,  // the file holds another text: written since
            kUnrecorded,    // a copy found by its name that no note records
        } state;
        std::string file;
        std::string copy;
    };
    // A note that cannot be acted on.
    struct Unread {
        enum class Why {
            kUnreadable,        // error holds the errno
            kMalformed,         // no whole note of this program's
            kEarlierForm,       // a note of the form an earlier build wrote
            kNotItsCopy,        // the file under the copy's name is not the one recorded
            kAsideNotItsCopy,   // file, under the name a retire moves the copy to, is not it
            kAsideNotRemoved,   // file, the copy a retire that stopped moved aside, stays: error says why
        } why;
        std::string note;
        int error = 0;
        std::string file;
    };
    struct Found {
        std::vector<Save> saves;
        std::vector<Unread> unread;
        // Adds what more holds that is not here yet.
        void Add(const Found& more);
        bool Empty() const { return saves.empty() && unread.empty(); }
    };

    // The stopped saves of target (a full path), for a caller that holds
    // its lock (fd, open on it) or that found no file to lock (fd -1).
    static Found Of(const std::string& target, int fd, const StateFolder& stateFolder);
    // Every note in stateFolder, each decided under its file's lock (waiting
    // at most wait for it: a save still holding it then is under way, and
    // passed over), and what cannot be read.
    static Found Everywhere(const StateFolder& stateFolder, std::chrono::milliseconds wait);
    // After a whole save of target, under its lock: read is the file the
    // save read (the one it wrote in place, or replaced by a rename).
    // Removes the copies that the notes of that file recorded (this user's,
    // under their names) and then the notes; a note whose copy is gone goes
    // too. A note of that file is one that records it, under target or
    // under a name that still gives it. What cannot be told stays.
    static void Retire(const std::string& target, const struct stat& read, const StateFolder& stateFolder);
};
