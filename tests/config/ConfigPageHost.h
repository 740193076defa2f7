#pragma once
// Common ground of the page tests of this folder: the toolkit with a fresh
// live settings object, a working copy made from it as the editor makes one,
// a shown frame to host the page under test, and the user's gestures on the
// standard controls.
#include "StoredKeys.h"
#include "settings/CommonVariables.h"
#include "support/Gestures.h"
#include "support/ScratchFolder.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

class ConfigPageHost : public ::testing::Test {
protected:
    ConfigPageHost() : frame(new wxFrame(nullptr, wxID_ANY, "config page test")) { work.Assign(Live()); }
    ~ConfigPageHost() override {
        frame->Destroy();
        TestApp::ProcessPending();
    }

    // About what a page gets inside the editor on a 1280 x 800 screen (the
    // buttons, the tabs and the margins take some 200 pixels).
    static constexpr int kSmallPageHeight = 600;

    CommonVariables& Live() { return app->GetSettings(); }

    // Lays the page out in the frame and shows it, so paints happen.
    void Host(wxWindow* page) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        TestApp::ProcessPending();
    }

    TestAppScope app{TestApp::Mode::Gui};
    CommonVariables work;
    wxFrame* frame;
    ScratchFolder scratch;
};
