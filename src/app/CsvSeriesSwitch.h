#pragma once
// Puts a new export's pages, each whole and on the disk in its temporary
// file, in the place of an earlier export's pages, so that the folder holds
// either the earlier export as it was or the new one alone. The earlier
// pages first move aside under names of their own, which fails exactly where
// replacing or removing them would (another user's page in a folder with the
// sticky bit); the new pages then take their names, never replacing a file
// that came meanwhile; the folder is synced; the earlier pages go last. A
// failure before that moves everything back. GUI thread (the export's
// writing thread).
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class CsvExportProblem;
class CsvPageFile;

class CsvSeriesSwitch {
public:
    explicit CsvSeriesSwitch(const std::vector<wxString>& earlierPages);

    // True when the new pages stand under their names and the earlier pages
    // are gone. Otherwise the problem says why: either everything is as it
    // was (the new pages' temporary files are left to their owners to
    // remove), or the new export is in place and some earlier pages remain
    // (IsInPlace()).
    bool Run(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem);
    bool IsInPlace() const { return inPlace; }

private:
    struct Aside {
        wxString page;
        std::string nativePage;
        std::string now;
    };

    bool MoveAside(const wxString& page, CsvExportProblem& problem);
    // Places pages in order; false with the problem set at the first that
    // cannot take its name.
    bool Place(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem);
    // Removes the pages placed so far and moves the earlier pages back.
    void Undo(std::vector<std::unique_ptr<CsvPageFile>>& pages, CsvExportProblem& problem);
    void RemoveEarlier(CsvExportProblem& problem);

    const std::vector<wxString> earlier;
    std::vector<Aside> aside;
    std::size_t placed = 0;
    bool inPlace = false;
};
