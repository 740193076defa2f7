#pragma once
// Puts a new export's pages, each whole and on the disk in its own file, in
// the place of an earlier export's pages, and undoes that where it cannot be
// done; the same steps finish or undo an export that was stopped half way
// (CsvInterruptedExport), from where its record and the folder say it was.
//
// Forward: every earlier page moves aside to "<its own name>.earlier-<id>"
// (a rename that never replaces a file: it needs no new file, so it fails
// where replacing the page would for want of rights, as for another user's
// page in a folder with the sticky bit; it may still need room in the
// folder's list for the longer name, which a full disk can refuse), then
// each new page takes its name, never replacing a file that came meanwhile.
// The folder is synced before the earlier pages are removed, and again
// before the record goes. Undo: the placed new pages go back to their own
// files, then the earlier pages to their names; only once all are back (and
// the record says so) are the new files removed. A step that fails leaves
// each file where CsvSeriesFiles says, which the message tells; where some
// pages of each export stand under the page names, the record stays for the
// next export of that name. GUI thread (the export's).
#include "export/CsvExportProblem.h"

class CsvExportRecord;
class CsvSeriesFiles;

class CsvSeriesSwitch {
public:
    enum class Outcome {
        kDone,        // the new pages under their names, the earlier removed
                      // (but those files says stayed)
        kNotDurable,  // the new pages under their names, but the folder could
                      // not be synced: the earlier pages kept aside
        kUndone,      // the earlier pages under their names, the new files
                      // removed (but those files says stayed)
        kUnsettled,   // pages of both exports under the page names
    };

    // The first step that failed: its step, the file and the errno.
    struct Failure {
        CsvExportProblem::Step step = CsvExportProblem::Step::kNone;
        std::string path;
        int error = 0;
    };

    CsvSeriesSwitch(CsvSeriesFiles& files, CsvExportRecord& record);

    // Moves the earlier pages still under their names aside and places the
    // new pages still in their files, then removes the earlier pages; on a
    // failure it undoes. The record says the switch has begun.
    Outcome Forward();
    // Moves every file back and removes the new pages' files.
    Outcome Undo();
    // Removes the new pages' files and the record: the switch never began.
    Outcome Discard();

    const Failure& GetFailure() const { return failure; }

private:
    Outcome Finish();
    void Fail(CsvExportProblem::Step step, const std::string& path, int error);
    // Puts the folder's names on the disk; where that fails, says so for
    // step and keeps the record for the next export.
    bool NamesOnDisk(CsvExportProblem::Step step);
    bool RemoveRecord();

    CsvSeriesFiles& files;
    CsvExportRecord& record;
    Failure failure;
};
