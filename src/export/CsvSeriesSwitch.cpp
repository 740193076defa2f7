#include "export/CsvSeriesSwitch.h"

#include "export/CsvExportRecord.h"
#include "export/CsvSeriesFiles.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <string>
#include <vector>

using NewAt = CsvSeriesFiles::NewAt;
using EarlierAt = CsvSeriesFiles::EarlierAt;
using Step = CsvExportProblem::Step;

namespace {

// Removes the file of each page that is `at` (several at a time: the file
// system frees a file's blocks in the call); a page whose file went is
// `gone`, one whose file stays keeps the errno and is told. True when any
// went.
template <class Page, class At, class Told>
bool RemoveFilesAt(std::vector<Page>& pages, std::string Page::*file, At at, At gone, Told tell)
{
    std::vector<Page*> chosen;
    std::vector<std::string> paths;
    for (Page& page : pages) {
        if (page.at == at) {
            chosen.push_back(&page);
            paths.push_back(page.*file);
        }
    }
    std::vector<int> errors;
    FolderEntries::RemoveEach(paths, errors);
    bool removed = false;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (errors[i] == 0) {
            chosen[i]->at = gone;
            removed = true;
        } else {
            chosen[i]->error = errors[i];
            tell(paths[i], errors[i]);
        }
    }
    return removed;
}

}  // namespace

CsvSeriesSwitch::CsvSeriesSwitch(CsvSeriesFiles& files, CsvExportRecord& record) : files(files), record(record) {}

void CsvSeriesSwitch::Fail(Step step, const std::string& path, int error)
{
    if (failure.step == Step::kNone) {
        failure = Failure{step, path, error};
    }
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Forward()
{
    for (CsvSeriesFiles::EarlierPage& page : files.earlierPages) {
        if (page.at != EarlierAt::kOwn) {
            continue;
        }
        int code = 0;
        if (FolderEntries::RenameWithoutReplacing(page.own, page.aside, code)) {
            page.at = EarlierAt::kAside;
        } else if (code == ENOENT) {
            page.at = EarlierAt::kGone;  // removed meanwhile: nothing to keep
        } else {
            page.error = code;
            Fail(Step::kMoveAside, page.own, code);
            return Undo();
        }
    }
    for (CsvSeriesFiles::NewPage& page : files.newPages) {
        int code = ENOENT;
        if (page.at == NewAt::kPage) {
            continue;
        }
        if (page.at == NewAt::kFile && FolderEntries::RenameWithoutReplacing(page.file, page.page, code)) {
            page.at = NewAt::kPage;
            continue;
        }
        Fail(Step::kPlace, page.page, code);
        return Undo();
    }
    return Finish();
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Finish()
{
    // The earlier pages go only once the new names are on the disk.
    if (!NamesOnDisk(Step::kSync)) {
        return Outcome::kNotDurable;
    }
    const bool removed = RemoveFilesAt(files.earlierPages, &CsvSeriesFiles::EarlierPage::aside, EarlierAt::kAside,
                                       EarlierAt::kGone, [this](const std::string& path, int error) {
                                           Fail(Step::kRemove, path, error);
                                       });
    // The removals reach the disk before the record that names them goes.
    if (removed && !NamesOnDisk(Step::kSync)) {
        return Outcome::kNotDurable;
    }
    RemoveRecord();
    return Outcome::kDone;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Undo()
{
    // Where this mark does not reach the disk, a stop from here on is
    // finished forward by the next export instead: as safe, since no new
    // page's file is removed before the mark "undone" is there.
    int unmarked = 0;
    static_cast<void>(record.SyncFolder(unmarked) && record.Mark(CsvExportRecord::Phase::kUndoing, unmarked));
    for (auto page = files.newPages.rbegin(); page != files.newPages.rend(); ++page) {
        if (page->at != NewAt::kPage) {
            continue;
        }
        int code = 0;
        if (FolderEntries::RenameWithoutReplacing(page->page, page->file, code)) {
            page->at = NewAt::kFile;
        } else {
            page->error = code;
            Fail(Step::kUndo, page->page, code);
        }
    }
    for (auto page = files.earlierPages.rbegin(); page != files.earlierPages.rend(); ++page) {
        if (page->at != EarlierAt::kAside) {
            continue;
        }
        int code = 0;
        if (FolderEntries::RenameWithoutReplacing(page->aside, page->own, code)) {
            page->at = EarlierAt::kOwn;
            continue;
        }
        if (code == ENOENT) {
            page->at = EarlierAt::kGone;
            continue;
        }
        page->heldBy = code == EEXIST ? files.NewPageUnder(page->own) : 0;
        page->error = code;
        Fail(Step::kUndo, page->aside, code);
    }
    if (files.AnyNewAt(NewAt::kPage) || files.AnyEarlierAt(EarlierAt::kAside)) {
        files.keptRecord = record.Path();
        return Outcome::kUnsettled;
    }
    // Every earlier page is back: from here the next export only removes
    // the new files, whatever it finds under the page names.
    int code = 0;
    if (!record.SyncFolder(code) || !record.Mark(CsvExportRecord::Phase::kUndone, code)) {
        Fail(Step::kUndo, record.Path(), code);
        files.keptRecord = record.Path();
        return Outcome::kUndone;
    }
    return Discard();
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Discard()
{
    const bool removed = RemoveFilesAt(files.newPages, &CsvSeriesFiles::NewPage::file, NewAt::kFile, NewAt::kRemoved,
                                       [this](const std::string& path, int error) {
                                           Fail(Step::kDiscard, path, error);
                                       });
    if (removed && !NamesOnDisk(Step::kDiscard)) {
        return Outcome::kUndone;
    }
    RemoveRecord();
    return Outcome::kUndone;
}

bool CsvSeriesSwitch::NamesOnDisk(Step step)
{
    int code = 0;
    if (record.SyncFolder(code)) {
        return true;
    }
    Fail(step, record.Path(), code);
    files.keptRecord = record.Path();
    return false;
}

bool CsvSeriesSwitch::RemoveRecord()
{
    int code = 0;
    if (record.Remove(code)) {
        files.keptRecord.clear();
        return true;
    }
    files.keptRecord = record.Path();
    files.recordError = code;
    Fail(Step::kRecordLeft, record.Path(), code);
    return false;
}
