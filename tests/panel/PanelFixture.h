#pragma once
// Common ground of the panel window tests: the toolkit, a settings object of
// the test's own ("V2 default"), a hidden frame to hold the panel under test,
// its PanelState (display mode HISTORY) and a recording owner.
#include "RecordingOwner.h"
#include "settings/CommonVariables.h"
#include "store/PanelState.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/slider.h>

class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() : frame(new wxFrame(nullptr, wxID_ANY, "panel test")) {
        state.displayMode = DisplayMode::kHistory;
    }
    ~PanelFixture() override {
        frame->Destroy();
        Toolkit::ProcessPending();
    }

    CommonVariables& Settings() { return settings; }
    bool IsSelected(wxButton* button) {
        return button->GetBackgroundColour() == Settings().GetSelectedButtonColour();
    }
    // Moves a slider the way the user does: value, then the scroll event.
    static void MoveSlider(wxSlider* slider, int value, wxEventType type) {
        slider->SetValue(value);
        wxScrollEvent event(type, slider->GetId(), slider->GetValue(), slider->GetWindowStyle() & wxSL_VERTICAL
                                                                           ? wxVERTICAL
                                                                           : wxHORIZONTAL);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void Mouse(wxWindow* window, wxEventType type, int x, int y, int rotation = 0) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetId(window->GetId());
        event.m_x = x;
        event.m_y = y;
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        window->GetEventHandler()->ProcessEvent(event);
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};
    CommonVariables settings;
    wxFrame* frame;
    PanelState state;
    RecordingOwner owner;
};
