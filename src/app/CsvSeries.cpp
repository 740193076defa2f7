/*
 * Scans the page names of the chosen path from page 1 upward with lstat, keeping existing
 * non-folder entries as earlier page paths and folder entries as page numbers. Any lookup error
 * other than a missing name clears both lists and is reported. LeavesRoomFor refuses an export
 * whose pages would reach such a folder.
 */
#include "app/CsvSeries.h"

#include "app/CsvExportProblem.h"
#include "app/CsvExporter.h"
#include "store/ChannelControl.h"

#include <cerrno>
#include <sys/stat.h>

const int CsvSeries::kStorePages = CsvExporter::PagesFor(ChannelControl::kCapacity);

CsvSeries::CsvSeries(const wxString& chosenPath) : chosen(chosenPath) {}

bool CsvSeries::LookUp(CsvExportProblem& problem)
{
    earlier.clear();
    folders.clear();
    // Missing names below page kStorePages are skipped; from it on, the first missing name or
    // folder ends the scan, while files keep it going.
    for (int page = 1;; ++page) {
        const wxString path = CsvExporter::PageFileName(chosen, page);
        struct stat entry;
        if (::lstat(path.fn_str(), &entry) != 0) {
            // ENOTDIR: the folder itself is missing or a file; the first
            // page's write says so.
            if (errno != ENOENT && errno != ENOTDIR) {
                problem.Set(CsvExportProblem::Step::kLookUp, path, errno);
                earlier.clear();
                folders.clear();
                return false;
            }
            if (page >= kStorePages) {
                return true;
            }
            continue;
        }
        if (S_ISDIR(entry.st_mode)) {
            folders.push_back(page);
            if (page >= kStorePages) {
                return true;
            }
        } else {
            earlier.push_back(path);
        }
    }
}

bool CsvSeries::LeavesRoomFor(int pages, CsvExportProblem& problem) const
{
    for (int page : folders) {
        // E.g. a folder at page 2 blocks a three-page export but not a one-page one.
        if (page <= pages) {
            problem.Set(CsvExportProblem::Step::kFolderNamed, CsvExporter::PageFileName(chosen, page), EISDIR);
            return false;
        }
    }
    return true;
}
