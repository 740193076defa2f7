/*
 * Drives the time-base side of the front panel (TimePart with its two knobs, Horizont, Delayed and
 * TriggerControl) with synthetic clicks, slider moves and wheel events in the fixture's hidden
 * frame. Each test checks what the widgets mirror into PanelState or the settings, and what they
 * ask of the recording owner. MakeTimePart attaches that owner before anything can request, and
 * PaintAndPick draws a knob off-screen so a pixel of the painting can be read back.
 */
#include "PanelFixture.h"
#include "panel/Delayed.h"
#include "panel/Horizont.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>

#include <cmath>

namespace {

// Every code passed here must be in the period table, since the result of Find is dereferenced
// unchecked.
const PeriodValue& Code(int code) { return *PeriodTable::Find(code); }

class TimePanelTest : public PanelFixture {
protected:
    TimePart* MakeTimePart() {
        auto* part = new TimePart(frame, state, settings);
        part->SetOwner(&owner);
        // Starts each part in horizontal mode 1, the mode the check test expects for any value
        // other than 2.
        part->SetTimebaseMode(1);
        return part;
    }
    // Paints the knob off-screen; returns the colour at (x, y).
    static wxColour PaintAndPick(TimeControl* knob, int x, int y) {
        // The white background makes any pixel the knob leaves unpainted read back as white.
        wxBitmap bitmap(TimeControl::kCanvasWidth, TimeControl::kCanvasHeight);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        knob->DrawKnob(dc);
        // The bitmap is deselected from the memory DC before it is converted to an image.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

TEST_F(TimePanelTest, KnobSamplePeriodFollowsTheSettingsItWasGiven) {
    settings.dispControl.NumSamplesPerDiv = 1;  // 25 samples/div
    TimeControl* knob = MakeTimePart()->GetTimebaseA();
    // 1 mS over 25 samples is 40 uS per sample, and the knob settles on the 50 uS entry.
    knob->SetValue(Code(0x19), false);  // 1 mS/div
    EXPECT_EQ(0x57, knob->GetSamplePeriod().Code());  // 50 uS
    EXPECT_EQ(0x57, state.samplePeriodCode[0].load());
}

TEST_F(TimePanelTest, HorizontalModeChecksAndRequests) {
    TimePart* part = MakeTimePart();
    Horizont* h = part->GetHorizont();
    for (int mode : {0, 7, 2, 1}) {
        h->SetTimebaseChecks(mode);
        // Modes 0 and 7 fall back to 1; of the looped values only 2 is kept as given.
        const int expected = (mode == 2) ? 2 : 1;
        EXPECT_EQ(expected, h->GetTimebaseMode());
        EXPECT_EQ(expected, state.horizontalMode.load());
        for (int m = 1; m <= 3; ++m)
            EXPECT_EQ(m == expected, h->GetCheckBox(m)->GetValue()) << "mode " << mode << " box " << m;
    }
    EXPECT_TRUE(owner.timebaseModeCalls.empty());  // setting the checks requests nothing

    // A click on mode panel 3 and a check event on box 2 each request through the owner, in that
    // order. Neither of them asks for a redraw.
    Mouse(h->GetModePanel(3), wxEVT_LEFT_DOWN, 2, 2);
    wxCommandEvent check(wxEVT_CHECKBOX, h->GetCheckBox(2)->GetId());
    check.SetEventObject(h->GetCheckBox(2));
    h->GetCheckBox(2)->GetEventHandler()->ProcessEvent(check);
    EXPECT_EQ((std::vector<unsigned int>{3, 2}), owner.timebaseModeCalls);
    EXPECT_EQ(0, owner.eraseRedraws);
}

TEST_F(TimePanelTest, HoldSingleAndPosition) {
    Horizont* h = MakeTimePart()->GetHorizont();
    state.displayMode = DisplayMode::kHistory;
    // The hold button names the mode it switches to: REALTIME while in HISTORY, HOLD while in
    // REALTIME.
    h->UpdateHoldButton();
    EXPECT_EQ("REALTIME", h->GetHoldButton()->GetLabel());
    state.displayMode = DisplayMode::kRealtime;
    h->UpdateHoldButton();
    EXPECT_EQ("HOLD", h->GetHoldButton()->GetLabel());

    // Both clicks happen in REALTIME. Hold asks for mode 3 with length -1 and a redraw, not
    // quietly, and single asks for mode 4 quietly.
    Click(h->GetHoldButton());
    Click(h->GetSingleButton());
    ASSERT_EQ(2u, owner.modeCalls.size());
    EXPECT_EQ(3, owner.modeCalls[0].mode);
    EXPECT_EQ(-1, owner.modeCalls[0].length);
    EXPECT_TRUE(owner.modeCalls[0].redraw);
    EXPECT_FALSE(owner.modeCalls[0].quiet);
    EXPECT_EQ(4, owner.modeCalls[1].mode);
    EXPECT_TRUE(owner.modeCalls[1].quiet);

    MoveSlider(h->GetPositionSlider(), 40, wxEVT_SCROLL_THUMBTRACK);  // not connected: no redraw yet
    EXPECT_EQ(0, owner.eraseRedraws);
    MoveSlider(h->GetPositionSlider(), 40, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(1, owner.eraseRedraws);
    EXPECT_EQ(40, state.horizontalPosition.load());
    // Setting the position from the program still updates the mirrored value.
    h->SetPosition(0);
    EXPECT_EQ(0, state.horizontalPosition.load());
}

TEST_F(TimePanelTest, DelaySlider) {
    TimePart* part = MakeTimePart();
    Delayed* d = part->GetDelayed();
    // The delay is the slider value over 1000, so the start value of 500 gives 0.5.
    EXPECT_DOUBLE_EQ(0.5, d->GetDelay());
    EXPECT_EQ(500, state.delaySlider.load());
    // Unlike the position slider, thumb tracking here already redraws, which is why there are two
    // redraws below.
    MoveSlider(d->GetDelaySlider(), 1000, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_DOUBLE_EQ(1.0, d->GetDelay());
    EXPECT_EQ(1000, state.delaySlider.load());
    MoveSlider(d->GetDelaySlider(), 0, wxEVT_SCROLL_CHANGED);
    EXPECT_DOUBLE_EQ(0.0, d->GetDelay());
    EXPECT_EQ(2, owner.eraseRedraws);
    EXPECT_TRUE(owner.modeCalls.empty());

    part->SetTimebaseMode(1);
    EXPECT_TRUE(d->IsEnabled());
    EXPECT_TRUE(part->GetTimebaseB()->IsEnabled());
}

TEST_F(TimePanelTest, TriggerModeCyclesAndColours) {
    auto* trigger = new TriggerControl(frame, state, settings);
    // Without an owner, SetMode only relabels. The selection colours of the mode, CH1 and RISE
    // buttons appear once SetOwner is called.
    trigger->SetMode(1);  // no owner yet: relabelled, colour untouched
    EXPECT_EQ("NORM", trigger->GetModeButton()->GetLabel());
    EXPECT_FALSE(IsSelected(trigger->GetModeButton()));
    trigger->SetMode(2);
    trigger->SetOwner(&owner);
    EXPECT_EQ("AUTO", trigger->GetModeButton()->GetLabel());
    EXPECT_TRUE(IsSelected(trigger->GetModeButton()));
    EXPECT_TRUE(IsSelected(trigger->GetCh1Button()));
    EXPECT_TRUE(IsSelected(trigger->GetRiseButton()));

    const struct {
        int mode;
        const char* label;
    } cycle[] = {{1, "NORM"}, {0, "フリーラン"}, {2, "AUTO"}};
    // Clicks cycle the mode 2 to 1 to 0 to 2, and only mode 2 shows the selected colour.
    for (const auto& step : cycle) {
        Click(trigger->GetModeButton());
        EXPECT_EQ(step.mode, trigger->GetMode());
        EXPECT_EQ(step.mode, state.triggerMode.load());
        EXPECT_EQ(wxString::FromUTF8(step.label), trigger->GetModeButton()->GetLabel());
        EXPECT_EQ(step.mode == 2, IsSelected(trigger->GetModeButton()));
    }
    // A mode outside the cycle is returned unchanged.
    EXPECT_EQ(7, TriggerControl::NextMode(7));

    // Sources 0 and 3 both light the CH2 button, not CH1.
    for (int source : {0, 3}) {
        trigger->SetSource(source);
        EXPECT_EQ(source, trigger->GetSource());
        EXPECT_TRUE(IsSelected(trigger->GetCh2Button()));
        EXPECT_FALSE(IsSelected(trigger->GetCh1Button()));
    }
    // These clicks store source 1 and slope 2 without a redraw or a mode request.
    Click(trigger->GetCh1Button());
    Click(trigger->GetFallButton());
    EXPECT_EQ(1, state.triggerSource.load());
    EXPECT_EQ(2, state.triggerSlope.load());
    EXPECT_TRUE(IsSelected(trigger->GetFallButton()));
    EXPECT_EQ(0, owner.eraseRedraws);
    EXPECT_TRUE(owner.modeCalls.empty());
}

TEST_F(TimePanelTest, TriggerLevel) {
    auto* trigger = new TriggerControl(frame, state, settings);
    trigger->SetOwner(&owner);
    // Thumb tracking and the release each flag a range switch, which makes two.
    MoveSlider(trigger->GetLevelSlider(), 255, wxEVT_SCROLL_THUMBTRACK);
    MoveSlider(trigger->GetLevelSlider(), 255, wxEVT_SCROLL_THUMBRELEASE);
    EXPECT_EQ(255, Settings().TriggerLevel.load());
    EXPECT_EQ(2, owner.rangeSwitches);
    // The zero button centres the level at 128 and flags no further range switch.
    Click(trigger->GetZeroButton());
    EXPECT_EQ(128, trigger->GetLevelPosition());
    EXPECT_EQ(128, Settings().TriggerLevel.load());
    EXPECT_EQ(2, owner.rangeSwitches);
    trigger->SetLevelPosition(10);  // from the program: nothing stored
    EXPECT_EQ(10, trigger->GetLevelPosition());
    EXPECT_EQ(128, Settings().TriggerLevel.load());
}

TEST_F(TimePanelTest, KnobSetValueRefusalsAndMirrors) {
    TimeControl* knob = MakeTimePart()->GetTimebaseA();
    state.displayMode = DisplayMode::kHistory;
    // In HISTORY the held 1 uS period limits the knob: values below it are refused, and the sample
    // period is lifted to at least the 2 uS limit the test expects.
    owner.heldPeriod = Code(0x16);  // 1 uS
    EXPECT_TRUE(knob->SetValue(Code(0x18), false));  // 100 uS
    EXPECT_EQ(0x18, state.timebaseCode[0].load());
    EXPECT_EQ(0x26, state.samplePeriodCode[0].load());  // 1 uS raised to the 2 uS limit
    // Setting the value the knob already holds returns false.
    EXPECT_FALSE(knob->SetValue(Code(0x18), true));
    EXPECT_FALSE(knob->SetValue(Code(0x55), true));     // 500 nS < held 1 uS
    EXPECT_EQ(0x18, knob->GetValue().Code());
    state.displayMode = DisplayMode::kRealtime;
    EXPECT_TRUE(knob->SetValue(Code(0x1B), true));      // 100 mS -> 1 mS
    EXPECT_EQ(0x19, state.samplePeriodCode[0].load());
    // Setting the sample period directly only updates its mirror.
    knob->SetSamplePeriod(Code(0x1A));
    EXPECT_EQ(0x1A, state.samplePeriodCode[0].load());
    EXPECT_EQ(0x27, state.timebaseCode[1].load());      // knob B not set yet: the start value

    // 1 nS per division at 2500 samples per division falls below the table.
    Settings().GetDispControl().NumSamplesPerDiv = 7;
    Settings().GetTimebaseControlDefs().FastestPeriod.SetCode(PeriodValue::kNoneCode);
    EXPECT_TRUE(knob->SetValue(Code(0x13), false));
    EXPECT_EQ(Settings().GetDeviceConf().FastestPeriod.Code(), knob->GetSamplePeriod().Code());
}

TEST_F(TimePanelTest, KnobClicksAndStepsRequestThroughTheOwner) {
    TimePart* part = MakeTimePart();
    TimeControl* a = part->GetTimebaseA();
    TimeControl* b = part->GetTimebaseB();
    state.displayMode = DisplayMode::kRealtime;
    // The owner writes each request back with SetValue, so the knobs really move.
    owner.applyKnobRequests = true;
    ASSERT_TRUE(a->SetValue(Code(0x18), false));
    ASSERT_TRUE(b->SetValue(Code(0x27), false));

    const KnobGeometry g = a->MakeGeometry();
    // Sector 7 of the fast page counted from 5 uS is 1 mS (0x19). A radius of 55 lies inside the
    // clickable ring.
    const double angle = g.SectorAngle(7) * 3.14159265358979323846 / 180;  // 5 uS + 7 steps = 1 mS
    a->OnClick(static_cast<int>(std::lround(g.Cx() + 55 * std::cos(angle))),
               static_cast<int>(std::lround(g.Cy() - 55 * std::sin(angle))));
    ASSERT_EQ(1u, owner.knobRequests.size());
    EXPECT_EQ(a, owner.knobRequests[0].knob);
    EXPECT_EQ(0x19, owner.knobRequests[0].code);
    EXPECT_TRUE(owner.knobRequests[0].redraw);
    EXPECT_EQ(0x19, a->GetValue().Code());
    // Straight down lies in the empty sector: no request is made.
    a->OnClick(g.Cx(), g.Cy() + 60);  // the empty sector
    EXPECT_EQ(1u, owner.knobRequests.size());

    // The wheel: rotation away from the user steps down, towards steps up.
    Mouse(a->GetCanvas(), wxEVT_MOUSEWHEEL, 0, 0, 120);
    // Starting from 1 mS, one notch away from the user gives 500 uS, and the next notch returns to
    // 1 mS.
    EXPECT_EQ(0x58, a->GetValue().Code());  // 500 uS
    Mouse(a->GetCanvas(), wxEVT_MOUSEWHEEL, 0, 0, -120);
    EXPECT_EQ(0x19, a->GetValue().Code());

    // The scope's wheel steps the knob the horizontal mode makes active.
    part->SetTimebaseMode(2);
    // Mode 2 makes knob A active and mode 3 makes knob B active. B steps down from 20 uS (0x27) to
    // 10 uS (0x17).
    part->StepTimebaseUp();
    EXPECT_EQ(a, owner.knobRequests.back().knob);
    part->SetTimebaseMode(3);
    part->StepTimebaseDown();
    EXPECT_EQ(b, owner.knobRequests.back().knob);
    EXPECT_EQ(0x17, b->GetValue().Code());

    // Centre clicks flip the page; a double click flips it back.
    a->OnClick(g.Cx(), g.Cy());
    EXPECT_FALSE(a->IsFastPage());
    a->OnClick(g.Cx(), g.Cy());
    EXPECT_TRUE(a->IsFastPage());
    EXPECT_EQ(0x29, owner.knobRequests.back().code);  // 2 mS again, position 8 of the fast page
}

TEST_F(TimePanelTest, KnobCorrectsAfterThePaintAndStillPaintsWhenRefused) {
    TimeControl* knob = MakeTimePart()->GetTimebaseA();
    state.displayMode = DisplayMode::kRealtime;
    ASSERT_TRUE(knob->SetValue(Code(0x16), false));  // 1 uS: below the fast page's 5 uS
    const KnobGeometry g = knob->MakeGeometry();
    // The picked point is about 30 px from the centre, inside the knob's disc.
    const wxColour disc = PaintAndPick(knob, g.Cx() - 30, g.Cy() - 5);
    // The correction for the 1 uS value, which is off the page, is queued rather than requested
    // during the paint. It only reaches the owner once pending events run.
    EXPECT_TRUE(owner.knobRequests.empty()) << "asked from inside the paint";
    // The owner does not apply requests here, yet the disc is still drawn in the fast page colour.
    EXPECT_EQ(Settings().GetTimebaseControlDefs().FastPageColour, disc) << "refused correction left the knob unpainted";
    Toolkit::ProcessPending();
    ASSERT_EQ(1u, owner.knobRequests.size());
    EXPECT_EQ(0x56, owner.knobRequests[0].code);  // 5 uS, the page's first value
    // Once accepted, the next painting asks for nothing.
    ASSERT_TRUE(knob->SetValue(Code(0x56), false));
    PaintAndPick(knob, 0, 0);
    Toolkit::ProcessPending();
    EXPECT_EQ(1u, owner.knobRequests.size());
}

TEST_F(TimePanelTest, PaintingTheKnobWritesNoSettings) {
    TimebaseControlDefs& defs = Settings().GetTimebaseControlDefs();
    // With 12 positions the geometry derives its label scale from LabelScaleFor(12). The stored
    // LabelScale must come through the paint unchanged.
    defs.NumPosition = 12;  // few positions: labels closer to the centre
    const double storedScale = defs.LabelScale;
    TimeControl* knob = MakeTimePart()->GetTimebaseA();
    PaintAndPick(knob, 0, 0);
    EXPECT_DOUBLE_EQ(KnobGeometry::LabelScaleFor(12), knob->MakeGeometry().Params().labelScale);
    EXPECT_DOUBLE_EQ(storedScale, defs.LabelScale);
}

}  // namespace
