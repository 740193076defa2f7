#include "app/CsvSeries.h"

#include "app/CsvExporter.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <map>

namespace {

// More digits than any page number of a store can take.
constexpr size_t kMaxPageDigits = 9;

}  // namespace

CsvSeries::CsvSeries(const wxString& chosenPath) : chosen(chosenPath) {}

std::vector<wxString> CsvSeries::ExistingPages() const {
    wxLogNull quiet;  // a folder that cannot be listed holds no page we could replace
    const wxString folder = chosen.GetPath().empty() ? wxString(".") : chosen.GetPath();
    wxDir dir(folder);
    if (!dir.IsOpened())
        return {};
    const wxString prefix = chosen.GetName() + "_";
    std::map<long, wxString> pages;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        if (!name.StartsWith(prefix))
            continue;
        const wxString digits = name.Mid(prefix.length()).BeforeFirst('.');
        long page = 0;
        if (digits.empty() || digits.length() > kMaxPageDigits || !digits.IsNumber() || !digits.ToLong(&page) ||
            page < 1)
            continue;
        // Exactly the name the export gives that page (no "_0001", no other extension).
        const wxString path = wxFileName(chosen.GetPath(), name).GetFullPath();
        if (CsvExporter::PageFileName(chosen, static_cast<int>(page)) == path)
            pages[page] = path;
    }
    std::vector<wxString> paths;
    for (const auto& page : pages)
        paths.push_back(page.second);
    return paths;
}

bool CsvSeries::RemoveExisting(wxString* failedPath) const {
    wxLogNull quiet;  // the caller tells the user
    for (const wxString& path : ExistingPages()) {
        if (!wxRemoveFile(path)) {
            if (failedPath != nullptr)
                *failedPath = path;
            return false;
        }
    }
    return true;
}
