#include "export/CsvSeriesFiles.h"

#include <sys/stat.h>

namespace {

template <class Page, class At>
std::vector<const Page*> PagesAt(const std::vector<Page>& pages, At at)
{
    std::vector<const Page*> found;
    for (const Page& page : pages) {
        if (page.at == at) {
            found.push_back(&page);
        }
    }
    return found;
}

}  // namespace

std::vector<const CsvSeriesFiles::NewPage*> CsvSeriesFiles::NewPagesAt(NewAt at) const
{
    return PagesAt(newPages, at);
}

std::vector<const CsvSeriesFiles::EarlierPage*> CsvSeriesFiles::EarlierPagesAt(EarlierAt at) const
{
    return PagesAt(earlierPages, at);
}

int CsvSeriesFiles::NewPageUnder(const std::string& path) const
{
    struct stat held;
    if (::lstat(path.c_str(), &held) != 0) {
        return 0;
    }
    for (const NewPage* page : NewPagesAt(NewAt::kPage)) {
        struct stat placed;
        if (::lstat(page->page.c_str(), &placed) == 0 && placed.st_dev == held.st_dev && placed.st_ino == held.st_ino) {
            return page->number;
        }
    }
    return 0;
}
