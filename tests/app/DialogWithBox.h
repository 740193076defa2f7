#pragma once
// The real main window with the simulated acquisition box behind a COM3
// symlink in a folder of the test's own, the port opened through the
// collector and the box initialised, as the port dialog leaves them. Also the
// user's gestures on the front panel: clicks, slider moves, ticks, knob and
// dial requests. Real windows: runs under Xvfb.
#include "app/QuorvelDialog.h"

#include "GuiTestHelpers.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "settings/CommonVariables.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/slider.h>

#include <algorithm>
#include <chrono>
#include <memory>

class DialogWithBox : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kFrameWait{3000};

    DialogWithBox()
    {
        box.LinkAs(scratch.path, "COM3");
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        dialog->Show();
        TestApp::ProcessPending();
    }
    ~DialogWithBox() override
    {
        dialog.reset();  // the collector's threads end before the box goes
        TestApp::ProcessPending();
    }

    CommonVariables& Settings() { return app->GetSettings(); }
    DataCollector& Collector() { return *dialog->GetDataCollector(); }

    // Opens the port and re-initialises the box as "OPEN" of the port
    // dialog does; returns once the collector is idle again.
    void OpenPort()
    {
        ASSERT_TRUE(Collector().OpenPort("\\\\.\\" + folder + "/COM3", 460800));
        Collector().Reset(true);
        ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, kFrameWait));
        // The PC sets ranges and coupling: the configuration reply is followed
        // by a range switch at once.
        ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kRangeSwitch, kFrameWait));
        ASSERT_TRUE(TestApp::WaitFor([&] { return Collector().GetStatus() == Idle; }));
        box.ClearRecord();
    }

    // Waits until the drawing thread has finished a drawing posted after this
    // call began and the GUI thread has shown it; returns its pixels.
    wxImage NextDrawing(unsigned since)
    {
        Scope* scope = dialog->GetScope();
        EXPECT_TRUE(TestApp::WaitFor([&] { return scope->GetDrawCount() > since; }));
        // Requests posted close together merge: let the last one finish.
        unsigned count = scope->GetDrawCount();
        while (TestApp::WaitFor([&] { return scope->GetDrawCount() > count; }, 60)) {
            count = scope->GetDrawCount();
        }
        TestApp::ProcessPending();
        return scope->GetShownFrame().ConvertToImage();
    }

    static bool SamePixels(const wxImage& a, const wxImage& b)
    {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) {
            return false;
        }
        const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
        return std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
    }

    static void MoveSlider(wxSlider* slider, int value, wxEventType type = wxEVT_SCROLL_CHANGED)
    {
        slider->SetValue(value);
        wxScrollEvent event(type, slider->GetId(), slider->GetValue(),
                            slider->HasFlag(wxSL_VERTICAL) ? wxVERTICAL : wxHORIZONTAL);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
    }

    TestAppScope app{TestApp::Mode::Gui};
    ScratchFolder scratch;
    const wxString folder = wxString::FromUTF8(scratch.path);
    SimulatedBox box;
    std::unique_ptr<QuorvelDialog> dialog;
};
