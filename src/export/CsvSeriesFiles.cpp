/*
 * Queries over the pages of one export, each a single scan of pages in number order. Counts and
 * the Any tests are built on the filtered lists, and the first-page lookups and NewPageUnder
 * return the first match.
 */
#include "export/CsvSeriesFiles.h"

namespace {

// Returns pointers into pages: they are valid only while that vector is not resized.
template <class Test>
std::vector<const CsvPage*> PagesWhere(const std::vector<CsvPage>& pages, Test test)
{
    std::vector<const CsvPage*> found;
    for (const CsvPage& page : pages) {
        if (test(page)) {
            found.push_back(&page);
        }
    }
    return found;
}

}  // namespace

std::vector<const CsvPage*> CsvSeriesFiles::NewPagesAt(NewAt at) const
{
    return PagesWhere(pages, [at](const CsvPage& page) { return page.hasNew && page.newAt == at; });
}

std::vector<const CsvPage*> CsvSeriesFiles::EarlierPagesAt(EarlierAt at) const
{
    return PagesWhere(pages, [at](const CsvPage& page) { return page.hasEarlier && page.earlierAt == at; });
}

std::size_t CsvSeriesFiles::NewPageCount() const
{
    return PagesWhere(pages, [](const CsvPage& page) { return page.hasNew; }).size();
}

std::size_t CsvSeriesFiles::EarlierPageCount() const
{
    return PagesWhere(pages, [](const CsvPage& page) { return page.hasEarlier; }).size();
}

bool CsvSeriesFiles::EveryNewPageThere() const
{
    for (const CsvPage& page : pages) {
        // A new page whose newAt is anything else, kMissing for one, makes this false; pages with
        // no new page are not looked at.
        if (page.hasNew && page.newAt != NewAt::kFile && page.newAt != NewAt::kPage && page.newAt != NewAt::kBoth) {
            return false;
        }
    }
    return true;
}

const CsvPage* CsvSeriesFiles::FirstNew() const
{
    for (const CsvPage& page : pages) {
        if (page.hasNew) {
            return &page;
        }
    }
    return nullptr;
}

const CsvPage* CsvSeriesFiles::FirstEarlier() const
{
    for (const CsvPage& page : pages) {
        if (page.hasEarlier) {
            return &page;
        }
    }
    return nullptr;
}

int CsvSeriesFiles::NewPageUnder(const std::string& path) const
{
    for (const CsvPage& page : pages) {
        // Only a new page placed under a page name can hold path, and the mark decides. 0 means
        // none because page numbers start at 1.
        if (page.hasNew && (page.newAt == NewAt::kPage || page.newAt == NewAt::kBoth) && page.newMark.IsAt(path)) {
            return page.number;
        }
    }
    return 0;
}
