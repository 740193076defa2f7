#include "config/EditorLook.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/intl.h>
#include <wx/window.h>

#include <algorithm>

namespace EditorLook {

wxString Text(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

wxFont ArialFont(int pointSize) {
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).FaceName("Arial"));
}

wxFont SwissFont(int pointSize) { return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS)); }

void SetHeadingFont(wxStaticText* label, const wxFont& font) {
    label->SetFont(font);
    wxSize size = label->GetBestSize();
    // GTK rounds a label's measured width up by a pixel.
    size.IncTo(label->GetTextExtent(label->GetLabel()) + wxSize(1, 0));
    label->SetMinSize(size);
}

void KeepDesignedWidth(wxWindow* window, const wxSize& designed) {
    window->SetMinSize(wxSize(std::max(designed.x, window->GetBestSize().x), wxDefaultCoord));
}

void SelectOrNone(wxChoice* choice, int index) {
    const bool known = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(known ? index : wxNOT_FOUND);
}

void ShowValidity(wxWindow* entry, bool valid, const wxColour& normal) {
    entry->SetBackgroundColour(valid ? normal : *wxRED);
    entry->Refresh();
}

}  // namespace EditorLook
