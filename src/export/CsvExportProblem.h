#pragma once
// What kept a CSV export from standing whole under its names, told as the
// user reads it: the step that failed, the page or file concerned, the
// system's reason, and then what the folder holds (CsvSeriesFiles): which
// page names hold new data, which files hold earlier pages under other
// names, and every other file the export left or left alone. Also what the
// next export of that name found of one stopped half way, and did about it,
// and a record it could not act on: which file to remove, and what it holds.
#include "export/CsvSeriesFiles.h"
#include "platform/LockHolder.h"

#include <wx/string.h>

#include <string>
#include <vector>

class CsvExportProblem {
public:
    enum class Step {
        kNone,
        kLookUp,          // a page's name could not be looked up: nothing written
        kFolderNamed,     // a folder bears a page's name: nothing written
        kRunning,         // another export of that name runs: nothing written
        kLockFile,        // the record's lock file could not be made: nothing written
        kForeignRecord,   // another user's record of a stopped export: nothing written
        kUnreadable,      // a stopped export's record cannot be read: nothing written
        kEarlierRecord,   // a record of format 1: nothing written
        kNotOurRecord,    // a record that names files not this export's: nothing written
        kChangedAgain,    // the earlier pages changed after each question: nothing written
        kRecover,         // a stopped export could be neither finished nor undone
        kRecord,          // the export's record could not be written
        kWrite,           // a new page could not be written
        kNamesUnsynced,   // the new pages' names could not be put on the disk
        kChanged,         // an earlier page changed after the question: undone
        kMoveAside,       // an earlier page could not be moved aside: undone
        kPlace,           // a new page could not take its name: undone
        kSync,            // the folder's names could not be put on the disk
        kRemove,          // the new export is in place, earlier pages stayed
        kNewPageChanged,  // the new export is in place but a page was written over: earlier pages stayed
        kRecordLeft,      // the new export is in place, its record stayed
        kUndo,            // a file could not be moved back
        kDiscard,         // a new page's file could not be removed
    };

    // The step, the page or file it concerns and the errno.
    void Set(Step failed, const wxString& path, int code);
    // Which page of how many (kWrite).
    void SetPage(int number, int count);
    // Where every file of the export is now.
    void SetFiles(const CsvSeriesFiles& now) { files = now; }
    // The id of the stopped export (kRecover).
    void SetStoppedExport(const std::string& id) { stoppedId = id; }
    // A record not acted on: the names it holds (as far as it could be
    // read), and the first that is not this export's (kNotOurRecord).
    void SetRecordHeld(const std::vector<std::string>& names, const std::string& stranger);
    // Who keeps the record's lock (kRunning; on a file system that keeps no
    // locks, a lock file and its holder): the message names them.
    void SetKeptOutBy(const LockHolder& holder) { keptOutBy = holder; }

    bool IsSet() const { return step != Step::kNone; }
    Step GetStep() const { return step; }
    // The message, in Japanese, with the system's reason.
    wxString Text() const;

    // What the next export found of an export stopped half way (id) and
    // what it did: the stopped export finished (its pages now stand under
    // their names); undone (the earlier pages back) where a new page was
    // lost, where it could not be finished (cause: the step that failed, as
    // Cause says it), or where its record said it was being undone; stopped
    // before its switch began (its pages' files removed); or left where it
    // could be neither finished nor undone (a new page lost, an earlier one
    // gone: every file where it is). Then the files it kept (a new page's
    // file, the only copy of its data) or could not remove, and those under
    // its names that were not its own.
    enum class Recovered { kFinished, kUndone, kUnfinished, kUndoneAsRecorded, kDiscarded, kLeft };
    static wxString RecoveryNotice(const std::string& id, Recovered done, const CsvSeriesFiles& files,
                                   const wxString& cause = wxString());
    // A step that failed as the message's headline says it: its words, the
    // page or file, and the reason.
    static wxString Cause(Step failed, const std::string& path, int code);

    // strerror's words for an errno.
    static wxString Reason(int code);

private:
    // What the folder holds, as far as it is not what the headline says.
    wxString FolderState() const;
    static wxString StateOf(const CsvSeriesFiles& files, Step step, int error);
    // What the record left for the next export means, and what the user can
    // do where another's file is in the way.
    static wxString KeptRecord(const CsvSeriesFiles& files);
    // The record named in the headline is left as it is: what to do, and
    // what it holds.
    wxString RecordLeftAlone() const;

    Step step = Step::kNone;
    wxString path;
    int error = 0;
    int page = 0;
    int pages = 0;
    CsvSeriesFiles files;
    std::string stoppedId;
    LockHolder keptOutBy;
    std::vector<std::string> recordNames;
    std::string stranger;
};
