#pragma once
// Where each file of one export is while its pages take the place of an
// earlier export's (CsvPage: each new page in its own file, under its page
// name, or removed; each earlier page under the name the folder held it by,
// aside, or gone), the record while it stays, and what else the message is
// to tell: files under the export's own names that it did not make (left as
// they are), files of others in the way of a page going back, a folder sync that failed, a record that could not say the
// switch was undone. CsvSeriesSwitch moves the files and keeps this up to
// date, and the message for the user is made from it, so that the message
// says what the folder holds. Paths are native. GUI thread.
#include "export/CsvPage.h"

#include <string>
#include <vector>

class CsvSeriesFiles {
public:
    using NewAt = CsvPage::NewAt;
    using EarlierAt = CsvPage::EarlierAt;

    // By number.
    std::vector<CsvPage> pages;
    // The record's path while it stays on the disk after the export (the
    // next export of that name settles what it says); empty once removed.
    std::string keptRecord;
    // The record could not be removed for this reason (0: it was, or stays
    // on purpose).
    int recordError = 0;
    // Files under this export's names that are not the files it made or
    // counted (their marks differ): never touched, and told.
    std::vector<std::string> strangers;
    // Files not of this export under a name an earlier page was to go back
    // to: never touched; the message names them as what keeps the folder
    // from being put right, and what the user can do.
    std::vector<std::string> blockers;
    // The errno of a folder sync that failed; 0 when none did.
    int unsyncedFolder = 0;
    // The record could not be marked undone (errno), and still says the
    // switch may go on: the next export of that name finishes it.
    int nextExportFinishes = 0;

    std::vector<const CsvPage*> NewPagesAt(NewAt at) const;
    std::vector<const CsvPage*> EarlierPagesAt(EarlierAt at) const;
    bool AnyNewAt(NewAt at) const { return !NewPagesAt(at).empty(); }
    bool AnyEarlierAt(EarlierAt at) const { return !EarlierPagesAt(at).empty(); }
    std::size_t NewPageCount() const;
    std::size_t EarlierPageCount() const;
    // Every new page is whole somewhere: in its file or under its name.
    bool EveryNewPageThere() const;
    // The first new page, and the first earlier page; null for none.
    const CsvPage* FirstNew() const;
    const CsvPage* FirstEarlier() const;
    // The number of the new page that path holds (by its mark); 0 for none.
    int NewPageUnder(const std::string& path) const;
};
