#pragma once
// The record an export keeps beside its pages while it runs, so that an
// export stopped at any point (a kill, a power cut) is put right by the next
// export of that name. Its name is made from the chosen name
// (CsvExportPlan: "run.csv.export-in-progress", cut within the folder's
// limit), so that the next export finds it by looking the name up, in a
// folder it may enter but not list. It says the export's id and chosen
// name, each new page's file and the page name it is to take, each earlier
// page by the name the folder holds it under, its aside name and its mark as
// the look-up found it (CsvFileMark), and how far the switch went: lines
// appended and synced as it goes (begun, with each new page's mark: every
// new page whole and named on the disk; undoing; undone: every earlier page
// back, the new pages' files only left to remove). It is made as a new file
// beside the chosen one (SiblingFile), and the exporting process holds a
// lock on it (FileLock: flock, or where the file system keeps no locks a
// lock file "run.csv.export-lock" holding the holder's mark) until it is
// removed: a record that can be locked is one whose export stopped. It is
// removed as every file of the export is (CheckedRemoval): moved to its
// going name, "run.csv.export-in-progress.removing", and looked at there; a
// record found under that name (an export stopped between the two) is a
// stopped export's like any other, looked for first. A record is trusted
// only when it is this user's; what its names and marks say is checked by
// the reader (CsvExportPlan, CsvFileMark) before any file is touched. GUI
// thread (the export's).
#include "export/CsvPage.h"
#include "platform/FileLock.h"

#include <memory>
#include <string>
#include <vector>

class SiblingFile;

class CsvExportRecord {
public:
    enum class Phase { kWriting, kBegun, kUndoing, kUndone };

    struct Contents {
        std::string id;
        std::string chosen;  // the chosen file's name
        // By number: the new page's names, the earlier page's names and
        // mark, and once begun the new page's mark; paths in the record's
        // folder.
        std::vector<CsvPage> pages;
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

    // The record of an export to chosen (native path).
    explicit CsvExportRecord(const std::string& chosen);
    ~CsvExportRecord();
    CsvExportRecord(const CsvExportRecord&) = delete;
    CsvExportRecord& operator=(const CsvExportRecord&) = delete;

    // Creates the record (never over one there: EEXIST), locks it, writes
    // contents and puts it and its name on the disk. False with error
    // holding the errno (EBUSY: another export has it or its lock); nothing
    // of this object's is left then.
    bool Create(const Contents& contents, int& error);
    // Looks for a record, under its going name first, and, when a stopped
    // export's, opens and locks it.
    Found Open(int& error);
    // The opened record's contents. False with error holding the errno
    // (EBADMSG for text that is no record of this program's) when it cannot
    // be read.
    bool Read(Contents& contents, int& error);
    // After Read failed: whether the record is one of format 1 (an earlier
    // version of the program wrote it), and what it holds as far as it can be read (its id
    // and the names it lists), for the user who is to remove it.
    bool FromEarlierVersion() const { return earlierVersion; }
    std::vector<std::string> NamesHeld() const;

    // Appends each new page's mark and "begun", and puts them on the disk
    // (the caller puts the pages' names there first).
    bool MarkBegun(const std::vector<CsvPage>& pages, int& error);
    // Appends undoing or undone and puts it on the disk.
    bool Mark(Phase phase, int& error);
    // Puts the names of the record's folder on the disk.
    bool SyncFolder(int& error);
    // Removes the record, still locked, and syncs the folder; false with
    // error holding the errno when it cannot be removed (it then stays,
    // where Path says). A name that no longer holds this record (another
    // export removed it meanwhile) is left alone.
    bool Remove(int& error);

    // Where the record is: its name, or its going name where Open found it
    // there or a removal left it there.
    const std::string& Path() const { return at; }
    // After Create or Open found another export holding the record: who
    // kept this one out (the lock file and its holder, where the file system
    // keeps no locks; no lock file where flock did).
    const LockHolder& KeptOutBy() const { return lock.KeptOutBy(); }
    // After Create or Open failed for want of a lock: the lock file that
    // could not be made, where the file system keeps no locks; empty
    // otherwise.
    const std::string& LockFileRefused() const { return lockFileRefused; }

private:
    bool Lock(int& error);
    // Opens and locks the record under name.
    Found OpenAt(const std::string& name, int& error);
    // True when the locked descriptor is still the file under the name.
    bool StillNamed() const;
    // Removes the opened record from where it is (CheckedRemoval); true when
    // it went or is no longer there.
    bool RemoveOpened(int& error);
    bool Append(const std::string& text, int& error);
    // Removes a record this object made and could not finish, unless the
    // name holds another file by now.
    void DropMade();
    void Close();

    std::string chosen;
    std::string path;
    std::string going;
    std::string at;  // path, or going
    FileLock lock;
    std::string lockFileRefused;
    std::unique_ptr<SiblingFile> made;  // a record this object created
    int fd = -1;
    std::string text;  // as Read found it
    bool earlierVersion = false;
};
