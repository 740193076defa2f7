#pragma once
// The user's gestures on the editor's controls, as the toolkit reports them:
// a click, a pick from a choice, a text typed into an entry (one change
// event), an item picked from a combo box's list. Real windows: Xvfb.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

inline void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

inline void Pick(wxChoice* choice, int item) {
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    event.SetString(choice->GetString(item));
    choice->ProcessWindowEvent(event);
}

// The text as the user leaves it, and the one change event it raises.
template <typename Entry>
void Type(Entry* entry, const wxString& text) {
    entry->ChangeValue(text);
    wxCommandEvent event(wxEVT_TEXT, entry->GetId());
    event.SetEventObject(entry);
    event.SetString(text);
    entry->ProcessWindowEvent(event);
}

inline void PressEnter(wxTextCtrl* entry) {
    wxCommandEvent event(wxEVT_TEXT_ENTER, entry->GetId());
    event.SetEventObject(entry);
    event.SetString(entry->GetValue());
    entry->ProcessWindowEvent(event);
}

inline void PickItem(wxComboBox* combo, const wxString& item) {
    const int index = combo->FindString(item);
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    event.SetString(item);
    combo->ProcessWindowEvent(event);
}

inline void Spin(wxSpinButton* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPIN, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(spin->GetValue());
    spin->ProcessWindowEvent(event);
}
