// Every slider and caption of the front panels gets room enough on GTK:
// sliders at least the toolkit's minimum thickness (thinner ones are not drawn
// at all), captions at least their text in their own font. Checked in the
// real main window and with the panels alone. Real windows: runs under Xvfb.
#include "PanelFixture.h"
#include "app/QuorvelDialog.h"
#include "panel/Delayed.h"
#include "panel/Horizont.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"
#include "panel/Vertical.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kMinThickness = 10;
constexpr int kMinTravel = 60;
// The main window must fit a 1400 x 1000 screen.
const wxSize kScreenLimit(1400, 1000);

struct NamedSlider {
    const char* name;
    wxSlider* slider;
};

std::vector<NamedSlider> SlidersOf(TimePart* part) {
    return {{"trigger level", part->GetTrigger()->GetLevelSlider()},
            {"delay", part->GetDelayed()->GetDelaySlider()},
            {"horizontal position", part->GetHorizont()->GetPositionSlider()}};
}

std::vector<NamedSlider> SlidersOf(InputPart* part) {
    return {{"register position", part->GetRegPositionSlider()},
            {"display position", part->GetDisplayPositionSlider()},
            {"variable gain", part->GetRange()->GetGainSlider()}};
}

std::vector<wxWindow*> CaptionHoldersOf(TimePart* part) {
    return {part->GetTrigger(), part->GetHorizont(), part->GetDelayed(), part->GetTimebaseA(), part->GetTimebaseB()};
}

void CollectCaptions(wxWindow* window, std::vector<wxStaticText*>& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            out.push_back(text);
        CollectCaptions(child, out);
    }
}

std::string Describe(wxWindow* w) {
    const wxRect r = w->GetRect();
    return wxString::Format("'%s' at (%d,%d) %dx%d in a %dx%d parent", w->GetLabel(), r.x, r.y, r.width, r.height,
                            w->GetParent()->GetClientSize().x, w->GetParent()->GetClientSize().y)
        .utf8_string();
}

void ExpectInsideParent(wxWindow* w, const std::string& what) {
    const wxRect r = w->GetRect();
    const wxSize parent = w->GetParent()->GetClientSize();
    EXPECT_GE(r.x, 0) << what;
    EXPECT_GE(r.y, 0) << what;
    EXPECT_LE(r.GetRight(), parent.x - 1) << what;
    EXPECT_LE(r.GetBottom(), parent.y - 1) << what;
}

void ExpectUsableSlider(const NamedSlider& s) {
    wxSlider* slider = s.slider;
    const std::string what = std::string(s.name) + " slider " + Describe(slider);
    ASSERT_TRUE(slider->IsShownOnScreen()) << what;
    const wxSize size = slider->GetSize();
    const wxSize gtkMinimum = slider->GetBestSize();
    const bool vertical = slider->HasFlag(wxSL_VERTICAL);
    const int thickness = vertical ? size.x : size.y;
    const int travel = vertical ? size.y : size.x;
    EXPECT_GT(thickness, kMinThickness) << what;
    EXPECT_GE(travel, kMinTravel) << what;
    EXPECT_GE(thickness, vertical ? gtkMinimum.x : gtkMinimum.y) << what;
    ExpectInsideParent(slider, what);
    // Every ancestor up to the top window must be shown at its full size too,
    // or the slider is clipped away.
    for (wxWindow* w = slider; !w->IsTopLevel(); w = w->GetParent())
        ExpectInsideParent(w, what + " (ancestor " + Describe(w) + ")");
}

std::set<wxString> ExpectReadableCaptions(const std::vector<wxWindow*>& holders) {
    std::set<wxString> seen;
    for (wxWindow* holder : holders) {
        std::vector<wxStaticText*> captions;
        CollectCaptions(holder, captions);
        for (wxStaticText* caption : captions) {
            const std::string what = "caption " + Describe(caption);
            seen.insert(caption->GetLabel());
            const wxSize size = caption->GetSize();
            const wxSize best = caption->GetBestSize();
            const wxSize text = caption->GetTextExtent(caption->GetLabel());
            EXPECT_GE(size.x, best.x) << what;
            EXPECT_GE(size.y, best.y) << what;
            EXPECT_GE(size.x, text.x) << what;
            EXPECT_GE(size.y, text.y) << what;
            ExpectInsideParent(caption, what);
        }
    }
    return seen;
}

void ExpectCaptionsSeen(const std::set<wxString>& seen, std::initializer_list<const char*> expected) {
    for (const char* label : expected)
        EXPECT_EQ(1u, seen.count(wxString::FromUTF8(label))) << label;
}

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

class PanelLayoutAloneTest : public PanelFixture {
protected:
    // Lays the panel out in the frame at the panel's minimum size and shows it.
    void ShowAlone(wxWindow* panel) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 0);
        frame->SetSizer(sizer);
        sizer->SetSizeHints(frame);
        frame->Show();
        TestApp::ProcessPending();
    }
};

TEST_F(PanelLayoutAloneTest, TimePanel) {
    auto* part = new TimePart(frame, state);
    part->SetOwner(&owner);
    ShowAlone(part);
    for (const NamedSlider& s : SlidersOf(part))
        ExpectUsableSlider(s);
    const std::set<wxString> seen = ExpectReadableCaptions(CaptionHoldersOf(part));
    ExpectCaptionsSeen(seen, {"TRIGGER", "SOURCE", "SLOPE", "HORIZONTAL", "POSITION", "DELAYED\nSWEEP"});
}

TEST_F(PanelLayoutAloneTest, ChannelPanelWithItsLongName) {
    auto* part = new InputPart(frame, state);
    part->SetChannelName("Channel 2");
    ShowAlone(part);
    for (const NamedSlider& s : SlidersOf(part))
        ExpectUsableSlider(s);
    ExpectCaptionsSeen(ExpectReadableCaptions({part}), {"Channel 2"});
}

TEST_F(PanelLayoutAloneTest, VerticalPanel) {
    auto* vertical = new Vertical(frame, state);
    ShowAlone(vertical);
    ExpectCaptionsSeen(ExpectReadableCaptions({vertical}), {"VERTICAL", "CH.1", "CH.2"});
    for (wxButton* button : {vertical->GetXyButton(), vertical->GetInvButton(1), vertical->GetOnButton(1)})
        EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << button->GetLabel();
}

}  // namespace
