/*
 * Moves one export's files page by page and keeps each page's newAt and earlierAt in files as the
 * disk has it, so that the message made from files is true after any step. Forward moves the
 * earlier pages aside, then places the new ones, and on any failure turns to Undo; Finish syncs
 * the folder, removes the earlier files, syncs again and removes the record. Undo marks the
 * record, puts the new pages back in their files and then the earlier pages under their names,
 * each in reverse page order. It then discards the new files where everything is back, and
 * otherwise keeps the record. Fail keeps only the first failure, so the message names what began
 * the undoing.
 */
#include "export/CsvSeriesSwitch.h"

#include "export/CsvExportRecord.h"
#include "export/CsvPageRemoval.h"
#include "export/CsvSeriesFiles.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <string>

using NewAt = CsvPage::NewAt;
using EarlierAt = CsvPage::EarlierAt;
using Step = CsvExportProblem::Step;

CsvSeriesSwitch::CsvSeriesSwitch(CsvSeriesFiles& files, CsvExportRecord& record) : files(files), record(record) {}

void CsvSeriesSwitch::Fail(Step step, const std::string& path, int error)
{
    // Later failures, most of them during the undo, leave the first one as it is.
    if (failure.step == Step::kNone) {
        failure = Failure{step, path, error};
    }
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Forward()
{
    for (CsvPage& page : files.pages) {
        if (!page.hasEarlier) {
            continue;
        }
        // kBoth: the earlier page stands under its own name and aside; SecondName settles it
        // aside, and a nonzero errno fails the switch.
        if (page.earlierAt == EarlierAt::kBoth) {
            const int code = CsvPageRemoval(files).SecondName(page.own, page.aside, page.earlierGoing);
            if (code != 0) {
                page.earlierError = code;
                Fail(Step::kMoveAside, page.own, code);
                return Undo();
            }
            page.earlierAt = EarlierAt::kAside;
            continue;
        }
        if (page.earlierAt != EarlierAt::kOwn) {
            continue;
        }
        // Not the file the question counted: another program wrote it since.
        if (!page.earlierMark.IsAt(page.own)) {
            Fail(Step::kChanged, page.own, 0);
            return Undo();
        }
        int code = 0;
        // Never replaces: a file already aside fails the step. ENOENT means the page went since
        // the look-up, which counts as done.
        if (FolderEntries::RenameWithoutReplacing(page.own, page.aside, code)) {
            page.earlierAt = EarlierAt::kAside;
        } else if (code == ENOENT) {
            page.earlierAt = EarlierAt::kGone;  // removed meanwhile: nothing to keep
        } else {
            page.earlierError = code;
            Fail(Step::kMoveAside, page.own, code);
            return Undo();
        }
    }
    for (CsvPage& page : files.pages) {
        // Pages already under their names (kPage) are skipped, so a second pass over the same
        // files moves nothing twice.
        if (!page.hasNew || page.newAt == NewAt::kPage) {
            continue;
        }
        // Starts as ENOENT, so a new page that is neither in its file nor under both names fails
        // with that reason.
        int code = ENOENT;
        if (page.newAt == NewAt::kBoth) {
            code = CsvPageRemoval(files).SecondName(page.newFile, page.page, page.newGoing);
            if (code == 0) {
                page.newAt = NewAt::kPage;
                continue;
            }
        } else if (page.newAt == NewAt::kFile && FolderEntries::RenameWithoutReplacing(page.newFile, page.page, code)) {
            page.newAt = NewAt::kPage;
            continue;
        }
        // The headline names the page and the reason.
        Fail(Step::kPlace, page.page, code);
        return Undo();
    }
    return Finish();
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Finish()
{
    // The earlier pages go only once the new names are on the disk.
    if (!NamesOnDisk(Step::kSync)) {
        // Nothing earlier is removed while the new names may not be on the disk; NamesOnDisk has
        // kept the record.
        return Outcome::kNewInPlace;
    }
    CsvPageRemoval removal(files);
    const bool removed = removal.EarlierFiles();
    // A failed removal is told, but the new pages are already placed, so the outcome stays
    // kNewInPlace.
    if (removal.FailedError() != 0) {
        Fail(Step::kRemove, removal.FailedPath(), removal.FailedError());
    } else if (!removal.NewPageNotWhole().empty()) {
        Fail(Step::kNewPageChanged, removal.NewPageNotWhole(), 0);
    }
    // The removals reach the disk before the record that names them goes.
    if (removed && !NamesOnDisk(Step::kSync)) {
        return Outcome::kNewInPlace;
    }
    RemoveRecord();
    return Outcome::kNewInPlace;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Undo()
{
    // Where "undoing" does not reach the disk, the record may still say that
    // the switch goes on: the new files that may go (the export's own, whose
    // samples it holds) then go whatever else happens, and the next export,
    // finding those new pages lost, undoes too.
    int unmarked = 0;
    // Mark is tried only after the sync succeeds; unmarked then holds the errno of whichever of
    // the two failed.
    bool marked = record.SyncFolder(unmarked);
    if (!marked) {
        files.unsyncedFolder = unmarked;
    }
    marked = marked && record.Mark(CsvExportRecord::Phase::kUndoing, unmarked);
    // New pages go back first, in reverse, so that the page names are free before the earlier
    // pages return to them.
    for (auto page = files.pages.rbegin(); page != files.pages.rend(); ++page) {
        if (!page->hasNew) {
            continue;
        }
        int code = 0;
        if (page->newAt == NewAt::kBoth) {
            // The same settling as in Forward with the two names swapped: the file ends in its own
            // file, not under the page name.
            code = CsvPageRemoval(files).SecondName(page->page, page->newFile, page->newGoing);
        } else if (page->newAt != NewAt::kPage) {
            continue;
        } else if (!page->newMark.IsAt(page->page)) {
            page->newAt = NewAt::kMissing;  // replaced under its name since: not ours to move
            continue;
        } else if (FolderEntries::RenameWithoutReplacing(page->page, page->newFile, code)) {
            code = 0;
        }
        if (code == 0) {
            page->newAt = NewAt::kFile;
        } else {
            page->newError = code;
            Fail(Step::kUndo, page->page, code);
        }
    }
    for (auto page = files.pages.rbegin(); page != files.pages.rend(); ++page) {
        if (!page->hasEarlier) {
            continue;
        }
        int code = 0;
        if (page->earlierAt == EarlierAt::kBoth) {
            // Both names: SecondName leaves the earlier page under its own name.
            code = CsvPageRemoval(files).SecondName(page->aside, page->own, page->earlierGoing);
        } else if (page->earlierAt != EarlierAt::kAside) {
            continue;
        } else if (FolderEntries::RenameWithoutReplacing(page->aside, page->own, code)) {
            code = 0;
        } else if (code == ENOENT) {
            page->earlierAt = EarlierAt::kGone;
            continue;
        }
        if (code == 0) {
            page->earlierAt = EarlierAt::kOwn;
            continue;
        }
        // EEXIST: heldBy is the number of this export's new page still under that name, or 0 when
        // the file belongs to another; only that file is a blocker. Other errors name the aside
        // file as the one that could not move.
        page->heldBy = code == EEXIST ? files.NewPageUnder(page->own) : 0;
        page->earlierError = code;
        if (code == EEXIST && page->heldBy == 0) {
            // Another's file under its name: the one thing in the way, named.
            page->ownTaken = true;
            files.blockers.push_back(page->own);
            Fail(Step::kUndo, page->own, code);
        } else {
            Fail(Step::kUndo, page->aside, code);
        }
    }
    // Settled: no new page under a page name and no earlier page aside or under both names.
    const bool settled = !files.AnyNewAt(NewAt::kPage) && !files.AnyNewAt(NewAt::kBoth) &&
                         !files.AnyEarlierAt(EarlierAt::kAside) && !files.AnyEarlierAt(EarlierAt::kBoth);
    Outcome outcome = Outcome::kUnsettled;
    if (settled) {
        // Every earlier page is back: from here the next export only
        // removes the new files, whatever it finds under the page names.
        int code = 0;
        // Undone is marked only where undoing was; the first sync errno seen is the one kept.
        if (marked && !(record.SyncFolder(code) && record.Mark(CsvExportRecord::Phase::kUndone, code))) {
            files.unsyncedFolder = files.unsyncedFolder != 0 ? files.unsyncedFolder : code;
        }
        outcome = Discard();
    } else {
        if (!marked) {
            // The record may still say the switch goes on, so the new files go now.
            RemoveNewFiles();
        }
        files.keptRecord = record.Path();
    }
    if (!marked && !files.keptRecord.empty() && files.EveryNewPageThere()) {
        // EIO stands in when the failed marking gave back no errno.
        files.nextExportFinishes = unmarked != 0 ? unmarked : EIO;
    }
    return outcome;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Discard()
{
    // A sync is needed only when a file went, and a failed one keeps the record.
    if (RemoveNewFiles() && !NamesOnDisk(Step::kDiscard)) {
        return Outcome::kEarlierInPlace;
    }
    RemoveRecord();
    return Outcome::kEarlierInPlace;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Leave()
{
    // The record goes only once the folder's names are on the disk.
    if (NamesOnDisk(Step::kDiscard)) {
        RemoveRecord();
    }
    // New pages under page names with any earlier page still under its own name leave both exports
    // there (kUnsettled); new pages alone give kNewInPlace, and none gives kEarlierInPlace.
    return files.AnyNewAt(NewAt::kPage) ? (files.AnyEarlierAt(EarlierAt::kOwn) ? Outcome::kUnsettled
                                                                                : Outcome::kNewInPlace)
                                        : Outcome::kEarlierInPlace;
}

bool CsvSeriesSwitch::RemoveNewFiles()
{
    CsvPageRemoval removal(files);
    // CsvPageRemoval decides which files may go; its first failure is reported as a discard step.
    const bool removed = removal.NewFiles();
    if (removal.FailedError() != 0) {
        Fail(Step::kDiscard, removal.FailedPath(), removal.FailedError());
    }
    return removed;
}

bool CsvSeriesSwitch::NamesOnDisk(Step step)
{
    int code = 0;
    // On failure the record's path is kept in files, so the message says that the record stays.
    if (record.SyncFolder(code)) {
        return true;
    }
    Fail(step, record.Path(), code);
    files.unsyncedFolder = code;
    files.keptRecord = record.Path();
    return false;
}

bool CsvSeriesSwitch::RemoveRecord()
{
    int code = 0;
    // Cleared only when the record is really gone; otherwise its path and errno stay for the
    // message.
    if (record.Remove(code)) {
        files.keptRecord.clear();
        return true;
    }
    files.keptRecord = record.Path();
    files.recordError = code;
    Fail(Step::kRecordLeft, record.Path(), code);
    return false;
}
