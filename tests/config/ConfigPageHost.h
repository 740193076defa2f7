#pragma once
// Common ground of the page tests of this folder: the toolkit with a fresh
// live settings object, a working copy made from it as the editor makes one,
// a shown frame to host the page under test, and the user's gestures on the
// standard controls.
#include "settings/CommonVariables.h"
#include "support/Gestures.h"
#include "support/ScratchFolder.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

class ConfigPageHost : public ::testing::Test {
protected:
    ConfigPageHost() : frame(new wxFrame(nullptr, wxID_ANY, "config page test")) { work.Assign(Live()); }
    ~ConfigPageHost() override {
        frame->Destroy();
        TestApp::ProcessPending();
    }

    CommonVariables& Live() { return app->GetSettings(); }

    // Lays the page out in the frame and shows it, so paints happen.
    void Host(wxWindow* page) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        TestApp::ProcessPending();
    }

    // The "key=value" lines of one group of a saved settings file, in file order.
    static std::vector<std::string> GroupLines(const std::string& text, const std::string& group) {
        std::vector<std::string> lines;
        bool inGroup = false;
        std::string::size_type start = 0;
        while (start < text.size()) {
            std::string::size_type end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                inGroup = line == "[" + group + "]";
            else if (inGroup && !line.empty())
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    TestAppScope app{TestApp::Mode::Gui};
    CommonVariables work;
    wxFrame* frame;
    ScratchFolder scratch;
};
