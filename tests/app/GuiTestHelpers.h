#pragma once
// Small helpers for the window tests of this folder: clicks and ticks as the
// user makes them, and the text lines of a log control.
#include "support/TextLines.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/string.h>

#include <vector>

inline void Click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

inline void Tick(wxCheckBox* box, bool ticked)
{
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

