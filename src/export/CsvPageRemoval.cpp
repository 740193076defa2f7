#include "export/CsvPageRemoval.h"

#include "platform/CheckedRemoval.h"
#include "platform/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using NewAt = CsvPage::NewAt;
using EarlierAt = CsvPage::EarlierAt;
using Outcome = CheckedRemoval::Outcome;

namespace {

// The new page's file as its export made it: by its mark once whole;
// before that, which no record tells, a plain file of this user's with no
// other name, under a name only this export makes.
CheckedRemoval::IsIt NewFileMade(const CsvPage& page)
{
    const CsvFileMark mark = page.newMark;
    return [mark](const struct stat& aside) {
        if (mark.Known()) {
            return mark.Matches(aside);
        }
        return S_ISREG(aside.st_mode) && aside.st_uid == ::geteuid() && aside.st_nlink == 1;
    };
}

// Whether removing the new page's own file takes no page's only copy: this
// process holds its samples, its export never said it was whole (the
// beginning of a page), or the same data is whole under the page's name.
bool NewFileMayGo(const CsvPage& page)
{
    return page.newHeld || !page.newMark.Known() || page.newMark.IsAt(page.page);
}

}  // namespace

CsvPageRemoval::CsvPageRemoval(CsvSeriesFiles& files) : files(files) {}

void CsvPageRemoval::Failed(const std::string& path, int error)
{
    if (failedError == 0) {
        failedPath = path;
        failedError = error;
    }
}

std::string CsvPageRemoval::FirstNewPageNotWhole() const
{
    for (const CsvPage& page : files.pages) {
        if (page.hasNew && !page.newMark.IsAt(page.page)) {
            return page.page;
        }
    }
    return std::string();
}

bool CsvPageRemoval::NewFiles()
{
    std::vector<PageFile> going;
    std::vector<CheckedRemoval::Request> requests;
    for (CsvPage& page : files.pages) {
        if (page.hasNew && page.newAt == NewAt::kFile && NewFileMayGo(page)) {
            going.push_back(PageFile{page.newFile, page.newGoing, page.newError, [&page](bool removed) {
                                         page.newAt = removed ? NewAt::kRemoved : NewAt::kMissing;
                                     }});
            requests.push_back(CheckedRemoval::Request{page.newFile, page.newGoing, NewFileMade(page)});
        }
    }
    return RemoveAll(going, requests);
}

bool CsvPageRemoval::EarlierFiles()
{
    std::vector<PageFile> going;
    std::vector<CheckedRemoval::Request> requests;
    for (CsvPage& page : files.pages) {
        if (page.hasEarlier && page.earlierAt == EarlierAt::kAside) {
            const CsvFileMark mark = page.earlierMark;
            going.push_back(PageFile{page.aside, page.earlierGoing, page.earlierError,
                                     [&page](bool) { page.earlierAt = EarlierAt::kGone; }});
            requests.push_back(CheckedRemoval::Request{
                page.aside, page.earlierGoing, [mark](const struct stat& aside) { return mark.Matches(aside); }});
        }
    }
    if (going.empty()) {
        return false;
    }
    notWhole = FirstNewPageNotWhole();
    if (!notWhole.empty()) {
        return false;
    }
    return RemoveAll(going, requests);
}

bool CsvPageRemoval::RemoveAll(const std::vector<PageFile>& going, const std::vector<CheckedRemoval::Request>& requests)
{
    const std::vector<CheckedRemoval::Result> results = CheckedRemoval::RemoveEach(requests);
    bool removed = false;
    for (std::size_t i = 0; i < going.size(); ++i) {
        const PageFile& file = going[i];
        const CheckedRemoval::Result& result = results[i];
        switch (result.outcome) {
        case Outcome::kRemoved:
        case Outcome::kAbsent:
            file.settled(true);
            removed = true;
            break;
        case Outcome::kNotIt:
            files.strangers.push_back(file.path);  // put under the name since
            file.settled(false);
            break;
        case Outcome::kNotItAside:
            // Another file, now aside, and a third that took its name.
            files.strangers.push_back(file.going);
            files.strangers.push_back(file.path);
            file.settled(false);
            break;
        case Outcome::kKeptAside:
            file.path = file.going;  // named where it is
            [[fallthrough]];
        case Outcome::kStayed:
        case Outcome::kKept:
            file.error = result.error;
            Failed(file.path, result.error);
            break;
        }
    }
    return removed;
}

int CsvPageRemoval::SecondName(const std::string& extra, const std::string& kept, const std::string& going)
{
    const CheckedRemoval::Result result = CheckedRemoval::Remove(extra, going, [kept](const struct stat& aside) {
        struct stat other;
        return ::lstat(kept.c_str(), &other) == 0 &&
               FileIdentity::Same(FileIdentity::Facts::Of(other), FileIdentity::Facts::Of(aside),
                                  FileIdentity::Match::kInode);
    });
    switch (result.outcome) {
    case Outcome::kRemoved:
    case Outcome::kAbsent:
        return 0;
    case Outcome::kNotIt:
        return EEXIST;
    case Outcome::kNotItAside:
        files.strangers.push_back(going);
        return EEXIST;
    case Outcome::kStayed:
    case Outcome::kKept:
    case Outcome::kKeptAside:
        break;
    }
    return result.error;
}
