#include "export/CsvSeriesSwitch.h"

#include "export/CsvExportRecord.h"
#include "export/CsvSeriesFiles.h"
#include "platform/FileIdentity.h"
#include "platform/FolderEntries.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using NewAt = CsvPage::NewAt;
using EarlierAt = CsvPage::EarlierAt;
using Step = CsvExportProblem::Step;

namespace {

// Drops the name `extra` of a file that `kept` names too; the errno, 0 when
// it went.
int DropSecondName(const std::string& extra, const std::string& kept)
{
    if (!FileIdentity::SameFile(extra, kept)) {
        return EEXIST;
    }
    return ::unlink(extra.c_str()) == 0 ? 0 : errno;
}

// A new page's file as the export wrote it: by its mark once whole; before
// that, which the record does not tell, a plain file of this user's with no
// other name, under a name that only this export makes.
bool NewFileIsOurs(const CsvPage& page)
{
    if (page.newMark.Known()) {
        return page.newMark.IsAt(page.newFile);
    }
    struct stat info;
    return ::lstat(page.newFile.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           info.st_nlink == 1;
}

// A page's file to remove.
struct Going {
    CsvPage* page;
    std::string path;
};

// Removes each file of going, several at a time (the file system frees a
// file's blocks in the call); went tells a page whose file went, stayed one
// whose file stays with the errno. True when any went.
template <class Went, class Stayed>
bool RemoveAll(const std::vector<Going>& going, Went went, Stayed stayed)
{
    std::vector<std::string> paths;
    for (const Going& one : going) {
        paths.push_back(one.path);
    }
    std::vector<int> errors;
    FolderEntries::RemoveEach(paths, errors);
    bool removed = false;
    for (std::size_t i = 0; i < going.size(); ++i) {
        if (errors[i] == 0) {
            went(*going[i].page);
            removed = true;
        } else {
            stayed(*going[i].page, going[i].path, errors[i]);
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
    for (CsvPage& page : files.pages) {
        if (!page.hasEarlier) {
            continue;
        }
        if (page.earlierAt == EarlierAt::kBoth) {
            const int code = DropSecondName(page.own, page.aside);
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
        if (!page.hasNew || page.newAt == NewAt::kPage) {
            continue;
        }
        int code = ENOENT;
        if (page.newAt == NewAt::kBoth) {
            code = DropSecondName(page.newFile, page.page);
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
        return Outcome::kNewInPlace;
    }
    std::vector<Going> going;
    for (CsvPage& page : files.pages) {
        if (!page.hasEarlier || page.earlierAt != EarlierAt::kAside) {
            continue;
        }
        if (!page.earlierMark.IsAt(page.aside)) {
            files.strangers.push_back(page.aside);  // replaced since it went aside
            page.earlierAt = EarlierAt::kGone;
            continue;
        }
        going.push_back(Going{&page, page.aside});
    }
    const bool removed = RemoveAll(
        going, [](CsvPage& page) { page.earlierAt = EarlierAt::kGone; },
        [this](CsvPage& page, const std::string& path, int error) {
            page.earlierError = error;
            Fail(Step::kRemove, path, error);
        });
    // The removals reach the disk before the record that names them goes.
    if (removed && !NamesOnDisk(Step::kSync)) {
        return Outcome::kNewInPlace;
    }
    RemoveRecord();
    return Outcome::kNewInPlace;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Undo(NewFiles newFiles)
{
    // Where "undoing" does not reach the disk, the record may still say that
    // the switch goes on: the new files are then removed whatever else
    // happens, and the next export, finding the new pages lost, undoes too.
    int unmarked = 0;
    bool marked = record.SyncFolder(unmarked);
    if (!marked) {
        files.unsyncedFolder = unmarked;
    }
    marked = marked && record.Mark(CsvExportRecord::Phase::kUndoing, unmarked);
    for (auto page = files.pages.rbegin(); page != files.pages.rend(); ++page) {
        if (!page->hasNew) {
            continue;
        }
        int code = 0;
        if (page->newAt == NewAt::kBoth) {
            code = DropSecondName(page->page, page->newFile);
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
            code = DropSecondName(page->aside, page->own);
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
        page->heldBy = code == EEXIST ? files.NewPageUnder(page->own) : 0;
        page->earlierError = code;
        Fail(Step::kUndo, page->aside, code);
    }
    const bool settled = !files.AnyNewAt(NewAt::kPage) && !files.AnyNewAt(NewAt::kBoth) &&
                         !files.AnyEarlierAt(EarlierAt::kAside) && !files.AnyEarlierAt(EarlierAt::kBoth);
    Outcome outcome = Outcome::kUnsettled;
    if (settled) {
        // Every earlier page is back: from here the next export only
        // removes the new files, whatever it finds under the page names.
        int code = 0;
        if (marked && !(record.SyncFolder(code) && record.Mark(CsvExportRecord::Phase::kUndone, code))) {
            files.unsyncedFolder = files.unsyncedFolder != 0 ? files.unsyncedFolder : code;
        }
        outcome = newFiles == NewFiles::kRemove ? Discard() : Leave();
    } else {
        if (!marked && newFiles == NewFiles::kRemove) {
            RemoveNewFiles();
        }
        files.keptRecord = record.Path();
    }
    if (!marked && !files.keptRecord.empty() && files.EveryNewPageThere()) {
        files.nextExportFinishes = unmarked != 0 ? unmarked : EIO;
    }
    return outcome;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Discard()
{
    if (RemoveNewFiles() && !NamesOnDisk(Step::kDiscard)) {
        return Outcome::kEarlierInPlace;
    }
    RemoveRecord();
    return Outcome::kEarlierInPlace;
}

CsvSeriesSwitch::Outcome CsvSeriesSwitch::Leave()
{
    if (NamesOnDisk(Step::kDiscard)) {
        RemoveRecord();
    }
    return files.AnyNewAt(NewAt::kPage) ? (files.AnyEarlierAt(EarlierAt::kOwn) ? Outcome::kUnsettled
                                                                                : Outcome::kNewInPlace)
                                        : Outcome::kEarlierInPlace;
}

bool CsvSeriesSwitch::RemoveNewFiles()
{
    std::vector<Going> going;
    for (CsvPage& page : files.pages) {
        if (!page.hasNew || page.newAt != NewAt::kFile) {
            continue;
        }
        if (!NewFileIsOurs(page)) {
            files.strangers.push_back(page.newFile);
            page.newAt = NewAt::kMissing;
            continue;
        }
        going.push_back(Going{&page, page.newFile});
    }
    return RemoveAll(
        going, [](CsvPage& page) { page.newAt = NewAt::kRemoved; },
        [this](CsvPage& page, const std::string& path, int error) {
            page.newError = error;
            Fail(Step::kDiscard, path, error);
        });
}

bool CsvSeriesSwitch::NamesOnDisk(Step step)
{
    int code = 0;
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
    if (record.Remove(code)) {
        files.keptRecord.clear();
        return true;
    }
    files.keptRecord = record.Path();
    files.recordError = code;
    Fail(Step::kRecordLeft, record.Path(), code);
    return false;
}
