// Every slider and caption of the front panels gets room enough on GTK with
// the panels alone (the main window: tests/app/MainWindowLayoutTest.cpp).
// Real windows: runs under Xvfb.
#include "PanelFixture.h"
#include "panel/Vertical.h"
#include "support/LayoutChecks.h"

#include <wx/sizer.h>

namespace {

using namespace LayoutChecks;

class PanelLayoutAloneTest : public PanelFixture {
protected:
    // Lays the panel out in the frame at the panel's minimum size and shows it.
    void ShowAlone(wxWindow* panel) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 0);
        frame->SetSizer(sizer);
        sizer->SetSizeHints(frame);
        frame->Show();
        Toolkit::ProcessPending();
    }
};

TEST_F(PanelLayoutAloneTest, TimePanel) {
    auto* part = new TimePart(frame, state, settings);
    part->SetOwner(&owner);
    ShowAlone(part);
    for (const NamedSlider& s : SlidersOf(part))
        ExpectUsableSlider(s);
    const std::set<wxString> seen = ExpectReadableCaptions(CaptionHoldersOf(part));
    ExpectCaptionsSeen(seen, {"TRIGGER", "SOURCE", "SLOPE", "HORIZONTAL", "POSITION", "DELAYED\nSWEEP"});
}

TEST_F(PanelLayoutAloneTest, ChannelPanelWithItsLongName) {
    auto* part = new InputPart(frame, state, settings);
    part->SetChannelName("Channel 2");
    ShowAlone(part);
    for (const NamedSlider& s : SlidersOf(part))
        ExpectUsableSlider(s);
    ExpectCaptionsSeen(ExpectReadableCaptions({part}), {"Channel 2"});
}

TEST_F(PanelLayoutAloneTest, VerticalPanel) {
    auto* vertical = new Vertical(frame, state, settings);
    ShowAlone(vertical);
    ExpectCaptionsSeen(ExpectReadableCaptions({vertical}), {"VERTICAL", "CH.1", "CH.2"});
    for (wxButton* button : {vertical->GetXyButton(), vertical->GetInvButton(1), vertical->GetOnButton(1)})
        EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << button->GetLabel();
}

}  // namespace
