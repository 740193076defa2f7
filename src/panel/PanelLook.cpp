#include "panel/PanelLook.h"

#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace PanelLook {

namespace {
constexpr int kCaptionSlack = 1;
}

wxFont CourierFont(int pointSize, bool bold, wxFontStyle style) {
    // fontconfig maps the face to its metric stand-in (Liberation Mono); the
    // teletype family is the fallback where neither is installed.
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New").Bold(bold).Style(style));
}

void SetButtonSelected(wxButton* button, bool selected, const CommonVariables& settings) {
    button->SetBackgroundColour(selected ? settings.Colours[CommonVariables::kSelectedButtonColour]
                                         : settings.GetButtonColour());
    button->Refresh(true);
}

wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size) {
    auto* button = new wxButton(parent, id, label, wxDefaultPosition, size, wxBU_EXACTFIT);
    GrowToContent(button);
    return button;
}

void GrowToContent(wxWindow* window) {
    wxSize size = window->GetMinSize();
    size.IncTo(window->GetBestSize());
    window->SetMinSize(size);
}

void FitCaption(wxStaticText* caption) {
    GrowToContent(caption);
    wxSize size = caption->GetMinSize();
    // GTK rounds a label's measured width up by a pixel.
    size.IncTo(caption->GetTextExtent(caption->GetLabel()) + wxSize(kCaptionSlack, 0));
    caption->SetMinSize(size);
}

}  // namespace PanelLook
