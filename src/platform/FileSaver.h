#pragma once
// Puts a new text in a file's place, keeps the file as its user made it, and
// keeps this program's saves of one file apart. Open() opens the file as a
// plain write does (a file its user may not write is never written), takes
// its lock (FileLock: another save of it waits, at most kLockWait) and reads
// it through that descriptor; the caller composes the new text from what it
// read; Save() writes it, once it has made sure that the file is still what
// Open() read (the file the path names, holding the same bytes): a change
// another program made meanwhile is never overwritten, the caller reads
// and composes again. SaveRoute decides the way: a file not there yet is
// made beside and named without replacing one that came meanwhile; an
// existing one is replaced by a new file, synced and renamed over it, only
// where that keeps everything the file was (AttributeCopy); otherwise, as
// often for a shared file, the text is written into the file itself
// (InPlaceWriter), with its old text copied first (BeforeSaveCopy: beside
// it, else in copyFolder, else kept in memory alone) and the copy removed
// once the text is in whole. A save killed on the way (or a power cut)
// leaves the old file, or the whole new text, or, in place, a copy that the
// next start finds (UnfinishedSaves); it may also leave a temporary file
// (SiblingFile) beside the file or the copy. A symbolic link stays a link
// and the file it names takes the text; one whose file is not made yet gets
// it made, where its folder exists. A write past a file-size limit fails
// with EFBIG (IgnoreFileSizeSignal). One object, one thread.
#include "platform/FileLock.h"
#include "platform/SaveRoute.h"

#include <wx/string.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class FileSaver {
public:
    // How long a save waits for another save of the file to end.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    struct Outcome {
        enum class Kind {
            Done,
            // The path has no name in the system's encoding.
            NoName,
            // What is there cannot be read: error (EISDIR for a folder;
            // EACCES for a file its user may not read).
            Unreadable,
            // Not a plain file: type holds what it is (S_IFIFO, S_IFCHR, ...).
            NotPlain,
            // Larger than Open was asked to read: size.
            TooLarge,
            // The system refused a call: error (EACCES for a file its user
            // may not write, ENOSPC, EFBIG, ...).
            Refused,
            // Another save of the file held its lock for all of kLockWait.
            Busy,
            // The file is no longer what Open read: another program
            // replaced or wrote it.
            Changed,
        };
        Kind kind = Kind::Done;
        int error = 0;
        mode_t type = 0;
        std::uintmax_t size = 0;
        // Written in place, the write failed and the old text could not be
        // put back: the file may hold part of each text.
        bool partlyWritten = false;
        // Then where the old text is; empty when no copy could be made.
        std::string oldTextCopy;
    };

    // copyFolder: where the old text's copy goes when the file's own folder
    // takes none (StateFolder::OfThisUser()); empty: no such folder.
    FileSaver(const wxString& path, std::string copyFolder);
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    // Opens and locks the file and reads it, at most maxBytes of it; true
    // when it is read or not there (Exists()); false with Result() saying
    // why otherwise. Nothing is written.
    bool Open(std::uintmax_t maxBytes);
    bool Exists() const { return exists; }
    // What Open read.
    const std::string& Bytes() const { return oldText; }

    // Puts bytes in the file's place; false with Result() saying why, and
    // the file as Open found it unless Result().partlyWritten. Changed:
    // nothing was written; a new FileSaver reads the file again.
    bool Save(const std::string& bytes);
    const Outcome& Result() const { return outcome; }

    // The copies of the old text that saves of path left (BeforeSaveCopy)
    // while no save of it is under way: a save that did not finish.
    static std::vector<std::string> UnfinishedSaves(const wxString& path, const std::string& copyFolder);

private:
    bool Fail(Outcome::Kind kind, int error);
    bool SameFileAtPath() const;
    bool Unchanged() const;
    bool SaveNew(const std::string& bytes);
    // Done, or the file changed meanwhile, or a step failed (step, error).
    enum class Renamed { Done, Changed, Failed };
    Renamed SaveByRename(const std::string& bytes, SaveRoute::Step& step, int& error);
    bool SaveInPlace(const std::string& bytes);
    void Close();

    wxString path;
    std::string copyFolder;
    std::string target;
    int fd = -1;
    FileLock lock;
    struct stat info = {};
    bool opened = false;
    bool exists = false;
    std::string oldText;
    Outcome outcome;
};
