#pragma once
// The user's gestures on the toolkit's standard controls, as the toolkit
// reports them: the control takes the value, then the one event the gesture
// raises goes to its handlers. Real windows (Xvfb); GUI thread.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

// A click on a push button (or any control that raises the button event).
inline void Click(wxWindow* button) {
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

inline void Tick(wxCheckBox* box, bool ticked) {
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

// A click on a check box flips it.
inline void Toggle(wxCheckBox* box) { Tick(box, !box->GetValue()); }

// The text as the user leaves it, and the one change event it raises.
template <typename Entry>
void Type(Entry* entry, const wxString& text) {
    entry->ChangeValue(text);
    wxCommandEvent event(wxEVT_TEXT, entry->GetId());
    event.SetEventObject(entry);
    event.SetString(text);
    entry->ProcessWindowEvent(event);
}

// A source text in UTF-8 (a narrow literal would not convert in the C locale).
template <typename Entry>
void Type(Entry* entry, const char* utf8) {
    Type(entry, wxString::FromUTF8(utf8));
}

// A paste over the characters from..to (-1, -1: all) as the toolkit makes
// it: the selection goes, the text goes in where it was, and the entry
// reports the change.
inline void PasteOver(wxTextCtrl* entry, long from, long to, const wxString& text) {
    entry->SetSelection(from, to);
    entry->WriteText(text);
}

inline void PressEnter(wxTextCtrl* entry) {
    wxCommandEvent event(wxEVT_TEXT_ENTER, entry->GetId());
    event.SetEventObject(entry);
    event.SetString(entry->GetValue());
    entry->ProcessWindowEvent(event);
}

// An item picked from a combo box's list.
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

inline void Turn(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(spin->GetValue());
    spin->ProcessWindowEvent(event);
}

// The control of that identifier inside parent, of that class.
template <typename T>
T* Find(wxWindow* parent, wxWindowID id) {
    T* control = wxDynamicCast(parent->FindWindow(id), T);
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

inline bool IsRed(wxWindow* window) { return window->GetBackgroundColour() == *wxRED; }
