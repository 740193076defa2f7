#pragma once
// Where each file of one export is while its pages take the place of an
// earlier export's: each new page in its own file (named after the page with
// ".new-<id>"), under its page name, or removed; each earlier page under the
// name the folder held it by, aside (".earlier-<id>"), or gone; and why the
// last step for a file failed. CsvSeriesSwitch moves the files and keeps
// this up to date, and the message for the user is made from it, so that
// the message says what the folder holds. Paths are native. GUI thread.
#include <string>
#include <vector>

class CsvSeriesFiles {
public:
    enum class NewAt {
        kFile,     // in its own file
        kPage,     // under its page name
        kRemoved,  // its file removed (after a failure)
        kMissing,  // none of these: not made yet, or lost
    };
    enum class EarlierAt {
        kOwn,    // under the name the folder held it by
        kAside,  // under its aside name
        kGone,   // removed (after the switch), or gone before it was moved
    };

    struct NewPage {
        int number = 0;
        std::string file;
        std::string page;
        NewAt at = NewAt::kFile;
        int error = 0;  // errno of the last step that failed for it
    };
    struct EarlierPage {
        std::string own;
        std::string aside;
        EarlierAt at = EarlierAt::kOwn;
        int error = 0;
        // The new page (number) that still holds its own name, so that it
        // could not go back; 0 for none.
        int heldBy = 0;
    };

    std::vector<NewPage> newPages;
    std::vector<EarlierPage> earlierPages;
    // The record's path while it stays on the disk after the export (the
    // next export of that name settles what it says); empty once removed.
    std::string keptRecord;
    // The record could not be removed for this reason (0: it was, or stays
    // on purpose).
    int recordError = 0;

    std::vector<const NewPage*> NewPagesAt(NewAt at) const;
    std::vector<const EarlierPage*> EarlierPagesAt(EarlierAt at) const;
    bool AnyNewAt(NewAt at) const { return !NewPagesAt(at).empty(); }
    bool AnyEarlierAt(EarlierAt at) const { return !EarlierPagesAt(at).empty(); }
    // The number of the new page under its page name whose file path names
    // (a look-up of both); 0 for none.
    int NewPageUnder(const std::string& path) const;
};
