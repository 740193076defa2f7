#include "config/FieldBinding.h"

#include <wx/bookctrl.h>
#include <wx/window.h>

bool FieldBinding::IsShownAndEnabledOnItsPage(const wxWindow* control) {
    for (const wxWindow* window = control; window != nullptr && !window->IsTopLevel(); window = window->GetParent()) {
        if (wxDynamicCast(window->GetParent(), wxBookCtrlBase) != nullptr)
            break;
        if (!window->IsShown() || !window->IsThisEnabled())
            return false;
    }
    return true;
}
