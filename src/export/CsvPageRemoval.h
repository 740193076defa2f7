#pragma once
// The one removal of an export's page files, and the rule it keeps whoever
// asks (the switch's finish, its undo, a stopped export given up; the export
// itself or the next export of that name): no page's only copy goes. A new
// page's own file goes only where the same data is whole under the page's
// name (its mark there), where this process wrote it from the samples it
// still holds (CsvPage::newHeld), or where its export never said it was
// whole (no mark: the beginning of a page of an export stopped before
// "begun"); an earlier page's aside file only where every new page is whole
// under its name; a second name (a move by link and unlink stopped between
// the two) only while the file keeps its other. Each file is moved aside
// under its going name and looked at there before it goes (CheckedRemoval),
// so that a file put under its name meanwhile stays. A file the rule keeps
// stays where it is; one that is not the file made or counted stays too,
// named among files' strangers; a removal that fails is said in the page.
// GUI thread (the export's).
#include "export/CsvSeriesFiles.h"
#include "platform/CheckedRemoval.h"

#include <functional>
#include <string>
#include <vector>

class CsvPageRemoval {
public:
    explicit CsvPageRemoval(CsvSeriesFiles& files);

    // Each new page's own file (NewAt::kFile) that the rule lets go: removed
    // (kRemoved); one it keeps stays (kFile). True when any went.
    bool NewFiles();
    // Each earlier page's aside file (EarlierAt::kAside) that the rule lets
    // go: removed (kGone); where a new page is not whole under its name,
    // every one stays. True when any went.
    bool EarlierFiles();
    // Drops extra, another name of the file kept names, moved aside under
    // going first; the errno, 0 when it went (EEXIST: not a name of that
    // file).
    int SecondName(const std::string& extra, const std::string& kept, const std::string& going);

    // The first removal that failed: its path and errno (0: none).
    const std::string& FailedPath() const { return failedPath; }
    int FailedError() const { return failedError; }
    // After EarlierFiles kept them: the page name that does not hold its
    // new page whole.
    const std::string& NewPageNotWhole() const { return notWhole; }

private:
    // A page's file on its way out: the page's name for it (where it stays
    // aside, its going name), its going name, the page's errno for it, and
    // what the page says once the file is no longer its own (removed, or
    // found to be another file).
    struct PageFile {
        std::string& path;
        const std::string& going;
        int& error;
        std::function<void(bool removed)> settled;
    };
    // Removes each file of going (requests in the same order) and says in
    // its page where it is; true when any went.
    bool RemoveAll(const std::vector<PageFile>& going, const std::vector<CheckedRemoval::Request>& requests);
    void Failed(const std::string& path, int error);
    // The first new page not whole under its name; empty for none.
    std::string FirstNewPageNotWhole() const;

    CsvSeriesFiles& files;
    std::string failedPath;
    int failedError = 0;
    std::string notWhole;
};
