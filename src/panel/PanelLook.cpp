#include "panel/PanelLook.h"

#include "app/QuorvelApp.h"
#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/fontenum.h>
#include <wx/window.h>

namespace PanelLook {

CommonVariables& Settings() { return wxGetApp().GetSettings(); }

wxFont CourierFont(int pointSize, bool bold) {
    wxFontInfo info(pointSize);
    info.Family(wxFONTFAMILY_SWISS).Bold(bold);
    static const bool hasCourier = wxFontEnumerator::IsValidFacename("Courier New");
    if (hasCourier)
        info.FaceName("Courier New");
    return wxFont(info);
}

void SetButtonSelected(wxButton* button, bool selected) {
    CommonVariables& settings = Settings();
    button->SetBackgroundColour(selected ? settings.GetSelectedButtonColour() : settings.GetButtonColour());
    button->Refresh(true);
}

void GrowToContent(wxWindow* window) {
    wxSize size = window->GetMinSize();
    size.IncTo(window->GetBestSize());
    window->SetMinSize(size);
}

}  // namespace PanelLook
