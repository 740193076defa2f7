#include "export/CsvSeriesFiles.h"

std::vector<const CsvPage*> CsvSeriesFiles::NewPagesAt(NewAt at) const
{
    std::vector<const CsvPage*> found;
    for (const CsvPage& page : pages) {
        if (page.hasNew && page.newAt == at) {
            found.push_back(&page);
        }
    }
    return found;
}

std::vector<const CsvPage*> CsvSeriesFiles::EarlierPagesAt(EarlierAt at) const
{
    std::vector<const CsvPage*> found;
    for (const CsvPage& page : pages) {
        if (page.hasEarlier && page.earlierAt == at) {
            found.push_back(&page);
        }
    }
    return found;
}

std::size_t CsvSeriesFiles::NewPageCount() const
{
    std::size_t count = 0;
    for (const CsvPage& page : pages) {
        count += page.hasNew ? 1 : 0;
    }
    return count;
}

std::size_t CsvSeriesFiles::EarlierPageCount() const
{
    std::size_t count = 0;
    for (const CsvPage& page : pages) {
        count += page.hasEarlier ? 1 : 0;
    }
    return count;
}

bool CsvSeriesFiles::EveryNewPageThere() const
{
    for (const CsvPage& page : pages) {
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
        if (page.hasNew && (page.newAt == NewAt::kPage || page.newAt == NewAt::kBoth) && page.newMark.IsAt(path)) {
            return page.number;
        }
    }
    return 0;
}
