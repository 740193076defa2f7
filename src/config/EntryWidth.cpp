/*
 * Sets an entry's minimum width to the larger of its designed width and the width its widest text
 * needs.
 */
#include "config/EntryWidth.h"

#include <wx/textctrl.h>

#include <algorithm>

namespace EntryWidth {

void Fit(wxTextCtrl* entry, int designedWidth, const wxString& widestText) {
    const int needed = entry->GetSizeFromTextSize(entry->GetTextExtent(widestText).x).x;
    entry->SetMinSize(wxSize(std::max(designedWidth, needed), -1));
}

}  // namespace EntryWidth
