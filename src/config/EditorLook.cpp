/*
 * Holds the editor's shared look helpers. They cover translated texts, Swiss fonts, heading labels
 * resized for their font, minimum widths that never fall below a control's own need, red and
 * normal entry backgrounds, and two small box-sizer layouts.
 */
#include "config/EditorLook.h"

#include "panel/PanelLook.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

namespace EditorLook {

// The source is decoded as UTF-8 before the lookup; a text with no translation comes back
// unchanged.
wxString Text(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

wxFont ArialFont(int pointSize, bool bold) {
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold(bold));
}

wxFont SwissFont(int pointSize, bool bold) {
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

void SetHeadingFont(wxStaticText* label, const wxFont& font) {
    label->SetFont(font);
    PanelLook::FitCaption(label);
}

void KeepDesignedWidth(wxWindow* window, const wxSize& designed) {
    // Takes the larger width: designed 80 with a best width of 96 gives 96. wxDefaultCoord leaves
    // the height to the toolkit.
    window->SetMinSize(wxSize(std::max(designed.x, window->GetBestSize().x), wxDefaultCoord));
}

void KeepDesignedWidth(wxTextCtrl* entry, int designedWidth, const wxString& widestText) {
    // GetSizeFromTextSize adds the entry's own borders and padding to the pixel width of the
    // widest text.
    const int needed = entry->GetSizeFromTextSize(entry->GetTextExtent(widestText).x).x;
    entry->SetMinSize(wxSize(std::max(designedWidth, needed), wxDefaultCoord));
}

void ShowValidity(wxWindow* entry, bool valid, const wxColour& normal) {
    entry->SetBackgroundColour(valid ? normal : *wxRED);
    // Repaints at once, so the new colour shows without waiting for another change.
    entry->Refresh();
}

wxBoxSizer* LabelledLine(wxWindow* label, wxWindow* control, int labelProportion, int controlProportion,
                         int controlBorder) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    // The label always gets kLineBorder, while the control's margin is the caller's choice.
    line->Add(label, labelProportion, wxALL | wxALIGN_CENTER_VERTICAL, kLineBorder);
    line->Add(control, controlProportion, wxALL | wxALIGN_CENTER_VERTICAL, controlBorder);
    return line;
}

wxBoxSizer* StackedPair(wxWindow* upper, wxWindow* lower, int border) {
    auto* pair = new wxBoxSizer(wxVERTICAL);
    pair->Add(upper, 0, wxALL, border);
    pair->Add(lower, 0, wxALL, border);
    return pair;
}

}  // namespace EditorLook
