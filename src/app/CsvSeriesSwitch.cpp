/*
 * Swaps an earlier export's pages for a new export's finished temporary files in a fixed order:
 * Run moves each earlier page aside under a reserved name, has every new page take its name, syncs
 * the folder, then deletes the moved-aside pages. `aside` records each move and `placed` counts
 * the pages named so far, so Undo, run on any failure before the sync, unlinks exactly the placed
 * pages and renames the earlier ones back. Pages that cannot go back or be removed are reported
 * with the names they now have.
 */
#include "app/CsvSeriesSwitch.h"

#include "app/CsvExportProblem.h"
#include "app/CsvPageFile.h"
#include "platform/FolderEntries.h"
#include "platform/SiblingFile.h"

#include <wx/strconv.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

wxString FromNative(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

}  // namespace

CsvSeriesSwitch::CsvSeriesSwitch(const std::vector<wxString>& earlierPages) : earlier(earlierPages) {}

bool CsvSeriesSwitch::Run(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem)
{
    for (const wxString& page : earlier) {
        if (!MoveAside(page, problem)) {
            Undo(pages, problem);
            return false;
        }
    }
    if (!Place(pages, problem)) {
        Undo(pages, problem);
        return false;
    }
    // From here on no failure undoes the switch: the new pages stay and only the removals can
    // still fail.
    inPlace = true;
    // The new names are durable before the earlier pages go (where the
    // folder can be opened: not one of mode 0300).
    int ignored = 0;
    FolderEntries::SyncFolderOf(pages.front()->GetNativePagePath(), ignored);
    RemoveEarlier(problem);
    return !problem.IsSet();
}

bool CsvSeriesSwitch::MoveAside(const wxString& page, CsvExportProblem& problem)
{
    // A new file of our own reserves the name; the rename then replaces it.
    const std::string native(page.fn_str());
    SiblingFile reserved;
    int code = 0;
    if (!reserved.CreateTemporary(native, 0600, code)) {
        problem.Set(CsvExportProblem::Step::kMoveAside, page, code);
        return false;
    }
    const std::string now = reserved.Path();
    // rename replaces the reserved file in one step, so the earlier page is never without a name.
    if (std::rename(native.c_str(), now.c_str()) != 0) {
        code = errno;
        if (code == ENOENT) {
            return true;  // gone meanwhile: nothing to keep
        }
        problem.Set(CsvExportProblem::Step::kMoveAside, page, code);
        return false;
    }
    reserved.Keep();
    aside.push_back(Aside{page, native, now});
    return true;
}

bool CsvSeriesSwitch::Place(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem)
{
    // `placed` survives a failure, so Undo knows how many pages hold their names; failing at the
    // third page leaves it at 2.
    for (; placed < pages.size(); ++placed) {
        CsvPageFile& page = *pages[placed];
        if (!page.TakePageName()) {
            problem.Set(CsvExportProblem::Step::kPlace, page.GetPagePath(), page.GetErrorCode());
            return false;
        }
    }
    return true;
}

void CsvSeriesSwitch::Undo(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem)
{
    const bool renamedAny = placed > 0 || !aside.empty();
    // The placed pages free the names the earlier pages come back to.
    for (std::size_t page = placed; page-- > 0;) {
        ::unlink(pages[page]->GetNativePagePath().c_str());
    }
    placed = 0;
    std::vector<CsvExportProblem::Renamed> stuck;
    int stuckError = 0;
    // Earlier pages go back newest first through RenameWithoutReplacing; one that fails stays
    // under its aside name and is listed as stuck, with the errno of the last such failure.
    for (auto one = aside.rbegin(); one != aside.rend(); ++one) {
        int code = 0;
        if (!FolderEntries::RenameWithoutReplacing(one->now, one->nativePage, code)) {
            stuck.push_back(CsvExportProblem::Renamed{one->page, FromNative(one->now)});
            stuckError = code;
        }
    }
    // The folder is synced only when some name changed.
    if (renamedAny) {
        int ignored = 0;
        FolderEntries::SyncFolderOf(pages.front()->GetNativePagePath(), ignored);
    }
    aside.clear();
    if (!stuck.empty()) {
        problem.SetRenamed(stuck, stuckError);
    }
}

void CsvSeriesSwitch::RemoveEarlier(CsvExportProblem& problem)
{
    std::vector<CsvExportProblem::Renamed> stayed;
    int stayedError = 0;
    for (const Aside& one : aside) {
        // ENOENT counts as removed, since the file is already gone.
        if (::unlink(one.now.c_str()) != 0 && errno != ENOENT) {
            stayedError = errno;
            stayed.push_back(CsvExportProblem::Renamed{one.page, FromNative(one.now)});
        }
    }
    if (!aside.empty()) {
        int ignored = 0;
        FolderEntries::SyncFolderOf(aside.front().nativePage, ignored);
    }
    aside.clear();
    if (!stayed.empty()) {
        // A removal failure names no single page; the renamed list gives each page left and the
        // name it now has.
        problem.Set(CsvExportProblem::Step::kRemove, wxString(), stayedError);
        problem.SetRenamed(stayed, stayedError);
    }
}
