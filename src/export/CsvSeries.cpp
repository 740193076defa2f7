#include "export/CsvSeries.h"

#include "export/CsvExportProblem.h"
#include "export/CsvExporter.h"
#include "export/CsvInterruptedExport.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
#include "store/ChannelControl.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

const int CsvSeries::kStorePages = CsvExporter::PagesFor(ChannelControl::kCapacity);

CsvSeries::CsvSeries(const wxString& chosenPath) : chosen(chosenPath) {}

bool CsvSeries::LookUp(CsvExportProblem& problem)
{
    earlier.clear();
    folders.clear();
    recoveryNotice.clear();
    // A folder that cannot be searched is said of the first page's name,
    // before anything is done there.
    const wxString first = CsvExporter::PageFileName(chosen, 1);
    struct stat firstEntry;
    if (::lstat(first.fn_str(), &firstEntry) != 0 && errno != ENOENT && errno != ENOTDIR) {
        problem.Set(CsvExportProblem::Step::kLookUp, first, errno);
        return false;
    }
    CsvInterruptedExport stopped;
    if (!stopped.PutRight(std::string(chosen.GetFullPath().fn_str()), problem)) {
        return false;
    }
    recoveryNotice = stopped.GetNotice();

    std::vector<ino_t> inodes;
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
                break;
            }
            continue;
        }
        if (S_ISDIR(entry.st_mode)) {
            folders.push_back(page);
            if (page >= kStorePages) {
                break;
            }
        } else {
            earlier.push_back(EarlierPage{page, path});
            inodes.push_back(entry.st_ino);
        }
    }
    UseOwnNames(inodes);
    return true;
}

void CsvSeries::UseOwnNames(const std::vector<ino_t>& inodes)
{
    if (earlier.empty()) {
        return;
    }
    const std::string folder = FileNames::FolderOf(std::string(earlier.front().path.fn_str()));
    std::vector<FolderEntries::Entry> entries;
    int unread = 0;
    if (!FolderEntries::ReadFolder(folder, entries, unread)) {
        return;  // entered, not listed: the names asked for are all there is
    }
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        const std::string asked(earlier[i].path.fn_str());
        const std::string own = FolderEntries::OwnName(FileNames::NameOf(asked), inodes[i], entries);
        earlier[i].path = wxString(FileNames::InFolder(folder, own).c_str(), *wxConvFileName);
    }
}

bool CsvSeries::LeavesRoomFor(int pages, CsvExportProblem& problem) const
{
    for (int page : folders) {
        if (page <= pages) {
            problem.Set(CsvExportProblem::Step::kFolderNamed, CsvExporter::PageFileName(chosen, page), EISDIR);
            return false;
        }
    }
    return true;
}
