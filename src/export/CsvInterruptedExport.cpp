#include "export/CsvInterruptedExport.h"

#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvExportRecord.h"
#include "export/CsvPageRemoval.h"
#include "export/CsvSeriesFiles.h"
#include "export/CsvSeriesSwitch.h"
#include "platform/FileIdentity.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using NewAt = CsvPage::NewAt;
using EarlierAt = CsvPage::EarlierAt;
using Phase = CsvExportRecord::Phase;
using Step = CsvExportProblem::Step;

wxString Native(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

// Whether a name is taken; one that cannot be looked up counts as taken, so
// that nothing is taken for gone that may be there.
bool Taken(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0 || errno != ENOENT;
}

// Whether path holds a file as an export makes a new page's before it
// marks it: a plain file of this user's with no other name.
bool MadeUnmarked(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_uid == ::geteuid() &&
           entry.st_nlink == 1;
}

// A file of the page's found under its going name (a removal stopped after
// its move): a second name of the file under its own name goes; otherwise it
// goes back under its own name where that is free, so that the steps after
// find it there, and where that is taken it is named where it is (own then
// gives its going name). Anything else under the going name is a stranger.
void FromGoing(CsvSeriesFiles& files, bool ours, std::string& own, const std::string& going)
{
    if (!Taken(going)) {
        return;
    }
    if (!ours) {
        files.strangers.push_back(going);
        return;
    }
    if (FileIdentity::SameFile(going, own)) {
        static_cast<void>(CsvPageRemoval(files).SecondName(going, own, going));
        return;
    }
    int code = 0;
    if (!FolderEntries::RenameWithoutReplacing(going, own, code)) {
        if (code == EEXIST) {
            files.strangers.push_back(own);
        }
        own = going;
    }
}

// Where each file of the record's pages is, told by the marks: a name
// holds the export's file only while its mark is the one the record gives.
// Before "begun" no page has moved and the new pages have no mark yet; once
// "undone" every earlier page is back.
void Locate(CsvSeriesFiles& files, Phase phase)
{
    const bool moved = phase == Phase::kBegun || phase == Phase::kUndoing;
    for (CsvPage& page : files.pages) {
        if (page.hasNew) {
            const bool ours = page.newMark.Known() ? page.newMark.IsAt(page.newGoing) : MadeUnmarked(page.newGoing);
            FromGoing(files, ours, page.newFile, page.newGoing);
            if (!page.newMark.Known()) {
                page.newAt = Taken(page.newFile) ? NewAt::kFile : NewAt::kMissing;
            } else {
                const bool inFile = page.newMark.IsAt(page.newFile);
                const bool placed = moved && page.newMark.IsAt(page.page);
                if (inFile && placed && FileIdentity::SameFile(page.newFile, page.page)) {
                    page.newAt = NewAt::kBoth;
                } else if (inFile) {
                    page.newAt = NewAt::kFile;
                } else if (placed) {
                    page.newAt = NewAt::kPage;
                } else {
                    page.newAt = NewAt::kMissing;
                }
                if (!inFile && Taken(page.newFile)) {
                    files.strangers.push_back(page.newFile);
                }
            }
        }
        if (page.hasEarlier) {
            if (moved) {
                FromGoing(files, page.earlierMark.IsAt(page.earlierGoing), page.aside, page.earlierGoing);
            }
            const bool aside = moved && page.earlierMark.IsAt(page.aside);
            // A new page under the name (the same name, but for case) is not
            // the earlier page.
            const bool own = page.earlierMark.IsAt(page.own) && files.NewPageUnder(page.own) == 0;
            if (aside && own && FileIdentity::SameFile(page.aside, page.own)) {
                page.earlierAt = EarlierAt::kBoth;
            } else if (aside) {
                page.earlierAt = EarlierAt::kAside;
            } else {
                page.earlierAt = own ? EarlierAt::kOwn : EarlierAt::kGone;
            }
            if (moved && !aside && Taken(page.aside)) {
                files.strangers.push_back(page.aside);
            }
        }
    }
}

}  // namespace

bool CsvInterruptedExport::PutRight(const std::string& chosen, CsvExportProblem& problem)
{
    notice.clear();
    CsvExportRecord record(chosen);
    const wxString path = Native(record.Path());
    int code = 0;
    switch (record.Open(code)) {
    case CsvExportRecord::Found::kNone:
        return true;
    case CsvExportRecord::Found::kRunning:
        problem.Set(Step::kRunning, path, 0);
        problem.SetKeptOutBy(record.KeptOutBy());
        return false;
    case CsvExportRecord::Found::kForeign:
        problem.Set(Step::kForeignRecord, path, 0);
        return false;
    case CsvExportRecord::Found::kFailed:
        if (!record.LockFileRefused().empty()) {
            problem.Set(Step::kLockFile, Native(record.LockFileRefused()), code);
            return false;
        }
        problem.Set(Step::kUnreadable, path, code);
        return false;
    case CsvExportRecord::Found::kOpened:
        break;
    }
    CsvExportRecord::Contents contents;
    if (!record.Read(contents, code)) {
        problem.Set(record.FromEarlierVersion() ? Step::kEarlierRecord : Step::kUnreadable, path, code);
        problem.SetRecordHeld(record.NamesHeld(), std::string());
        return false;
    }
    const CsvExportPlan plan(chosen, contents.id);
    std::string stranger;
    if (!plan.Accepts(contents.chosen, contents.pages, stranger)) {
        problem.Set(Step::kNotOurRecord, path, 0);
        problem.SetRecordHeld(record.NamesHeld(), stranger);
        return false;
    }

    CsvSeriesFiles files;
    files.pages = contents.pages;
    plan.GiveGoingNames(files.pages);
    Locate(files, contents.phase);
    CsvSeriesSwitch change(files, record);
    CsvSeriesSwitch::Outcome outcome = CsvSeriesSwitch::Outcome::kUnsettled;
    CsvExportProblem::Recovered done = CsvExportProblem::Recovered::kUndoneAsRecorded;
    switch (contents.phase) {
    case Phase::kWriting:
        outcome = change.Discard();
        done = CsvExportProblem::Recovered::kDiscarded;
        break;
    case Phase::kBegun:
        // Finished only where every new page is still whole: the rest of
        // its switch then removes no page's only copy. Otherwise undone
        // where every earlier page can come back, the new pages' files kept;
        // where neither, left as it is.
        if (files.EveryNewPageThere()) {
            outcome = change.Forward();
            done = outcome == CsvSeriesSwitch::Outcome::kNewInPlace ? CsvExportProblem::Recovered::kFinished
                                                                    : CsvExportProblem::Recovered::kUnfinished;
        } else if (files.AnyEarlierAt(EarlierAt::kGone)) {
            outcome = change.Leave();
            done = CsvExportProblem::Recovered::kLeft;
        } else {
            outcome = change.Undo();
            done = CsvExportProblem::Recovered::kUndone;
        }
        break;
    case Phase::kUndoing:
        outcome = change.Undo();
        break;
    case Phase::kUndone:
        // Every earlier page is back: only the new files are left, to go
        // where they may.
        outcome = change.Discard();
        break;
    }
    const CsvSeriesSwitch::Failure& failure = change.GetFailure();
    // Left as it is, pages of both exports may stand: the notice says where.
    const bool unsettled = outcome == CsvSeriesSwitch::Outcome::kUnsettled && done != CsvExportProblem::Recovered::kLeft;
    if (!files.keptRecord.empty() || unsettled) {
        problem.Set(Step::kRecover, Native(failure.path), failure.error);
        problem.SetStoppedExport(contents.id);
        problem.SetFiles(files);
        return false;
    }
    notice = CsvExportProblem::RecoveryNotice(contents.id, done, files,
                                              CsvExportProblem::Cause(failure.step, failure.path, failure.error));
    return true;
}
