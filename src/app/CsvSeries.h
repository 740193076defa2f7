#pragma once
// The page files that an export to one chosen name writes: <base>_NNN beside
// it, with the chosen extension when there is one, NNN the page number as the
// export spells it (CsvExporter::PageFileName: three digits, more from page
// 1000 on). Finds the pages an earlier export left there and removes them, so
// that a folder never mixes two exports. GUI thread.
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

class CsvSeries {
public:
    explicit CsvSeries(const wxString& chosenPath);

    // The page files there now, by page number.
    std::vector<wxString> ExistingPages() const;
    // Removes them all; false at the first that cannot be removed (failedPath
    // names it; the pages before it are gone).
    bool RemoveExisting(wxString* failedPath) const;

private:
    wxFileName chosen;
};
