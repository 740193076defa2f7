#pragma once
// The range pages' tests on the folder's common page host, with the few more
// gestures they need: find a control inside a page or row, click a button,
// type into an entry, tell a red entry.
#include "ConfigPageHost.h"

#include <wx/textctrl.h>

#include <sstream>
#include <string>
#include <vector>

class RangePageFixture : public ConfigPageHost {
protected:
    template <typename T>
    static T* Find(wxWindow* parent, wxWindowID id) {
        T* control = wxDynamicCast(parent->FindWindow(id), T);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    static void ClickButton(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // As typing does: the text changes and the change event follows.
    static void Type(wxTextCtrl* entry, const char* text) {
        entry->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent event(wxEVT_TEXT, entry->GetId());
        event.SetEventObject(entry);
        event.SetString(entry->GetValue());
        entry->GetEventHandler()->ProcessEvent(event);
    }
    static bool IsRed(wxWindow* window) { return window->GetBackgroundColour() == *wxRED; }

    // Every group of a saved settings file whose name starts with prefix:
    // its name with the prefix cut off, then its lines, in file order.
    static std::vector<std::string> GroupsUnder(const std::string& text, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[') {
                inside = line.rfind("[" + prefix, 0) == 0;
                if (inside)
                    lines.push_back(line.substr(prefix.size() + 1));
            } else if (inside) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};
