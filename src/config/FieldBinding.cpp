/*
 * Defines the event that tells a focused control it was left, and the check that a control is in
 * the user's reach.
 */
#include "config/FieldBinding.h"

#include <wx/bookctrl.h>
#include <wx/window.h>

wxDEFINE_EVENT(EVT_CONTROL_LEFT, wxCommandEvent);

void FieldBinding::LeaveFocusedControl(wxWindow* window) {
    wxWindow* focused = wxWindow::FindFocus();
    // Does nothing when the focus lies outside window.
    if (focused == nullptr || (focused != window && !window->IsDescendant(focused)))
        return;
    wxCommandEvent left(EVT_CONTROL_LEFT, focused->GetId());
    left.SetEventObject(focused);
    // For the control alone, as the loss of the focus is.
    left.StopPropagation();
    focused->HandleWindowEvent(left);
}

bool FieldBinding::IsShownAndEnabledOnItsPage(const wxWindow* control) {
    for (const wxWindow* window = control; window != nullptr && !window->IsTopLevel(); window = window->GetParent()) {
        // Stops below the notebook page, because the notebook hides the pages that are not turned
        // to.
        if (dynamic_cast<const wxBookCtrlBase*>(window->GetParent()) != nullptr)
            break;
        if (!window->IsShown() || !window->IsThisEnabled())
            return false;
    }
    return true;
}
