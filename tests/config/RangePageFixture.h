#pragma once
// Common ground of the range page tests: the toolkit with fresh live
// settings, an editor-like working copy, a frame to hold the page under test,
// and the user's gestures (choose an item, click a box, type a text), each
// delivered as the toolkit delivers it.
#include "settings/CommonVariables.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class RangePageFixture : public ::testing::Test {
protected:
    RangePageFixture() : frame(new wxFrame(nullptr, wxID_ANY, "range page test")) {
        working.Assign(Live());
    }
    ~RangePageFixture() override {
        frame->Destroy();
        TestApp::ProcessPending();
    }

    CommonVariables& Live() { return app->GetSettings(); }

    // Puts page into the frame, lays it out and shows it.
    void Host(wxWindow* page) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Fit();
        frame->Show();
        TestApp::ProcessPending();
    }

    template <typename T>
    static T* Find(wxWindow* parent, wxWindowID id) {
        T* control = wxDynamicCast(parent->FindWindow(id), T);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    static void Choose(wxChoice* choice, int item) {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->ProcessWindowEvent(event);
    }
    static void Click(wxCheckBox* box, bool checked) {
        box->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(checked ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    static void ClickButton(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // As typing does: the text changes and the change event follows.
    static void Type(wxTextCtrl* entry, const char* text) {
        entry->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent event(wxEVT_TEXT, entry->GetId());
        event.SetEventObject(entry);
        event.SetString(entry->GetValue());
        entry->ProcessWindowEvent(event);
    }
    static bool IsRed(wxWindow* window) { return window->GetBackgroundColour() == *wxRED; }

    TestAppScope app{TestApp::Mode::Gui};
    wxFrame* frame;
    CommonVariables working;  // stands for the editor's working copy
};
