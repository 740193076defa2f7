#pragma once
// Puts a new text in a file's place, keeps the file as its user made it, and
// keeps this program's saves of one file apart. Open() opens, locks and
// reads the file (LockedFile: as a plain write opens it, so a file its user
// may not write is never written; another save of it waits, at most
// kLockWait); the caller composes the new text from what it read; Save()
// writes it, once it has made sure that the file is still what Open() read
// (the file the path names, holding the same bytes) and the lock is still
// its own: a change another program made meanwhile is never overwritten,
// the caller reads and composes again. SaveRoute decides the way: a file
// not there yet is made beside and named without replacing one that came
// meanwhile; an existing one is replaced by a new file, synced and renamed
// over it, only where that keeps everything the file was (AttributeCopy);
// otherwise, as often for a shared file, the text is written into the file
// itself (InPlaceWriter). Before such a write the old text is copied
// (BeforeSaveCopy: beside the file, else in the user's StateFolder) and a
// note of the save is left in the state folder (SaveNote) before the copy
// takes its name; both are removed, the copy first, once the file is synced
// with the new text. Without a copy and its note (no place takes the copy,
// or no usable state folder the note), or where nothing keeps other saves
// out (the file system keeps no locks and no lock file can be made),
// nothing is written unless the consent given says so: the outcome
// (ConsentNeeded) says what to ask and why. A whole save then retires the earlier stopped saves of the file
// (StoppedSaves). A save killed on the way (or a power cut) leaves the old
// file, or the whole new text, or, in place, a copy and its note that the
// next start finds; it may also leave a temporary file (SiblingFile) beside
// the file, the copy or the note. A symbolic link stays a link and the file
// it names takes the text; one whose file is not made yet gets it made,
// where its folder exists. A write past a file-size limit fails with EFBIG
// (IgnoreFileSizeSignal). One object, one thread.
#include "platform/FileOutcome.h"
#include "platform/LockedFile.h"
#include "platform/SaveRoute.h"
#include "platform/StateFolder.h"

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <string>

class BeforeSaveCopy;
class SaveNote;

class FileSaver {
public:
    // How long a save waits for another save of the file to end.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    using Outcome = FileOutcome;

    // stateFolder: where the old text's copy goes when the file's own
    // folder takes none, and where the save's note goes.
    FileSaver(const wxString& path, StateFolder stateFolder, SaveConsent consent = SaveConsent());
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // Opens and locks the file and reads it, at most maxBytes of it; true
    // when it is read or not there (Exists()); false with Result() saying
    // why otherwise. Nothing is written.
    bool Open(std::uintmax_t maxBytes);
    bool Exists() const { return file.Exists(); }
    // What Open read.
    const std::string& Bytes() const { return oldText; }

    // Puts bytes in the file's place; false with Result() saying why, and
    // the file as Open found it unless Result().partlyWritten. Changed:
    // nothing was written; a new FileSaver reads the file again.
    // ConsentNeeded: nothing was written; a new FileSaver with the consent
    // asked for may.
    bool Save(const std::string& bytes);
    const Outcome& Result() const { return outcome; }

private:
    bool Fail(Outcome::Kind kind, int error);
    bool Unchanged() const;
    bool SaveNew(const std::string& bytes);
    // Done, or the file changed meanwhile, or a step failed (step, error).
    enum class Renamed { Done, Changed, Failed };
    Renamed SaveByRename(const std::string& bytes, SaveRoute::Step& step, int& error);
    bool SaveInPlace(const std::string& bytes);
    // Leaves the note of the save in the state folder, then gives the copy
    // its name; false, with refusals saying why, when the copy cannot be
    // relied on or no note of it can be left (then neither stays).
    bool NoteAndName(BeforeSaveCopy& copy, SaveNote& note, const std::string& bytes,
                     std::vector<FileOutcome::Place>& refusals);
    bool Done();

    wxString path;
    StateFolder stateFolder;
    SaveConsent consent;
    LockedFile file;
    // The file, its links followed, as Open found it; and from the root.
    std::string target;
    std::string fullTarget;
    bool opened = false;
    std::string oldText;
    Outcome outcome;
};
