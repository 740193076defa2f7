#pragma once
// What kept a CSV export from standing whole under its names, told as the
// user reads it: the step that failed, the page or file concerned, the
// system's reason, and what became of the earlier export of that name.
#include <wx/string.h>

#include <cstddef>
#include <vector>

class CsvExportProblem {
public:
    enum class Step {
        kNone,
        kLookUp,       // a page's name could not be looked up: nothing written
        kFolderNamed,  // a folder bears a page's name: nothing written
        kWrite,        // a new page could not be written: no new page left
        kMoveAside,    // an earlier page could not be replaced or removed: undone
        kPlace,        // a new page could not take its name: undone
        kRemove,       // the new export is in place, earlier pages stayed
    };

    // An earlier page that stays under another name than its own.
    struct Renamed {
        wxString page;
        wxString now;
    };

    // The step, the page or file it concerns and the errno.
    void Set(Step failed, const wxString& path, int code);
    // Which page of how many (kWrite).
    void SetPage(int number, int count);
    // The earlier pages, kept as they were unless the step is kRemove.
    void SetEarlier(const std::vector<wxString>& pages);
    // Earlier pages left under other names than their own, and why.
    void SetRenamed(const std::vector<Renamed>& pages, int code);

    bool IsSet() const { return step != Step::kNone; }
    Step GetStep() const { return step; }
    // The message, in Japanese, with the system's reason.
    wxString Text() const;

    // strerror's words for an errno.
    static wxString Reason(int code);

private:
    wxString Kept() const;
    static wxString List(const std::vector<Renamed>& pages);

    Step step = Step::kNone;
    wxString path;
    int error = 0;
    int page = 0;
    int pages = 0;
    std::size_t earlierCount = 0;
    wxString earlierFirst;
    std::vector<Renamed> renamed;
    int renamedError = 0;
};
