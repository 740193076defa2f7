/*
 * Checks a channel's input panel the way the main window sets it up: MakePart builds an InputPart
 * over the fixture's frame, shared state and settings, optionally with an owner whose
 * rangeSwitches and eraseRedraws counters record what the panel asks of it. Tests drive the
 * sliders, buttons, dial clicks and wheel through fixture helpers, then check the per-channel
 * settings, the shared display state and those counters. The dial area is 140 by 120 with its
 * centre at (70, 60), so dial points are computed from an angle and radius. Each range setting
 * tells whether the device or the PC picks the range or coupling, and the display mode also
 * governs what a dial click may change.
 */
#include "PanelFixture.h"
#include "panel/DcAcSwitch.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"

#include <wx/dcmemory.h>
#include <wx/stattext.h>

#include <cmath>

namespace {

class InputPanelTest : public PanelFixture {
protected:
    // A channel panel set up the way the main window does it.
    InputPart* MakePart(int channel, bool withOwner = true) {
        // Without an owner the panel still updates settings and state, but later tests show it
        // asks for no redraw and the wheel is refused.
        auto* part = new InputPart(frame, state, settings);
        if (withOwner)
            part->SetOwner(&owner);
        part->SetChannel(channel);
        part->SetCoupling(Settings().Coupling[channel]);
        // Selects 200000 µV (0.2 V) per division, then zeroes rangeSwitches so every test counts
        // only its own switch requests.
        part->GetRange()->SelectRangeByValue(200000);
        owner.rangeSwitches = 0;
        return part;
    }
    // The dial-area point at dial angle a and radius r.
    static wxPoint DialPoint(double a, double r) {
        const double rad = a * 3.14159265358979323846 / 180;
        return wxPoint(static_cast<int>(std::lround(70 + r * std::cos(rad))),
                       static_cast<int>(std::lround(60 - r * std::sin(rad))));
    }
};

TEST_F(InputPanelTest, StartsAt200mVPerDivisionWithTheDesignedControls) {
    // Positions run 1, 2, 5 mV and so on from position 0, so 200 mV is position 7 and 5 mV is
    // position 2; channel 0 keeps its own 8 until its panel is built.
    InputPart* part = MakePart(1);
    // "V2 default": nine positions from 1 mV, so 0.2 V is position 7.
    EXPECT_EQ(7, Settings().RangePosition[1].load());
    EXPECT_EQ(200000, Settings().MicroVoltsPerDiv[1].load());
    EXPECT_EQ(8, Settings().RangePosition[0].load());  // the other channel untouched
    // 128 is the register's middle and gain 100 means ×1; later tests show the gain ratio is 100
    // over the slider value.
    EXPECT_EQ(128, part->GetRegPosition());
    EXPECT_EQ(0.0, part->GetDisplayPosition());
    EXPECT_EQ("CH.1", part->GetChannelLabel()->GetLabel());
    EXPECT_EQ(wxSize(140, 120), part->GetRange()->GetDialArea()->GetSize());
    EXPECT_EQ(100, part->GetRange()->GetGainSlider()->GetValue());
    EXPECT_TRUE(IsSelected(part->GetCouplingSwitch()->GetDcButton()));
    EXPECT_FALSE(IsSelected(part->GetCouplingSwitch()->GetGndButton()));
}

TEST_F(InputPanelTest, RegisterPositionGoesToTheSettingsOfItsChannelOnly) {
    InputPart* part = MakePart(1);
    // Dragging stores 255 for channel 1 alone and asks for one range switch, without any erase
    // redraw.
    MoveSlider(part->GetRegPositionSlider(), 255, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(255, Settings().VerticalPosition[1].load());
    EXPECT_EQ(128, Settings().VerticalPosition[0].load());
    EXPECT_EQ(1, owner.rangeSwitches);
    EXPECT_EQ(0, owner.eraseRedraws);

    // "Z" stores 128 and asks for the switch on every click.
    Click(part->GetZeroButton());
    EXPECT_EQ(128, part->GetRegPosition());
    EXPECT_EQ(128, Settings().VerticalPosition[1].load());
    Click(part->GetZeroButton());
    EXPECT_EQ(3, owner.rangeSwitches);

    // Moving the slider from the program touches nothing else.
    part->SetRegPosition(200);
    EXPECT_EQ(200, part->GetRegPosition());
    EXPECT_EQ(128, Settings().VerticalPosition[1].load());
    EXPECT_EQ(3, owner.rangeSwitches);
}

TEST_F(InputPanelTest, DisplayPositionIsMirroredAndRedrawsOnlyWithAnOwner) {
    InputPart* part = MakePart(0);
    // The slider value goes to the shared state unscaled; the panel reports it in hundredths, -200
    // × 0.01 = -2.0, and asks the owner for one erase redraw.
    MoveSlider(part->GetDisplayPositionSlider(), -200, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(-200, state.displayPosition[0].load());
    EXPECT_DOUBLE_EQ(-2.0, part->GetDisplayPosition() * 0.01);
    EXPECT_EQ(1, owner.eraseRedraws);
    EXPECT_EQ(0, owner.rangeSwitches);
    Click(part->GetResetButton());
    EXPECT_EQ(0, state.displayPosition[0].load());
    EXPECT_EQ(2, owner.eraseRedraws);

    // The ownerless panel still writes state but adds no redraw, so the count stays at 2.
    InputPart* ownerless = MakePart(1, false);
    MoveSlider(ownerless->GetDisplayPositionSlider(), 50, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(50, state.displayPosition[1].load());
    Click(ownerless->GetResetButton());
    EXPECT_EQ(0, ownerless->GetDisplayPosition());
    EXPECT_EQ(2, owner.eraseRedraws);
}

TEST_F(InputPanelTest, CouplingButtonsShowAndSetTheCoupling) {
    InputPart* part = MakePart(0);
    DcAcSwitch* sw = part->GetCouplingSwitch();
    // Codes 3, -1 and 2 all show GND and clear DC and AC; 0 shows DC.
    for (int code : {3, -1, 2}) {
        sw->SetCoupling(code);
        EXPECT_TRUE(IsSelected(sw->GetGndButton())) << code;
        EXPECT_FALSE(IsSelected(sw->GetDcButton()));
        EXPECT_FALSE(IsSelected(sw->GetAcButton()));
    }
    sw->SetCoupling(0);
    EXPECT_TRUE(IsSelected(sw->GetDcButton()));

    // The PC does not set the coupling: a click changes nothing.
    for (int type : {kControlFixed, kControlFromDevice}) {
        Settings().GetInputSwitchControl(0).ControlType = type;
        Click(sw->GetAcButton());
        EXPECT_TRUE(IsSelected(sw->GetDcButton()));
        EXPECT_EQ(kCouplingDC, Settings().Coupling[0].load());
        EXPECT_EQ(0, owner.rangeSwitches);
    }
    // It does: the click stores, shows and asks for the switch, also when repeated.
    Settings().GetInputSwitchControl(0).ControlType = kControlFromPc;
    // Once the PC owns it, each click stores GND for channel 0 only and asks for a switch, even a
    // repeated one, hence 2.
    Click(sw->GetGndButton());
    Click(sw->GetGndButton());
    EXPECT_EQ(kCouplingGND, Settings().Coupling[0].load());
    EXPECT_EQ(kCouplingDC, Settings().Coupling[1].load());
    EXPECT_TRUE(IsSelected(sw->GetGndButton()));
    EXPECT_EQ(2, owner.rangeSwitches);
}

TEST_F(InputPanelTest, CentreClicksStepTheGainInAnyModeAndDoubleClicksCountTwice) {
    InputRange* range = MakePart(0)->GetRange();
    state.displayMode = DisplayMode::kRealtime;
    Settings().GetRangeControl(0).ControlType = kControlFromDevice;
    wxSlider* gain = range->GetGainSlider();
    // A click 24 pixels right of the centre steps the gain even in real-time mode with the device
    // owning the range: 350 to 400, 450 to 500, and 500 wraps round to 100.
    const int steps[][2] = {{350, 400}, {450, 500}, {500, 100}};
    for (const auto& step : steps) {
        gain->SetValue(step[0]);
        EXPECT_TRUE(range->HitTestDial(70 + 24, 60));
        EXPECT_EQ(step[1], gain->GetValue());
    }
    EXPECT_DOUBLE_EQ(1.0, state.gainRatio[0].load());
    // A press and a double-click at the centre count as two steps, 100 to 200 to 300, so the ratio
    // is 100 / 300; three centre clicks plus these two give 5 redraws and no switch.
    Mouse(range->GetDialArea(), wxEVT_LEFT_DOWN, 70, 60);
    Mouse(range->GetDialArea(), wxEVT_LEFT_DCLICK, 70, 60);
    EXPECT_EQ(300, gain->GetValue());
    EXPECT_DOUBLE_EQ(100.0 / 300, state.gainRatio[0].load());
    EXPECT_EQ(5, owner.eraseRedraws);
    EXPECT_EQ(0, owner.rangeSwitches);

    // ×5 sets the slider to 500, a ratio of 100 / 500 = 0.2; ×1 returns it to 1.0.
    Click(range->GetX5Button());
    EXPECT_EQ(500, gain->GetValue());
    EXPECT_DOUBLE_EQ(0.2, state.gainRatio[0].load());
    Click(range->GetX1Button());
    EXPECT_DOUBLE_EQ(1.0, state.gainRatio[0].load());
}

TEST_F(InputPanelTest, ScaleClicksSelectOnlyInHistoryOrWhenThePcSetsTheRange) {
    InputRange* range = MakePart(0)->GetRange();
    // The dial point at radius 40 on position 2's angle lies on the scale ring, outside the centre
    // disc.
    const RangeDialGeometry g = range->MakeGeometry();  // nine positions, step 33
    const wxPoint onPosition2 = DialPoint(g.PositionAngle(2), 40);
    Settings().GetRangeControl(0).ControlType = kControlFromDevice;
    state.displayMode = DisplayMode::kRealtime;
    // In real time with the device choosing the range, neither a scale click nor the wheel changes
    // the position.
    EXPECT_FALSE(range->HitTestDial(onPosition2.x, onPosition2.y));
    EXPECT_FALSE(range->WheelStep(120));
    EXPECT_EQ(7, Settings().RangePosition[0].load());

    state.displayMode = DisplayMode::kHistory;
    // In history mode the click selects position 2, 5000 µV, and redraws once but asks for no
    // switch, the box having set the range itself.
    EXPECT_TRUE(range->HitTestDial(onPosition2.x, onPosition2.y));
    EXPECT_EQ(2, Settings().RangePosition[0].load());
    EXPECT_EQ(5000, Settings().MicroVoltsPerDiv[0].load());  // row 3 + 2: 5 mV
    EXPECT_EQ(0, owner.rangeSwitches);  // the box sets this range itself
    EXPECT_EQ(1, owner.eraseRedraws);

    // The PC sets the range: a repeated click asks for the switch again.
    Settings().GetRangeControl(0).ControlType = kControlFromPc;
    state.displayMode = DisplayMode::kRealtime;
    EXPECT_TRUE(range->HitTestDial(onPosition2.x, onPosition2.y));
    EXPECT_TRUE(range->HitTestDial(onPosition2.x, onPosition2.y));
    EXPECT_EQ(2, owner.rangeSwitches);

    // The bottom gap and the corners select nothing.
    EXPECT_FALSE(range->HitTestDial(70, 110));
    EXPECT_FALSE(range->HitTestDial(2, 2));
    EXPECT_EQ(2, Settings().RangePosition[0].load());
}

TEST_F(InputPanelTest, WheelStopsAtBothEndsOfTheDial) {
    InputRange* range = MakePart(0)->GetRange();
    state.displayMode = DisplayMode::kHistory;
    ASSERT_TRUE(range->SelectRange(0));
    const int redraws = owner.eraseRedraws;
    // At position 0 a positive step has nowhere to go: it returns false, keeps 0 and adds no
    // redraw; -120 moves one position up.
    EXPECT_FALSE(range->WheelStep(120));  // towards smaller volts: none left
    EXPECT_EQ(0, Settings().RangePosition[0].load());
    EXPECT_EQ(redraws, owner.eraseRedraws);
    EXPECT_TRUE(range->WheelStep(-120));
    EXPECT_EQ(1, Settings().RangePosition[0].load());
    ASSERT_TRUE(range->SelectRange(8));
    // At the top position a zero step changes nothing, and SelectRange refuses anything outside 0
    // to 8.
    EXPECT_FALSE(range->WheelStep(0));
    EXPECT_EQ(8, Settings().RangePosition[0].load());
    EXPECT_FALSE(range->SelectRange(9));
    EXPECT_FALSE(range->SelectRange(-1));
    // 150 µV matches no position, so the selection stays at 8.
    range->SelectRangeByValue(150);
    EXPECT_EQ(8, Settings().RangePosition[0].load());

    // Without an owner the wheel does nothing.
    InputRange* ownerless = MakePart(1, false)->GetRange();
    EXPECT_FALSE(ownerless->WheelStep(-120));
}

TEST_F(InputPanelTest, DialDrawsTheGainColourAndFactor) {
    InputRange* range = MakePart(0)->GetRange();
    const RangeControl& rc = Settings().GetRangeControl(0);
    // Gain 100 paints the centre disc in DialColour2 and any other gain, here 250, in DialColour3;
    // (70, 83) lies 23 pixels below the centre, clear of text and pointer.
    for (int gainValue : {100, 250}) {
        range->GetGainSlider()->SetValue(gainValue);
        wxBitmap bitmap(140, 120);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        range->DrawDial(dc);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        // A point of the centre disc clear of the texts and the pointer.
        const wxColour expected = gainValue == 100 ? rc.DialColour2 : rc.DialColour3;
        const wxColour got(image.GetRed(70, 83), image.GetGreen(70, 83), image.GetBlue(70, 83));
        EXPECT_EQ(expected, got) << "gain " << gainValue;
        // The selected position (7) is highlighted between the boundary lines.
        const RangeDialGeometry g = range->MakeGeometry();
        // The highlight is sampled 10 degrees past position 7's angle at radius 28; the casts
        // truncate, unlike DialPoint, which rounds.
        const double a = (g.PositionAngle(7) + 10) * 3.14159265358979323846 / 180;
        const int x = static_cast<int>(70 + 28 * std::cos(a));
        const int y = static_cast<int>(60 - 28 * std::sin(a));
        EXPECT_EQ(rc.DialColour4, wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    }
}

TEST_F(InputPanelTest, PaintingTheDialWritesNoSettings) {
    InputRange* range = MakePart(0)->GetRange();
    const RangeControl& rc = Settings().GetRangeControl(0);  // "V2 default": 9 positions
    ASSERT_EQ(9, rc.NumPosition);
    const double storedStep = rc.DialStepAngle;
    const unsigned storedPositions = rc.DialPositions;
    wxBitmap bitmap(140, 120);
    wxMemoryDC dc(bitmap);
    range->DrawDial(dc);
    dc.SelectObject(wxNullBitmap);
    // The dial is drawn for 9 positions, the record keeps what it held.
    EXPECT_EQ(9, range->MakeGeometry().Params().numPositions);
    EXPECT_DOUBLE_EQ(33, range->MakeGeometry().Params().stepAngle);
    EXPECT_DOUBLE_EQ(storedStep, rc.DialStepAngle);
    EXPECT_EQ(storedPositions, rc.DialPositions);
}

}  // namespace
