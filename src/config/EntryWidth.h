#pragma once
// The range pages' entries keep their designed width unless the widest text
// they show needs more room with this platform's fonts and entry padding.
// GUI thread.
#include <wx/string.h>

class wxTextCtrl;

namespace EntryWidth {

// Minimum width := the larger of designedWidth and what widestText needs;
// the height stays the platform's own.
void Fit(wxTextCtrl* entry, int designedWidth, const wxString& widestText);

}  // namespace EntryWidth
