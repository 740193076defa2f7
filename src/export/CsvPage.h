#pragma once
// One page number of one export: the names of the files it has under that
// number, made once by CsvExportPlan from the chosen name and the export's
// id; what tells each of those files from another put under its name later
// (CsvFileMark); where each is now; and whether its new page's file is the
// only copy of its data (CsvPageRemoval removes no page's only copy). The new page goes from its own file
// to the page's name; the earlier page found under the number, from the name
// the folder held it by to its aside name and then away. The record, the
// writer, the switch, the recovery and the messages all use this one model.
// Paths are native. GUI thread (the export's).
#include "export/CsvFileMark.h"

#include <string>

struct CsvPage {
    enum class NewAt {
        kMissing,  // not made yet, or lost
        kFile,     // in its own file
        kPage,     // under the page's name
        kBoth,     // under both (a stop between the link and the unlink of a move)
        kRemoved,  // its file removed (after a failure)
    };
    enum class EarlierAt {
        kOwn,    // under the name the folder held it by
        kAside,  // under its aside name
        kBoth,   // under both (a stop between the link and the unlink of a move)
        kGone,   // removed, or no longer under either name
    };

    int number = 0;
    // The page's name as this export writes it, whether it writes a page
    // under the number or not.
    std::string page;

    // This export writes a page under the number.
    bool hasNew = false;
    // Its file until it takes the page's name: "<page>.new-<id>".
    std::string newFile;
    // Taken once the page is whole and on the disk.
    CsvFileMark newMark;
    NewAt newAt = NewAt::kMissing;
    int newError = 0;  // errno of the last step that failed for it
    // This process wrote the file, from the samples it still holds: the
    // file is not the only copy of its data. Set where the file is made
    // (the writer's own pages); never for the pages of a record read back.
    bool newHeld = false;
    // Where the file goes just before it is removed.
    std::string newGoing;

    // An earlier page was found under the number.
    bool hasEarlier = false;
    // Its name as the folder holds it (DATA_001.CSV for data_001.csv where
    // the file system ignores case).
    std::string own;
    // "<own>.earlier-<id>": where it waits while the new pages take the names.
    std::string aside;
    // As the look-up found it.
    CsvFileMark earlierMark;
    EarlierAt earlierAt = EarlierAt::kOwn;
    int earlierError = 0;
    // Where the file goes just before it is removed.
    std::string earlierGoing;
    // The new page that still holds its own name, so that it could not go
    // back; 0 for none.
    int heldBy = 0;
    // A file not of this export holds its own name, so that it could not go
    // back.
    bool ownTaken = false;
};
