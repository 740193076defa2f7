// The display settings dialog on a copy of the live display record: "OK",
// "CANCEL" and the close box, the knobs and the redraw that follow, and the
// box's buffer size reported while the dialog was open.
#include "support/Gestures.h"
#include "RecordingHost.h"

#include "config/ConfigBuffSetPanel.h"
#include "config/ConfigDispPanel.h"
#include "config/DispSet.h"
#include "config/ScreenFit.h"
#include "support/ModalRun.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The host calls an applied dialog must make, in this order: first the two knobs are derived
// again, then the redraw is asked for.
const std::vector<std::string> kKnobsAndRedraw = {"UpdateSamplePeriods", "RequestEraseRedraw"};

class DispSetTest : public ::testing::Test {
protected:
    // Starting values that differ from what Edit types, so each test can tell an applied edit from
    // an untouched field.
    DispSetTest() {
        live().dispControl.HoldOff = 20;
        live().dispControl.NumSamplesPerDiv = 3;
    }

    // The record the dialog copies when it opens and writes back when its edits are applied.
    CommonVariables& live() { return host.live; }

    // Opens the dialog as the main window's button does, runs actions inside
    // its modal loop, and returns the dialog's result.
    int Run(const std::function<void(DispSet&)>& actions) {
        // EditLiveDisplay is handed the way to show the dialog; here that runs the test's actions
        // inside the dialog's modal loop, and whatever RunModal returns becomes the result.
        return DispSet::EditLiveDisplay(nullptr, host, [&actions](wxDialog& shown) {
            auto& dialog = dynamic_cast<DispSet&>(shown);
            return RunModal(dialog, [&] { actions(dialog); });
        });
    }

    // Changes three fields across the page and its buffer-size panel: hold-off 77,
    // samples-per-division item 5 and low buffer size 5040.
    static void Edit(DispSet& dialog) {
        ConfigDispPanel* page = dialog.GetPage();
        Type(page->GetHoldOffEntry(), "77");
        Pick(page->GetSamplesPerDivChoice(), 5);
        Type(page->GetBuffSetPanel()->GetLowBuffSizeEntry(), "5040");
    }

    TestAppScope app{TestApp::Mode::Gui};
    RecordingHost host;
};

TEST_F(DispSetTest, OkMakesTheEditsLiveAndRederivesBothKnobs) {
    const int result = Run([](DispSet& dialog) {
        Edit(dialog);
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(result, DispSet::kResultOk);
    EXPECT_EQ(live().dispControl.HoldOff.load(), 77);
    EXPECT_EQ(live().dispControl.NumSamplesPerDiv.load(), 5);
    EXPECT_EQ(live().dispControl.LowBuffSize.load(), 5040);
    EXPECT_EQ(host.calls, kKnobsAndRedraw);
}

TEST_F(DispSetTest, CancelDropsTheEdits) {
    const int result = Run([this](DispSet& dialog) {
        Edit(dialog);
        EXPECT_EQ(live().dispControl.HoldOff.load(), 20);  // the dialog edits its copy
        Click(dialog.GetCancelButton());
    });
    EXPECT_EQ(result, DispSet::kResultCancel);
    EXPECT_EQ(live().dispControl.HoldOff.load(), 20);
    EXPECT_EQ(live().dispControl.NumSamplesPerDiv.load(), 3);
    // A cancelled dialog makes no host calls at all: no knobs are derived and no redraw is asked
    // for.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(DispSetTest, TheCloseBoxAppliesAsOkDoes) {
    const int result = Run([](DispSet& dialog) {
        Edit(dialog);
        dialog.Close();
    });
    // The result is wxID_CANCEL, yet the edits are applied and the host is called just as "OK"
    // would do.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(live().dispControl.HoldOff.load(), 77);
    EXPECT_EQ(live().dispControl.NumSamplesPerDiv.load(), 5);
    EXPECT_EQ(host.calls, kKnobsAndRedraw);
}

// Typing "201" after "55" passes "20" on the way: neither "OK" nor the close
// box may make that live while the entry shows the refused text.
TEST_F(DispSetTest, ARefusedTextHoldsOkAndTheCloseBoxBackAndNamesItsEntry) {
    // Collects the text of every message the dialog would show the user, in place of showing it.
    std::vector<wxString> messages;
    const int result = Run([&messages, this](DispSet& dialog) {
        dialog.SetMessageFunction([&messages](const wxString& text, const wxString&) { messages.push_back(text); });
        wxTextCtrl* holdOff = dialog.GetPage()->GetHoldOffEntry();
        Type(holdOff, "55");
        // Each text arrives as one change event, so "20" passes on the way before "201" is
        // refused.
        for (const char* typed : {"2", "20", "201"})
            Type(holdOff, typed);
        // Both tries are held back while "201" is shown: each adds one message, the dialog stays
        // modal and the host hears nothing.
        Click(dialog.GetOkButton());
        dialog.Close();
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_TRUE(host.calls.empty());
        // Once the entry holds an accepted text again, "OK" goes through and 150 becomes live.
        Type(holdOff, "150");
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(result, DispSet::kResultOk);
    EXPECT_EQ(live().dispControl.HoldOff.load(), 150);
    // One message for "OK" and one for the close box; each must contain the phrase that names the
    // hold-off entry.
    ASSERT_EQ(messages.size(), 2u);
    for (const wxString& message : messages)
        EXPECT_NE(message.find(wxString::FromUTF8("「ホールドオフ時間」の値は使えません")), wxString::npos) << message;
}

TEST_F(DispSetTest, OkWithoutChangesStillRederivesAndRedraws) {
    // A field the dialog has no edit for keeps its live value through an "OK" with no edits.
    live().dispControl.GridX = 48;
    EXPECT_EQ(Run([](DispSet& dialog) { Click(dialog.GetOkButton()); }), DispSet::kResultOk);
    EXPECT_EQ(live().dispControl.GridX.load(), 48);
    EXPECT_EQ(live().dispControl.HoldOff.load(), 20);
    EXPECT_EQ(host.calls, kKnobsAndRedraw);
}

TEST_F(DispSetTest, TheSpeedBoundIsShownButCannotChange) {
    // Bound 500 must show as item 2 and as the text "500", while the choice stays disabled and the
    // value is left as it was.
    live().dispControl.HighLowSpeedBound = 500;
    Run([](DispSet& dialog) {
        ConfigBuffSetPanel* sizes = dialog.GetPage()->GetBuffSetPanel();
        EXPECT_FALSE(sizes->GetSpeedBoundChoice()->IsEnabled());
        EXPECT_EQ(sizes->GetSpeedBoundChoice()->GetSelection(), 2);
        EXPECT_EQ(sizes->GetHighBoundText()->GetValue(), "500");
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(live().dispControl.HighLowSpeedBound.load(), 500);
}

TEST_F(DispSetTest, EachOpeningStartsFromTheLiveRecord) {
    Run([](DispSet& dialog) {
        Edit(dialog);
        Click(dialog.GetCancelButton());
    });
    // The second opening shows hold-off "20" and item 3 from the live record, not the 77 and 5
    // that were cancelled.
    Run([](DispSet& dialog) {
        EXPECT_EQ(dialog.GetPage()->GetHoldOffEntry()->GetValue(), "20");
        EXPECT_EQ(dialog.GetPage()->GetSamplesPerDivChoice()->GetSelection(), 3);
        Click(dialog.GetCancelButton());
    });
}

TEST_F(DispSetTest, ABufferSizeTheBoxReportsMeanwhileIsNotUndone) {
    // The old size that the dialog's copy holds when it opens.
    live().dispControl.HighXySize = 5040;
    Run([this](DispSet& dialog) {
        // A configuration reply while the dialog is open.
        live().deviceConf.BufferSize = 3840;
        live().deviceConf.Reported = true;
        // The reply updates the live record, not the dialog's copy; "OK" must not write the copy's
        // 5040 back over the three high sizes now at 3840.
        live().dispControl.ApplyDeviceBufferSize(3840);
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(live().dispControl.HighBuffSize.load(), 3840);
    EXPECT_EQ(live().dispControl.HighSingleSize.load(), 3840);
    EXPECT_EQ(live().dispControl.HighXySize.load(), 3840);
}

// "OK" sits above "Cancel", and both sit above the page. The dialog has a close box but no resize
// border, lies within the screen's client area and gives the page at least its best width.
TEST_F(DispSetTest, LaysOutHeadingAndButtonsAboveThePageOnTheScreen) {
    Run([](DispSet& dialog) {
        EXPECT_LT(dialog.GetOkButton()->GetPosition().y, dialog.GetCancelButton()->GetPosition().y);
        EXPECT_LT(dialog.GetCancelButton()->GetRect().GetBottom(), dialog.GetPage()->GetPosition().y);
        EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
        EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(ScreenFit::ClientArea(&dialog).Contains(dialog.GetScreenRect()));
        EXPECT_GE(dialog.GetPage()->GetSize().x, dialog.GetPage()->GetBestSize().x);
        Click(dialog.GetCancelButton());
    });
}

}  // namespace
