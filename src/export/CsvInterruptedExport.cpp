#include "export/CsvInterruptedExport.h"

#include "export/CsvExportProblem.h"
#include "export/CsvExportRecord.h"
#include "export/CsvSeriesFiles.h"
#include "export/CsvSeriesSwitch.h"
#include "platform/FileNames.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

using NewAt = CsvSeriesFiles::NewAt;
using EarlierAt = CsvSeriesFiles::EarlierAt;
using Phase = CsvExportRecord::Phase;
using Step = CsvExportProblem::Step;

wxString Native(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

// Whether a name is taken; one that cannot be looked up counts as taken, so
// that nothing is taken for gone that may be there.
bool Exists(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0 || errno != ENOENT;
}

// Where each file is, from what the record says and the names in the
// folder. The switch moves every earlier page aside before it places a new
// page, and in an undo moves every new page back before an earlier one, and
// the record says "begun" only once every new page's file is named on the
// disk: so a new page's file that is missing was placed, and an earlier
// page's name that holds that file is not the earlier page.
CsvSeriesFiles FilesOf(const CsvExportRecord::Contents& contents, const std::string& folder)
{
    CsvSeriesFiles files;
    int number = 0;
    for (const CsvExportRecord::NewPage& one : contents.newPages) {
        CsvSeriesFiles::NewPage page;
        page.number = ++number;
        page.file = FileNames::InFolder(folder, one.file);
        page.page = FileNames::InFolder(folder, one.page);
        if (Exists(page.file)) {
            page.at = NewAt::kFile;
        } else if (contents.phase == Phase::kWriting || contents.phase == Phase::kUndone) {
            page.at = NewAt::kMissing;  // never made, or removed already
        } else {
            page.at = Exists(page.page) ? NewAt::kPage : NewAt::kMissing;
        }
        files.newPages.push_back(page);
    }
    for (const CsvExportRecord::EarlierPage& one : contents.earlierPages) {
        CsvSeriesFiles::EarlierPage page;
        page.own = FileNames::InFolder(folder, one.own);
        page.aside = FileNames::InFolder(folder, one.aside);
        if (contents.phase == Phase::kWriting || contents.phase == Phase::kUndone) {
            page.at = EarlierAt::kOwn;  // not moved, or back
        } else if (Exists(page.aside)) {
            page.at = EarlierAt::kAside;
        } else if (Exists(page.own) && files.NewPageUnder(page.own) == 0) {
            page.at = EarlierAt::kOwn;
        } else {
            page.at = EarlierAt::kGone;  // removed, or its name holds a new page
        }
        files.earlierPages.push_back(page);
    }
    return files;
}

}  // namespace

bool CsvInterruptedExport::PutRight(const std::string& chosen, CsvExportProblem& problem)
{
    notice.clear();
    const std::string path = CsvExportRecord::PathFor(chosen);
    CsvExportRecord record;
    int code = 0;
    switch (record.Open(path, code)) {
    case CsvExportRecord::Found::kNone:
        return true;
    case CsvExportRecord::Found::kRunning:
        problem.Set(Step::kRunning, Native(path), 0);
        return false;
    case CsvExportRecord::Found::kForeign:
        problem.Set(Step::kForeignRecord, Native(path), 0);
        return false;
    case CsvExportRecord::Found::kFailed:
        problem.Set(Step::kUnreadable, Native(path), code);
        return false;
    case CsvExportRecord::Found::kOpened:
        break;
    }
    CsvExportRecord::Contents contents;
    if (!record.Read(contents, code)) {
        problem.Set(Step::kUnreadable, Native(path), code);
        return false;
    }

    CsvSeriesFiles files = FilesOf(contents, FileNames::FolderOf(path));
    CsvSeriesSwitch change(files, record);
    CsvSeriesSwitch::Outcome outcome = CsvSeriesSwitch::Outcome::kUnsettled;
    CsvExportProblem::Recovered done = CsvExportProblem::Recovered::kUndone;
    switch (contents.phase) {
    case Phase::kWriting:
        outcome = change.Discard();
        done = CsvExportProblem::Recovered::kDiscarded;
        break;
    case Phase::kBegun:
        outcome = change.Forward();
        if (outcome == CsvSeriesSwitch::Outcome::kDone) {
            done = CsvExportProblem::Recovered::kFinished;
        }
        break;
    case Phase::kUndoing:
        outcome = change.Undo();
        break;
    case Phase::kUndone:
        // Every earlier page is back: only the new files are left to go.
        outcome = change.Discard();
        break;
    }
    if (!files.keptRecord.empty() || outcome == CsvSeriesSwitch::Outcome::kUnsettled ||
        outcome == CsvSeriesSwitch::Outcome::kNotDurable) {
        const CsvSeriesSwitch::Failure& failure = change.GetFailure();
        problem.Set(Step::kRecover, Native(failure.path), failure.error);
        problem.SetStoppedExport(contents.id);
        problem.SetFiles(files);
        return false;
    }
    notice = CsvExportProblem::RecoveryNotice(contents.id, done, files);
    return true;
}
