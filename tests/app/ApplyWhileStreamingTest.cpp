// The configuration editor's "保存して終了" and the display settings' write-back
// copy onto the live settings while the box streams: the collector, the
// handler, the serial reader and the drawing thread keep reading them. Meant
// for ThreadSanitizer as much as for the plain run.
#include "DialogWithBox.h"

#include "config/ConfigSet.h"
#include "config/DispSet.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

class ApplyWhileStreamingTest : public DialogWithBox {};

TEST_F(ApplyWhileStreamingTest, EditorAndDisplaySettingsApplyWhileTheBoxStreams)
{
    ScratchFolder files;  // the default settings file goes here
    CurrentFolder here(files.path);
    OpenPort();
    box.SetBaudRate(460800);  // runs that last while the settings change
    Click(dialog->GetRealtimeButton());
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));

    const int switchesBefore = box.CountFrames(SimulatedBox::kRangeSwitch);
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        {
            ConfigSet editor(dialog.get(), *dialog);
            wxCommandEvent click;
            if (round % 2 == 0) {
                editor.OnV1Default(click);
            } else {
                editor.OnV2Default(click);
            }
            editor.GetWorkingCopy().GetDispControl().HoldOff = 0;
            editor.OnSaveChanges(click);
            EXPECT_EQ(editor.GetReturnCode(), ConfigSet::kResultSaved);
        }
        DispSet::EditLiveDisplay(dialog.get(), *dialog, [](wxDialog&) { return DispSet::kResultOk; });
        TestApp::ProcessPending();
    }
    EXPECT_TRUE(wxFileExists("Quorvelix.ini"));

    // Acquisition goes on under the new settings: the next start carries the
    // new control bytes (V2 sets range and coupling from the PC).
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kRangeSwitch, std::chrono::seconds(10), switchesBefore + 1));
    const int startsSoFar = box.CountFrames(SimulatedBox::kStartSampling);
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, std::chrono::seconds(10), startsSoFar + 1));
    Click(dialog->GetHistoryButton());
    EXPECT_TRUE(box.WaitUntilIdle(std::chrono::seconds(10)));
}

}  // namespace
