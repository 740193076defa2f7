#pragma once
// Puts a new export's pages, each whole and on the disk in its own file, in
// the place of an earlier export's pages, and undoes that where it cannot be
// done; the same steps finish or undo an export that was stopped half way
// (CsvInterruptedExport), from where its record and the folder say it was.
// It moves a file only while its name holds the file the export made or
// counted (CsvFileMark), and removes files only through CsvPageRemoval,
// which never takes a page's only copy: a file put under one of its names
// since is left as it is.
//
// Forward: every earlier page moves aside to "<its own name>.earlier-<id>"
// (a rename that never replaces a file: it needs no new file, so it fails
// where replacing the page would for want of rights, as for another user's
// page in a folder with the sticky bit; it may still need room in the
// folder's list for the longer name, which a full disk can refuse), then
// each new page takes its name, never replacing a file that came meanwhile.
// The folder is synced before the earlier pages are removed, and again
// before the record goes. Undo: the record says "undoing", the placed new
// pages go back to their own files, then the earlier pages to their names;
// once all are back (and the record says so) the new files that may go are
// removed: the export's own, whose samples it holds; the next export keeps
// a stopped export's, named. Where the record cannot say "undoing", those
// new files go all the same: the next export, which finishes only an export
// whose new pages are all there, then undoes it too, as the message said. A
// step that fails leaves each file where CsvSeriesFiles says, which the
// message tells; where some pages of each export stand under the page
// names, the record stays for the next export of that name. GUI thread (the
// export's).
#include "export/CsvExportProblem.h"

#include <string>

class CsvExportRecord;
class CsvSeriesFiles;

class CsvSeriesSwitch {
public:
    enum class Outcome {
        kNewInPlace,      // every new page under its name
        kEarlierInPlace,  // no new page under a page name: the earlier pages
                          // under theirs (as far as files says they are)
        kUnsettled,       // pages of both exports under the page names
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
    // Moves every file back and removes the new pages' files that may go.
    Outcome Undo();
    // Moves nothing and removes the record: for a stopped export that can be
    // neither finished (a new page is lost) nor undone (an earlier page is
    // gone), whose files stay where they are, named.
    Outcome Leave();
    // Removes the new pages' files that may go and the record, where no page
    // of either export has moved: before the switch began, or once it is
    // undone.
    Outcome Discard();

    const Failure& GetFailure() const { return failure; }

private:
    Outcome Finish();
    void Fail(CsvExportProblem::Step step, const std::string& path, int error);
    // Puts the folder's names on the disk; where that fails, says so for
    // step and keeps the record for the next export.
    bool NamesOnDisk(CsvExportProblem::Step step);
    // Removes the new pages' files that may go and are still the files
    // written; false when none went.
    bool RemoveNewFiles();
    bool RemoveRecord();

    CsvSeriesFiles& files;
    CsvExportRecord& record;
    Failure failure;
};
