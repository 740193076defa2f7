// Every slider and caption of the front panels gets room enough on GTK in the
// real main window, and the window fits the screen. Runs under Xvfb.
#include "app/QuorvelDialog.h"
#include "panel/Vertical.h"
#include "support/LayoutChecks.h"
#include "support/TestApp.h"

namespace {

using namespace LayoutChecks;

// The main window must fit a 1400 x 1000 screen.
const wxSize kScreenLimit(1400, 1000);

TEST(PanelLayoutInMainWindow, SlidersAndCaptionsGetTheirRoomAndTheWindowFitsTheScreen) {
    TestAppScope app{TestApp::Mode::Gui};
    QuorvelDialog dialog(nullptr, wxID_ANY);
    dialog.Show();
    TestApp::ProcessPending();

    EXPECT_LE(dialog.GetSize().x, kScreenLimit.x);
    EXPECT_LE(dialog.GetSize().y, kScreenLimit.y);

    std::vector<NamedSlider> sliders = SlidersOf(dialog.GetTimePart());
    std::vector<wxWindow*> holders = CaptionHoldersOf(dialog.GetTimePart());
    holders.push_back(dialog.GetVertical());
    for (int channel = 0; channel < 2; ++channel) {
        for (const NamedSlider& s : SlidersOf(dialog.GetChannelPanel(channel)))
            sliders.push_back(s);
        holders.push_back(dialog.GetChannelPanel(channel));
    }
    for (const NamedSlider& s : sliders)
        ExpectUsableSlider(s);
    const std::set<wxString> seen = ExpectReadableCaptions(holders);
    ExpectCaptionsSeen(seen, {"VERTICAL", "CH.1", "CH.2", "Channel 1", "Channel 2", "TRIGGER", "SOURCE", "SLOPE",
                              "HORIZONTAL", "POSITION", "DELAYED\nSWEEP", "TIMEBASE A", "TIMEBASE B"});
}

}  // namespace
