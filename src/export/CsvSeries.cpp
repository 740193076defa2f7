/*
 * Finds the page files an earlier export left under one chosen name, as an export to that name
 * would meet them. LookUp clears its lists, checks that the folder can be searched, then looks up
 * each page name with lstat: files become earlier pages carrying their marks, and folders are kept
 * by number. UseOwnNames then gives each page the name the folder's list holds it under.
 * PutRightAndLookUp first puts right a stopped export of the name, so the look-up sees the folder
 * as that left it. LeavesRoomFor and FoundAsIn read only what the last look-up found.
 */
#include "export/CsvSeries.h"

#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvInterruptedExport.h"
#include "export/CsvPageCount.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "store/ChannelControl.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// The path in the system's file-name encoding, made a wxString for the problem the user sees.
wxString Native(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

}  // namespace

// The number of pages an export of the full store can write; the look-up always goes at least this
// far.
const int CsvSeries::kStorePages = CsvPageCount::For(ChannelControl::kCapacity);

// chosenPath holds the name as fn_str gives it, which is the form every lstat and rename here
// takes.
CsvSeries::CsvSeries(const wxString& path) : chosen(path), chosenPath(path.fn_str()) {}

bool CsvSeries::FolderSearchable(CsvExportProblem& problem) const
{
    // Only the first page's name is tried: ENOENT (no such page) and ENOTDIR (the folder is a file
    // or missing) leave it searchable, any other errno (no right to enter, name too long) does
    // not. lstat, so a link at the name is not followed.
    const std::string first = CsvExportPlan::PagePathFor(chosenPath, 1);
    struct stat firstEntry;
    if (::lstat(first.c_str(), &firstEntry) != 0 && errno != ENOENT && errno != ENOTDIR) {
        problem.Set(CsvExportProblem::Step::kLookUp, Native(first), errno);
        return false;
    }
    return true;
}

bool CsvSeries::PutRightAndLookUp(CsvExportProblem& problem)
{
    // Cleared first, so that a failure leaves no earlier result and the notice stays empty when no
    // stopped export is found.
    earlier.clear();
    folders.clear();
    recoveryNotice.clear();
    // Said before anything is done there.
    if (!FolderSearchable(problem)) {
        return false;
    }
    CsvInterruptedExport stopped;
    // May rename and remove files, so the look-up comes after it.
    if (!stopped.PutRight(chosenPath, problem)) {
        return false;
    }
    recoveryNotice = stopped.GetNotice();
    return LookUp(problem);
}

bool CsvSeries::LookUp(CsvExportProblem& problem)
{
    earlier.clear();
    folders.clear();
    if (!FolderSearchable(problem)) {
        return false;
    }
    // A gap below kStorePages is passed over; from kStorePages on, the first absent name or folder
    // ends the search. With kStorePages 3 and files at pages 1, 2 and 5: page 3 is absent and 3 >=
    // 3, so the loop stops and page 5 is never seen.
    for (int number = 1; number <= CsvExportPlan::kMaxPageNumber; ++number) {
        const std::string path = CsvExportPlan::PagePathFor(chosenPath, number);
        struct stat entry;
        if (::lstat(path.c_str(), &entry) != 0) {
            // ENOTDIR: the folder itself is missing or a file; the first
            // page's write says so.
            if (errno != ENOENT && errno != ENOTDIR) {
                problem.Set(CsvExportProblem::Step::kLookUp, Native(path), errno);
                // Both lists are emptied so that a failed look-up never reports a partial result.
                earlier.clear();
                folders.clear();
                return false;
            }
            if (number >= kStorePages) {
                break;
            }
            continue;
        }
        // lstat reports a link to a folder as a link, so such a link counts as an earlier page and
        // not as a folder.
        if (S_ISDIR(entry.st_mode)) {
            // Folders are kept by number, in rising order, for LeavesRoomFor and FoundAsIn.
            folders.push_back(number);
            if (number >= kStorePages) {
                break;
            }
            continue;
        }
        CsvPage page;
        page.number = number;
        page.page = path;
        page.hasEarlier = true;
        // The page name stands as its own name until UseOwnNames finds the folder's spelling.
        page.own = path;
        page.earlierMark = CsvFileMark::From(entry);
        earlier.push_back(page);
    }
    UseOwnNames();
    return true;
}

void CsvSeries::UseOwnNames()
{
    if (earlier.empty()) {
        return;
    }
    // The folder is read once for all pages; with nothing found there is nothing to rename, and
    // the read is skipped.
    const std::string folder = FileNames::FolderOf(chosenPath);
    std::vector<FolderEntries::Entry> entries;
    int unread = 0;
    if (!FolderEntries::ReadFolder(folder, entries, unread)) {
        return;  // entered, not listed: the names asked for are all there is
    }
    for (CsvPage& page : earlier) {
        // OwnPathFor chooses from the folder's list, so on a file system that ignores case the
        // page takes the list's spelling.
        page.own = CsvExportPlan::OwnPathFor(page.page, entries);
    }
}

bool CsvSeries::LeavesRoomFor(int pages, CsvExportProblem& problem) const
{
    // Folders are in rising order, so the lowest page in the way is the one reported. With folders
    // {2, 5} and 3 pages, page 2 fails with EISDIR; with 1 page nothing fails.
    for (int page : folders) {
        if (page <= pages) {
            problem.Set(CsvExportProblem::Step::kFolderNamed, Native(CsvExportPlan::PagePathFor(chosenPath, page)),
                        EISDIR);
            return false;
        }
    }
    return true;
}

bool CsvSeries::FoundAsIn(const CsvSeries& other) const
{
    // The two results are compared page by page: the counts and folder numbers, then each page's
    // number, own name and mark. The page name needs no separate check once the number matches.
    if (earlier.size() != other.earlier.size() || folders != other.folders) {
        return false;
    }
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        if (earlier[i].number != other.earlier[i].number || earlier[i].own != other.earlier[i].own ||
            earlier[i].earlierMark != other.earlier[i].earlierMark) {
            return false;
        }
    }
    return true;
}
