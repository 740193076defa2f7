/*
 * Answers whether any new page, or any earlier page, is recorded with the given `at` value, by a
 * linear scan of its list.
 */
#include "app/CsvSeriesFiles.h"

bool CsvSeriesFiles::AnyNewAt(NewAt at) const
{
    for (const NewPage& page : newPages) {
        if (page.at == at) {
            return true;
        }
    }
    return false;
}

bool CsvSeriesFiles::AnyEarlierAt(EarlierAt at) const
{
    for (const EarlierPage& page : earlierPages) {
        if (page.at == at) {
            return true;
        }
    }
    return false;
}
