#pragma once
// The record an export keeps beside its pages while it runs, so that an
// export stopped at any point (a kill, a power cut) is put right by the next
// export of that name. Its name is fixed by the chosen name
// ("run.csv.export-in-progress", cut within the folder's limit), so that the
// next export finds it by looking the name up, in a folder it may enter but
// not list. It says the export's id, each new page's file and the page name
// it is to take, each earlier page by the name the folder holds it under and
// the name it moves aside to, and how far the switch went: lines appended
// and synced as it goes (begun: every new page whole and named on the disk;
// undoing; undone: every earlier page back, the new pages' files only left
// to remove). The exporting process holds a lock on it (flock) until it is
// removed: a record that can be locked is one whose export stopped. A
// record is trusted only when it is this user's. GUI thread (the export's).
#include <string>
#include <vector>

class CsvExportRecord {
public:
    enum class Phase { kWriting, kBegun, kUndoing, kUndone };

    // A new page's file and the page name it takes; names in the record's
    // folder.
    struct NewPage {
        std::string file;
        std::string page;
    };
    // An earlier page by its own name, and the name it moves aside to.
    struct EarlierPage {
        std::string own;
        std::string aside;
    };
    struct Contents {
        std::string id;
        std::string chosen;  // the chosen file's name, for the user
        std::vector<NewPage> newPages;
        std::vector<EarlierPage> earlierPages;
        Phase phase = Phase::kWriting;
    };

    // What Open found under the record's name.
    enum class Found {
        kNone,     // no record: no export of that name stopped half way
        kRunning,  // another export of that name holds it
        kForeign,  // another user's: not acted on
        kOpened,   // a stopped export's, now locked by this object
        kFailed,   // could not be looked up, opened or locked (error set)
    };

    CsvExportRecord() = default;
    ~CsvExportRecord();
    CsvExportRecord(const CsvExportRecord&) = delete;
    CsvExportRecord& operator=(const CsvExportRecord&) = delete;

    // The record's path for the chosen path (native).
    static std::string PathFor(const std::string& chosen);
    // An id for a new export: its start time and this process's id
    // ("20261216-105335-4030"), with a serial after it when this process
    // gave the same one before.
    static std::string NewId();

    // Creates the record at path (never over one there: EEXIST), locks it,
    // writes contents and puts it and its name on the disk. False with
    // error holding the errno; nothing is left then.
    bool Create(const std::string& path, const Contents& contents, int& error);
    // Looks for a record at path and, when a stopped export's, opens and
    // locks it.
    Found Open(const std::string& path, int& error);
    // The opened record's contents. False with error holding the errno
    // (EBADMSG for text that is not a record) when it cannot be read.
    bool Read(Contents& contents, int& error);
    // Appends the phase and puts it on the disk (the caller puts the
    // folder's names there first, where the phase depends on them).
    bool Mark(Phase phase, int& error);
    // Puts the names of the record's folder on the disk.
    bool SyncFolder(int& error);
    // Removes the record, still locked, and syncs the folder; false with
    // error holding the errno when it cannot be removed (it then stays).
    bool Remove(int& error);

    const std::string& Path() const { return path; }

private:
    // Without waiting (EWOULDBLOCK: a running export holds it). Unlike a
    // settings save (FileLock), a file system that keeps no locks is a
    // failure: an unlocked record would be taken for a stopped export's.
    bool Lock(int& error);
    // True when the locked descriptor is still the file under the name.
    bool StillNamed() const;
    bool Append(const std::string& text, int& error);
    void Close();

    int fd = -1;
    std::string path;
};
