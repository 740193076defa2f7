/*
 * Exercises the settings model in memory, with no file involved. It checks the built-in defaults
 * of CommonVariables and how its colour getters fall back to the system button face when a slot is
 * unset. It also covers range positioning and table lookups, dial geometry, and Assign on the
 * composite settings and their parts. Control-byte decoding is checked through the local Decode
 * helper, which copies what RangeControlDefs::DecodeControlByte writes into plain arrays. The last
 * tests check how the V1 and V2 presets overlay one another. Tests that read system colours open a
 * GUI toolkit scope first.
 */
#include "settings/BuiltinPresets.h"
#include "settings/CommonVariables.h"
#include "support/AssertionCount.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

#include <climits>
#include <cmath>
#include <utility>

namespace {

// attn[0..2] hold AttnRatio1..3 and gain[0..2] hold AmpGain1..3, so a test can index a stage's
// product by number.
struct Decoded {
    int polarity, signedData;
    double attn[3], gain[3];
};

// By the valued constructor's rule (see the test of that constructor), the zero factors become
// 0.1, so a factor that decoding leaves unwritten reads 0.1 rather than the neutral 1.0 the tests
// expect.
Decoded Decode(const RangeControlDefs& defs, int controlByte) {
    // Polarity, sign and factors no decoding yields: any left unset would show.
    RangeControlElement element(0, -1, -1, 0, 0, 0, 0, 0, 0);
    // Decoding writes into the element in place and leaves its ControlByte and memo as they were.
    defs.DecodeControlByte(controlByte, element);
    return {element.Polarity,
            element.SignedData,
            {element.AttnRatio1, element.AttnRatio2, element.AttnRatio3},
            {element.AmpGain1, element.AmpGain2, element.AmpGain3}};
}

// Channels 0 and 1 must hold the same per-channel defaults; the single-valued fields follow.
TEST(CommonVariables, DefaultHoldsV2PresetAndChannelState) {
    CommonVariables settings;
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(8, settings.RangePosition[ch]);
        EXPECT_EQ(2000000, settings.MicroVoltsPerDiv[ch]);
        EXPECT_EQ(128, settings.VerticalPosition[ch]);
        EXPECT_EQ(0, settings.Coupling[ch]);
        EXPECT_EQ(9, settings.rangeControl[ch].NumPosition);
        EXPECT_EQ(3, settings.rangeControl[ch].RangeType);
        EXPECT_EQ(4, settings.rangeControlDefs[ch].NumControlDevide);
    }
    EXPECT_EQ(128, settings.TriggerLevel);
    EXPECT_EQ(20, settings.dispControl.HoldOff);
    EXPECT_EQ(30720, settings.dispControl.HighBuffSize);
    EXPECT_EQ(5040, settings.dispControl.HighXySize);
    EXPECT_EQ(3, settings.dispControl.NumSamplesPerDiv);
    // The two channels' input switches differ in their DC control byte: 0 on channel 0, 3 on
    // channel 1.
    EXPECT_EQ(0, settings.inputSwitchControl[0].ControlByteDC);
    EXPECT_EQ(3, settings.inputSwitchControl[1].ControlByteDC);
    EXPECT_EQ(wxString::FromUTF8("私のオシロ"), settings.applTitle.Title);
    EXPECT_EQ("COM3:", settings.deviceConf.ComportName);
    // The device's buffer size agrees with dispControl.HighBuffSize, both 30720.
    EXPECT_EQ(30720, settings.deviceConf.GetBufferSize());
    EXPECT_EQ(20, settings.deviceConf.GetFastestPeriod().Code());
    EXPECT_EQ(10, settings.timebaseControlDefs.ScaleFontSize);
    EXPECT_EQ(wxColour(0, 190, 60), settings.GetTraceColour1());
    EXPECT_EQ(wxColour(255, 255, 225), settings.GetInfoBackColour());
    EXPECT_EQ(wxColour(0, 0, 255), settings.GetHighlightColour());
    EXPECT_EQ(wxColour(192, 224, 240), settings.GetSelectedButtonColour());
    // Entry and panel colours stay unset until SetEntryAndPanelColours runs.
    EXPECT_FALSE(settings.GetEntryBackColour().IsOk());
    EXPECT_FALSE(settings.GetPanelBackColour().IsOk());
}

// The getter returns the system button face while the Colours slot is unset, which needs the GUI
// toolkit to be up.
TEST(CommonVariables, ButtonColourIsTheSystemButtonFace) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    CommonVariables settings;
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), settings.GetButtonColour());
    // Asking never writes the set: the slot stays unset, a set colour wins.
    EXPECT_FALSE(settings.Colours[CommonVariables::kButtonColour].IsOk());
    // Once the slot holds a colour, the getter returns that colour instead of the system one.
    settings.Colours[CommonVariables::kButtonColour] = wxColour(1, 2, 3);
    EXPECT_EQ(wxColour(1, 2, 3), settings.GetButtonColour());
}

TEST(CommonVariables, EntryAndPanelColoursAreTheInfoColourAndTheSystemButtonFace) {
    // The configuration editor's ratio entries wear the info colour and its
    // derived-values panels the button face: a valid entry and an idle panel
    // go back to them.
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    CommonVariables settings;
    settings.SetEntryAndPanelColours();
    EXPECT_EQ(wxColour(255, 255, 225), settings.GetEntryBackColour());
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), settings.GetPanelBackColour());
}

// Table-driven: only kControlFixed moves channel 1 to FixedType and returns true. The
// device-driven and PC-driven types return false and leave position 8.
TEST(CommonVariables, OnlyAFixedRangeGoesToItsFixedPosition) {
    struct Row {
        int controlType;
        int fixedType;
        bool applied;
        int position;  // RangePosition afterwards (it starts at 8)
    };
    const Row rows[] = {
        {kControlFixed, 2, true, 2},
        {kControlFixed, 0, true, 0},
        {kControlFromDevice, 2, false, 8},
        {kControlFromPc, 2, false, 8},
    };
    for (const Row& row : rows) {
        CommonVariables settings;  // "V2 default": RangeType 3, position 8
        RangeControl& range = settings.GetRangeControl(1);
        range.ControlType = row.controlType;
        range.FixedType = row.fixedType;
        // The start position is set explicitly, so every row begins from 8 with MicroVoltsPerDiv
        // already matching it.
        settings.SetRangePosition(1, 8);
        EXPECT_EQ(row.applied, settings.ApplyFixedRangePosition(1)) << row.controlType;
        EXPECT_EQ(row.position, settings.RangePosition[1].load()) << row.controlType;
        // Whether or not the fixed position was applied, MicroVoltsPerDiv must stay in step with
        // the resulting RangePosition through the range table.
        EXPECT_EQ(settings.GetRangeParam(1, row.position).MicroVolts, settings.MicroVoltsPerDiv[1].load());
        EXPECT_EQ(8, settings.RangePosition[0].load());  // the other channel untouched
    }
}

// One field is set in each sub-object: the channel arrays, title, display, switches, range
// controls, defs, timebase, device and colours. Assign is thereby checked to reach all of them.
TEST(CommonVariables, AssignCopiesEverythingAndSelfAssignChangesNothing) {
    CommonVariables source;
    source.SetRangePosition(1, 2);
    source.VerticalPosition[0] = 7;
    source.Coupling[1] = kCouplingGND;
    source.TriggerLevel = 200;
    source.applTitle.Title = "t";
    source.dispControl.LowXySize = 99;
    source.inputSwitchControl[1].ControlByteAC = 9;
    source.rangeControl[1].Elements[11].memo = "m";
    source.rangeControl[0].Vref = 1.25;
    source.rangeControlDefs[1].Segments[3].Elements[7].AmpGain2 = 3;
    source.timebaseControlDefs.StartAngle = 1.5;
    source.deviceConf.FastestPeriod.SetCode(0x26);
    source.deviceConf.ComportName = "COM9:";
    source.Colours[11] = wxColour(1, 2, 3);

    CommonVariables target;
    // Assign returns the target itself, as an assignment operator would.
    EXPECT_EQ(&target, &target.Assign(source));
    EXPECT_EQ(2, target.RangePosition[1]);
    EXPECT_EQ(5000, target.MicroVoltsPerDiv[1]);  // row 3 + 2, "5mV"
    EXPECT_EQ(7, target.VerticalPosition[0]);
    EXPECT_EQ(kCouplingGND, target.Coupling[1]);
    EXPECT_EQ(200, target.TriggerLevel);
    EXPECT_EQ("t", target.applTitle.Title);
    EXPECT_EQ(99, target.dispControl.LowXySize);
    EXPECT_EQ(9, target.inputSwitchControl[1].ControlByteAC);
    EXPECT_EQ("m", target.rangeControl[1].Elements[11].memo);
    EXPECT_EQ(1.25, target.rangeControl[0].GetVref());
    EXPECT_EQ(3, target.rangeControlDefs[1].Segments[3].Elements[7].AmpGain2);
    EXPECT_EQ(1.5, target.timebaseControlDefs.StartAngle);
    EXPECT_EQ(0x26, target.deviceConf.GetFastestPeriod().Code());
    EXPECT_EQ("COM9:", target.deviceConf.ComportName);
    EXPECT_EQ(wxColour(1, 2, 3), target.Colours[11]);

    // Self-assignment must leave strings and Vref intact; a copy that cleared the target first
    // would lose them.
    target.Assign(target);
    EXPECT_EQ("t", target.applTitle.Title);
    EXPECT_EQ(1.25, target.rangeControl[0].GetVref());
}

// RangeControl::Assign copies the range settings, such as RangeType and VrefModified, but not the
// dial's geometry or looks. Those fields keep the target's own defaults.
TEST(RangeControl, AssignLeavesTheDialFieldsAlone) {
    RangeControl source;
    source.SetDialPositions(5);
    source.DialColour1 = wxColour(1, 1, 1);
    source.DialCentreFontSize = 30;
    source.RangeType = 7;
    source.VrefModified = true;
    RangeControl target;
    target.Assign(source);
    EXPECT_EQ(7, target.RangeType);
    EXPECT_TRUE(target.VrefModified);
    // Neither 25 nor 12 came from the source, which was set to 5 positions: both are a fresh
    // RangeControl's own dial values.
    EXPECT_EQ(25, target.DialStepAngle);
    EXPECT_EQ(12u, target.DialPositions);
    EXPECT_EQ(wxColour(184, 184, 255), target.DialColour1);
    EXPECT_EQ(11, target.DialCentreFontSize);
}

// SetDialPositions stores the count and sets step and start angles. The static DialStepAngleFor
// and DialStartAngleFor must give the same angles for the same count, e.g. 5 positions give a 60
// step starting at -30.
TEST(RangeControl, DialGeometryFollowsThePositionCount) {
    struct Row { unsigned count; double step; double start; };
    const Row rows[] = {{12, 25, -47.5}, {9, 33, -43.5}, {7, 42, -39}, {5, 60, -30}};
    for (const Row& row : rows) {
        RangeControl range;
        range.SetDialPositions(row.count);
        EXPECT_EQ(row.count, range.DialPositions);
        EXPECT_DOUBLE_EQ(row.step, range.DialStepAngle);
        EXPECT_DOUBLE_EQ(row.start, range.DialStartAngle);
        EXPECT_DOUBLE_EQ(row.step, RangeControl::DialStepAngleFor(row.count));
        EXPECT_DOUBLE_EQ(row.start, RangeControl::DialStartAngleFor(row.count));
    }
}

// FindPosition searches only the first NumPosition positions. With 9 positions on RangeType 5,
// position 0 is 5000 and position 8 is 2000000, while 5000000 lies one row further and returns -1.
// 300 is in no row and also returns -1.
TEST(RangeControl, FindPositionSearchesOnlyTheDialsPositions) {
    RangeControl range;  // RangeType 5 ("5mV"), 12 positions
    range.NumPosition = 9;
    EXPECT_EQ(0, range.FindPosition(5000));
    EXPECT_EQ(8, range.FindPosition(2000000));    // row 13
    EXPECT_EQ(-1, range.FindPosition(5000000));   // row 14: beyond position 8
    EXPECT_EQ(-1, range.FindPosition(300));
    EXPECT_EQ("2V", range.GetRangeParam(8).Label);
}

// An out-of-table RangeType is held inside the table: 15 at position 11 reads the last row,
// "200V", and -3 at position 0 reads the first, "0.1mV".
TEST(RangeControl, RangeParamBeyondTheTableStaysInsideIt) {
    RangeControl range;
    range.RangeType = 15;
    EXPECT_EQ("200V", range.GetRangeParam(11).Label);
    range.RangeType = -3;
    EXPECT_EQ("0.1mV", range.GetRangeParam(0).Label);
}

// FindRangeParam and GetRangeLabel are static lookups by microvolts. An unknown value gives
// nullptr and an empty label. A known row carries its number text and unit kind separately: 50000
// is "50" in millivolts, while 100000 is already in volts.
TEST(CommonVariables, RangeParamsAndLabels) {
    CommonVariables settings;  // RangeType 3
    settings.SetRangePosition(0, 2);
    EXPECT_EQ(2, settings.RangePosition[0]);
    EXPECT_EQ(5000, settings.MicroVoltsPerDiv[0]);
    EXPECT_EQ(nullptr, CommonVariables::FindRangeParam(300));
    EXPECT_EQ("", CommonVariables::GetRangeLabel(300));
    EXPECT_EQ("0.2V", CommonVariables::GetRangeLabel(200000));
    const RangeTypeParam* row = CommonVariables::FindRangeParam(50000);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("50", row->NumberText);
    EXPECT_EQ(1, row->MilliVoltRows);
    EXPECT_EQ(RangeTypeParam::kMilliVoltUnit, row->UnitKind);
    EXPECT_EQ(RangeTypeParam::kVoltUnit, CommonVariables::FindRangeParam(100000)->UnitKind);
    EXPECT_EQ(9, RangeTypeTable()[0].MilliVoltRows);
}

// UpdateDialGeometry recomputes step angle, start angle and scale font size from NumPosition. The
// font size of 10 set at construction becomes 8 after the first update at the default count, and
// 14 positions give step 24, start -66 and font size 9.
TEST(TimebaseControlDefs, DialGeometryFollowsThePositionCount) {
    TimebaseControlDefs timebase;
    EXPECT_EQ(10, timebase.ScaleFontSize);
    timebase.UpdateDialGeometry();
    EXPECT_NEAR(17.142857, timebase.StepAngle, 1e-6);
    EXPECT_NEAR(-72.857143, timebase.StartAngle, 1e-6);
    EXPECT_EQ(8, timebase.ScaleFontSize);
    timebase.NumPosition = 14;
    timebase.UpdateDialGeometry();
    EXPECT_DOUBLE_EQ(24, timebase.StepAngle);
    EXPECT_DOUBLE_EQ(-66, timebase.StartAngle);
    EXPECT_EQ(9, timebase.ScaleFontSize);
}

// Any factor below 0.1 is raised to 0.1: here 0, 0.05 and -3 become 0.1, while 0.2, 1 and 40 stay.
// The gain product is therefore 0.1 * 1 * 40 = 4.
TEST(RangeControlElement, ValuedConstructorRaisesFactorsToOneTenth) {
    const RangeControlElement element(5, 1, 1, 0, 0.05, 0.2, -3, 1, 40);
    EXPECT_EQ(5, element.ControlByte);
    EXPECT_DOUBLE_EQ(0.1, element.AttnRatio1);
    EXPECT_DOUBLE_EQ(0.1, element.AttnRatio2);
    EXPECT_DOUBLE_EQ(0.2, element.AttnRatio3);
    EXPECT_DOUBLE_EQ(0.1, element.AmpGain1);
    EXPECT_DOUBLE_EQ(4, element.GetGainProduct());
    EXPECT_DOUBLE_EQ(0.1 * 0.1 * 0.2, element.GetAttnProduct());
}

// StageRatio(k) returns a reference to one factor: stages 0-2 are AttnRatio1..3 and stages 3-5 are
// AmpGain1..3.
TEST(RangeControlElement, StagesMapToTheSixFactorsInEntryOrder) {
    RangeControlElement element;
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        element.StageRatio(stage) = stage + 2;
    EXPECT_EQ(2, element.AttnRatio1);
    EXPECT_EQ(3, element.AttnRatio2);
    EXPECT_EQ(4, element.AttnRatio3);
    EXPECT_EQ(5, element.AmpGain1);
    EXPECT_EQ(6, element.AmpGain2);
    EXPECT_EQ(7, element.AmpGain3);
}

// An out-of-range stage raises one toolkit assertion and falls back to the nearest stage: stage 0
// below, stage 5 above. Both StageRatio and StageFlag are checked, with INT_MIN and INT_MAX as the
// extremes.
TEST(StageMember, AStageOutsideTheTableIsReportedAndTakenAtItsNearestEnd) {
    struct Row {
        int stage;
        int reports;
        double RangeControlElement::*ratio;
        bool RangeControlSeg::*flag;
    };
    const Row rows[] = {
        {INT_MIN, 1, &RangeControlElement::AttnRatio1, &RangeControlSeg::controlFlag_1},
        {-1, 1, &RangeControlElement::AttnRatio1, &RangeControlSeg::controlFlag_1},
        {0, 0, &RangeControlElement::AttnRatio1, &RangeControlSeg::controlFlag_1},
        {5, 0, &RangeControlElement::AmpGain3, &RangeControlSeg::controlFlag_6},
        {6, 1, &RangeControlElement::AmpGain3, &RangeControlSeg::controlFlag_6},
        {INT_MAX, 1, &RangeControlElement::AmpGain3, &RangeControlSeg::controlFlag_6},
    };
    RangeControlSeg part;
    RangeControlElement& element = part.Elements[0];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        {
            // A fresh counter per call makes each count cover that single call only.
            AssertionCount assertions;
            EXPECT_EQ(&(element.*row.ratio), &element.StageRatio(row.stage));
            EXPECT_EQ(row.reports, assertions.Seen()) << "StageRatio";
        }
        {
            AssertionCount assertions;
            EXPECT_EQ(&(part.*row.flag), &part.StageFlag(row.stage));
            EXPECT_EQ(row.reports, assertions.Seen()) << "StageFlag";
        }
    }
}

// Two one-bit parts set the same stage flag, so a factor's power counts how many parts are in
// state 1. For stage 2, with factor 5: byte 0x00 gives 1, 0x01 or 0x02 gives 5, and 0x03 gives 25.
// Every other product must stay 1.
TEST(RangeControlDefs, EachStageFlagMultipliesItsOwnStageInEveryPartThatSetsIt) {
    const std::pair<bool RangeControlSeg::*, const char*> flags[] = {
        {&RangeControlSeg::controlFlag_1, "controlFlag_1"}, {&RangeControlSeg::controlFlag_2, "controlFlag_2"},
        {&RangeControlSeg::controlFlag_3, "controlFlag_3"}, {&RangeControlSeg::controlFlag_4, "controlFlag_4"},
        {&RangeControlSeg::controlFlag_5, "controlFlag_5"}, {&RangeControlSeg::controlFlag_6, "controlFlag_6"}};
    // A factor of its own for each stage: a flag that took another stage's
    // factor, or put it into another product, would show.
    const double factors[] = {2, 3, 5, 7, 11, 13};
    for (int stage = 0; stage < 6; ++stage) {
        SCOPED_TRACE(flags[stage].second);
        // Two one-bit parts, bits 0 and 1, whose state 1 holds the factors.
        RangeControlDefs defs;
        defs.NumControlDevide = 2;
        for (int p = 0; p < 2; ++p) {
            RangeControlSeg& part = defs.Segments[p];
            part.controlBitPosition = p;
            part.controlBitMask = 1 << p;
            part.*flags[stage].first = true;
            for (int k = 0; k < 6; ++k)
                part.Elements[1].StageRatio(k) = factors[k];
        }
        // Byte 0x03 puts both parts in state 1, so the stage's product is its factor squared.
        for (const auto& [controlByte, power] : {std::pair{0x00, 0}, {0x01, 1}, {0x02, 1}, {0x03, 2}}) {
            const Decoded d = Decode(defs, controlByte);
            const double products[] = {d.attn[0], d.attn[1], d.attn[2], d.gain[0], d.gain[1], d.gain[2]};
            for (int other = 0; other < 6; ++other)
                EXPECT_DOUBLE_EQ(other == stage ? std::pow(factors[stage], power) : 1.0, products[other])
                    << "control byte " << controlByte << ", product " << other;
        }
    }
}

// Decoding each of the nine V2 default elements' control bytes through channel 0's bit fields must
// give back that element's sign and six factors, with polarity 0. Channel 1 is then checked at one
// byte, 0x17.
TEST(RangeControlDefs, V2BitFieldsReproduceTheV2Positions) {
    CommonVariables settings;
    for (int k = 0; k < 9; ++k) {
        const RangeControlElement& expected = V2DefaultElements()[k];
        SCOPED_TRACE(expected.ControlByte);
        const Decoded d = Decode(settings.rangeControlDefs[0], expected.ControlByte);
        EXPECT_EQ(0, d.polarity);
        EXPECT_EQ(expected.SignedData, d.signedData);
        EXPECT_DOUBLE_EQ(expected.AttnRatio1, d.attn[0]);
        EXPECT_DOUBLE_EQ(expected.AttnRatio2, d.attn[1]);
        EXPECT_DOUBLE_EQ(expected.AttnRatio3, d.attn[2]);
        EXPECT_DOUBLE_EQ(expected.AmpGain1, d.gain[0]);
        EXPECT_DOUBLE_EQ(expected.AmpGain2, d.gain[1]);
        EXPECT_DOUBLE_EQ(expected.AmpGain3, d.gain[2]);
    }
    const Decoded d = Decode(settings.rangeControlDefs[1], 0x17);
    EXPECT_EQ(1, d.signedData);
    EXPECT_DOUBLE_EQ(2, d.attn[0]);
    EXPECT_DOUBLE_EQ(10, d.gain[0]);
    EXPECT_DOUBLE_EQ(4, d.gain[1]);
    EXPECT_DOUBLE_EQ(10, d.gain[2]);
}

// Decoding writes only polarity, sign and the six factors, as the still-decoded AmpGain2 of 2
// shows.
TEST(RangeControlDefs, DecodingKeepsTheElementsControlByteAndMemo) {
    CommonVariables settings;
    RangeControlElement element;
    element.ControlByte = 0x17;
    element.memo = "own";
    settings.rangeControlDefs[0].DecodeControlByte(0x0B, element);
    EXPECT_EQ(0x17, element.ControlByte);
    EXPECT_EQ("own", element.memo);
    EXPECT_DOUBLE_EQ(2, element.AmpGain2);  // decoded all the same
}

// The segment count is left as constructed, so segment 0's full mask, flag and factor are never
// consulted. Every byte decodes to polarity 0, unsigned data and factors of 1.
TEST(RangeControlDefs, NoSegmentsDecodeToNeutral) {
    RangeControlDefs defs;
    defs.Segments[0].controlBitMask = 0xFF;
    defs.Segments[0].controlFlag_1 = true;
    defs.Segments[0].Elements[3].AttnRatio1 = 5;
    for (int byte : {0, 3, 0x17, 0xFF}) {
        const Decoded d = Decode(defs, byte);
        EXPECT_EQ(0, d.polarity);
        EXPECT_EQ(0, d.signedData);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(1.0, d.attn[i]);
            EXPECT_EQ(1.0, d.gain[i]);
        }
    }
}

// Polarity combines by parity: one part in an inverting state gives 1, and both together give 0.
TEST(RangeControlDefs, TwoInvertingStatesCancel) {
    RangeControlDefs defs;
    defs.NumControlDevide = 2;
    defs.Segments[0].controlBitMask = 0x01;
    defs.Segments[1].controlBitMask = 0x02;
    defs.Segments[1].controlBitPosition = 1;
    defs.Segments[0].Elements[1].Polarity = 1;
    defs.Segments[1].Elements[1].Polarity = 1;
    EXPECT_EQ(1, Decode(defs, 0x01).polarity);
    EXPECT_EQ(1, Decode(defs, 0x02).polarity);
    EXPECT_EQ(0, Decode(defs, 0x03).polarity);
}

// A segment count above the four segments and a bit position beyond the byte must not index past
// the segment or state tables.
TEST(RangeControlDefs, WideMasksAndOddCountsStayInsideTheStates) {
    RangeControlDefs defs;
    defs.NumControlDevide = 9;  // more than the four segments
    defs.Segments[0].controlBitMask = 0xFF;  // value up to 255
    defs.Segments[0].controlBitPosition = 40;
    defs.Segments[0].controlFlag_4 = true;
    defs.Segments[0].Elements[7].AmpGain1 = 3;
    EXPECT_EQ(1.0, Decode(defs, 0xFF).gain[0]);  // shift kept within the byte: 0xFF >> 7 = 1
    defs.Segments[0].controlBitPosition = 0;
    EXPECT_DOUBLE_EQ(3, Decode(defs, 0x0F).gain[0]);  // 15 cut to state 7
}

// ApplyV1Defaults overwrites only the fields it sets. NumSamplesPerDiv, set to 6 beforehand,
// survives both presets, and AssignType keeps the V2 value. Applying V2 afterwards restores
// channel 1's 9 positions but still leaves the 6.
TEST(Presets, V1OverV2KeepsWhatV1DoesNotWrite) {
    CommonVariables settings;
    settings.dispControl.NumSamplesPerDiv = 6;
    ApplyV1Defaults(settings);
    EXPECT_EQ(6, settings.dispControl.NumSamplesPerDiv);
    EXPECT_EQ(50, settings.dispControl.HoldOff);
    EXPECT_EQ(840, settings.dispControl.HighBuffSize);
    EXPECT_EQ(23040, settings.dispControl.LowXySize);
    for (int ch = 0; ch < 2; ++ch) {
        const RangeControl& range = settings.rangeControl[ch];
        EXPECT_EQ(kControlFromDevice, range.ControlType);
        EXPECT_EQ(12, range.NumPosition);
        EXPECT_EQ(2, range.RangeType);
        EXPECT_EQ(RangeControl::kBitFieldAssign, range.AssignType);  // not written by V1
        EXPECT_DOUBLE_EQ(100, range.Elements[11].AttnRatio2);
        EXPECT_DOUBLE_EQ(40, range.Elements[0].AmpGain3);
        EXPECT_EQ(0, settings.rangeControlDefs[ch].NumControlDevide);
        EXPECT_EQ(0x70, settings.rangeControlDefs[ch].Segments[2].controlBitMask);
        EXPECT_EQ(kControlFromDevice, settings.inputSwitchControl[ch].ControlType);
    }
    EXPECT_EQ(3, settings.inputSwitchControl[1].ControlByteDC);
    ApplyV2Defaults(settings);
    EXPECT_EQ(6, settings.dispControl.NumSamplesPerDiv);
    EXPECT_EQ(9, settings.rangeControl[1].NumPosition);
}

// The amplifier's off state is filled with non-neutral values and a memo first. This shows that
// ApplyV2Defaults rewrites every field of it: polarity, sign, all six factors back to 1, and the
// memo emptied.
TEST(Presets, V2WritesTheAmplifiersOffStateWhole) {
    CommonVariables settings;
    RangeControlElement& ampOff = settings.rangeControlDefs[0].Segments[0].Elements[0];
    ampOff.Assign(RangeControlElement(0, 1, 1, 2, 3, 5, 7, 11, 13));
    ampOff.memo = "x";
    ApplyV2Defaults(settings);
    EXPECT_EQ(0, ampOff.Polarity);
    EXPECT_EQ(0, ampOff.SignedData);
    const double factors[] = {ampOff.AttnRatio1, ampOff.AttnRatio2, ampOff.AttnRatio3,
                              ampOff.AmpGain1,   ampOff.AmpGain2,   ampOff.AmpGain3};
    for (int stage = 0; stage < 6; ++stage)
        EXPECT_EQ(1.0, factors[stage]) << "stage " << stage;
    EXPECT_EQ("", ampOff.memo);
}

// Memos are compared as text decoded from UTF-8, including the full-width characters. The fourth
// segment of channel 0 has neither stage 1 nor stage 4 switched on.
TEST(Presets, V2SegmentStatesAndMemos) {
    CommonVariables settings;
    const RangeControlSeg& adc = settings.rangeControlDefs[1].Segments[2];
    EXPECT_EQ(wxString::FromUTF8("ADC Channel 制御"), adc.memo);
    EXPECT_EQ(wxString::FromUTF8("差動入力 ADC1-ADC0　×200倍"), adc.Elements[2].memo);
    EXPECT_EQ(0, adc.Elements[3].SignedData);
    EXPECT_DOUBLE_EQ(200, adc.Elements[6].AmpGain3);
    const RangeControlSeg& last = settings.rangeControlDefs[0].Segments[3];
    EXPECT_EQ("NOT AVAILABLE", last.memo);
    EXPECT_FALSE(last.controlFlag_1 || last.controlFlag_4);
    EXPECT_EQ(wxString::FromUTF8("１０倍アンプ有効"),
              settings.rangeControlDefs[0].Segments[0].Elements[3].memo);
}

// ApplTitle::Assign copies the change flag and both texts and returns the target; assigning a
// title to itself keeps its text.
TEST(ApplTitle, AssignCopiesTheChoiceAndBothTexts) {
    ApplTitle titles;
    titles.TitleChangeEnable = true;
    titles.Title = "Bench";
    titles.Version = "v1";
    ApplTitle copy;
    EXPECT_EQ(&copy, &copy.Assign(titles));
    EXPECT_TRUE(copy.TitleChangeEnable);
    EXPECT_EQ("Bench", copy.Title);
    EXPECT_EQ("v1", copy.Version);
    copy.Assign(copy);
    EXPECT_EQ("Bench", copy.Title);
}

}  // namespace
