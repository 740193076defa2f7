// The working copy's own operations: reset and presets, the box's reference
// voltage (the one rule of BoxReport) and buffer size brought in, channel 2
// made a copy of channel 1.
#include "StoredKeys.h"

#include "config/BoxReport.h"
#include "config/WorkingCopy.h"
#include "settings/BuiltinPresets.h"
#include "settings/CommonVariables.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class WorkingCopyTest : public ::testing::Test {
protected:
    // Every edited record away from its defaults, and the rest marked too.
    static void Scramble(CommonVariables& s) {
        // Moves fields both in records a preset resets (title, display control, range records and
        // their definitions, timebase definitions) and in ones it leaves alone (range position,
        // volts per division, coupling, trigger level, port name, colours), so the preset test can
        // check both sides.
        s.applTitle.TitleChangeEnable = true;
        s.applTitle.Title = "mine";
        s.applTitle.Version = "v9";
        s.dispControl.HoldOff = 7;
        s.dispControl.GridX = 48;
        s.dispControl.NumSamplesPerDiv = 7;
        s.dispControl.HighLowSpeedBound = 500;
        s.dispControl.LowXySize = 999;
        s.inputSwitchControl[1].ControlType = kControlFixed;
        s.inputSwitchControl[1].ControlByteGND = 0x55;
        s.rangeControl[0].VrefModified = true;
        s.rangeControl[0].Vref = 4.096;
        s.rangeControl[1].RangeType = 9;
        s.rangeControl[1].Elements[11].AmpGain3 = 77;
        s.rangeControlDefs[0].Segments[3].memo = "x";
        s.rangeControlDefs[1].NumControlDevide = 1;
        s.timebaseControlDefs.NumPosition = 7;
        s.timebaseControlDefs.ChangeEnable = false;
        s.RangePosition[0] = 3;
        s.MicroVoltsPerDiv[0] = 5000;
        s.VerticalPosition[1] = 17;
        s.Coupling[1] = kCouplingGND;
        s.TriggerLevel = 200;
        s.deviceConf.ComportName = "COM9:";
        s.deviceConf.LowerRange = 1;
        s.Colours[CommonVariables::kXyTraceColour] = wxColour(1, 2, 3);
    }

    // Each test gets its own GUI-mode application scope and a fresh DeviceConf, which the tests
    // change per case through Aref, Reported and BufferSize.
    TestAppScope app{TestApp::Mode::Gui};
    DeviceConf box;  // not reported, Aref 2.5
};

TEST_F(WorkingCopyTest, APresetGivesEveryEditedRecordItsDefaults) {
    for (const WorkingCopy::Preset preset : {WorkingCopy::Preset::V1, WorkingCopy::Preset::V2}) {
        CommonVariables working;
        Scramble(working);
        // The same scrambled object is preset, then compared key by key with a fresh object given
        // only ResetEdited and that preset's defaults.
        WorkingCopy::ApplyPreset(working, preset, box);

        // What a fresh object with only the preset on its defaults holds; the
        // file fields of DeviceConf are the working copy's own.
        CommonVariables expected;
        WorkingCopy::ResetEdited(expected);
        if (preset == WorkingCopy::Preset::V1)
            ApplyV1Defaults(expected);
        else
            ApplyV2Defaults(expected);
        expected.deviceConf.Assign(working.deviceConf);
        EXPECT_EQ(StoredKeys(working), StoredKeys(expected));
        // Scramble set these to true, "mine" and 7, so passing shows the preset replaced them.
        EXPECT_FALSE(working.applTitle.TitleChangeEnable);
        EXPECT_EQ(working.applTitle.Title, wxString::FromUTF8("私のオシロ"));
        EXPECT_EQ(working.timebaseControlDefs.NumPosition, 20);
        // The six buffer counts are checked one by one; with the box not reported they take the
        // preset's own sizes, as the buffer-size test's table shows.
        for (auto field : {&DispControl::HighBuffSize, &DispControl::HighSingleSize, &DispControl::HighXySize,
                           &DispControl::LowBuffSize, &DispControl::LowSingleSize, &DispControl::LowXySize})
            EXPECT_EQ((working.dispControl.*field).load(), (expected.dispControl.*field).load());

        // What no page edits stays.
        EXPECT_EQ(working.RangePosition[0].load(), 3);
        EXPECT_EQ(working.MicroVoltsPerDiv[0].load(), 5000);
        EXPECT_EQ(working.VerticalPosition[1].load(), 17);
        EXPECT_EQ(working.Coupling[1].load(), kCouplingGND);
        EXPECT_EQ(working.TriggerLevel.load(), 200);
        EXPECT_EQ(working.deviceConf.ComportName, "COM9:");
        EXPECT_EQ(working.deviceConf.LowerRange.load(), 1);
        EXPECT_EQ(working.Colours[CommonVariables::kXyTraceColour], wxColour(1, 2, 3));
    }
}

TEST_F(WorkingCopyTest, TheReferenceVoltageRule) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double aref;
        bool overridden;
        double expected;
    };
    // The box's Aref replaces Vref only when it is finite, strictly above 0.1 and the channel is
    // not overridden: 0.1001 is taken, while 0.1, 0, -1, NaN and infinity keep 3.3, and an
    // override keeps 3.3 even for 2.5.
    const Case cases[] = {
        {2.5, false, 2.5},   {0.1, false, 3.3},   {0.1001, false, 0.1001}, {0, false, 3.3},
        {-1, false, 3.3},    {kNaN, false, 3.3},  {2.5, true, 3.3},        {0.1001, true, 3.3},
        {std::numeric_limits<double>::infinity(), false, 3.3},
    };
    for (const Case& c : cases) {
        CommonVariables working;
        // Every channel starts at 3.3, so an unchanged Vref shows as 3.3 in the expected column.
        for (RangeControl& range : working.rangeControl) {
            range.Vref = 3.3;
            range.VrefModified = c.overridden;
        }
        box.Aref = c.aref;
        BoxReport::PutBack(working, box);
        for (const RangeControl& range : working.rangeControl)
            EXPECT_DOUBLE_EQ(range.GetVref(), c.expected) << "aref " << c.aref << " overridden " << c.overridden;
    }
}

TEST_F(WorkingCopyTest, APresetTakesTheBoxReferenceVoltageWhenItIsReal) {
    struct Case {
        double aref;
        double expected;  // the default record's 2.5 otherwise
    };
    // 3.0 replaces the default record's Vref; 0 and NaN leave 2.5. Since the preset clears
    // VrefModified first, an overridden channel takes the box value too.
    for (const Case& c : {Case{3.0, 3.0}, Case{0.0, 2.5}, Case{std::nan(""), 2.5}}) {
        CommonVariables working;
        Scramble(working);  // channel 1 overridden: the reset clears that
        box.Aref = c.aref;
        WorkingCopy::ApplyPreset(working, WorkingCopy::Preset::V2, box);
        for (const RangeControl& range : working.rangeControl) {
            EXPECT_FALSE(range.VrefModified.load());
            EXPECT_DOUBLE_EQ(range.GetVref(), c.expected) << c.aref;
        }
    }
}

TEST_F(WorkingCopyTest, APresetKeepsTheBufferSizeTheBoxReported) {
    struct Case {
        WorkingCopy::Preset preset;
        bool reported;
        int boxBuffer;
        int high, single, xy;
    };
    // Unreported, V1 gives 840 high and single and V2 gives 30720, with 5040 X-Y for both.
    // Reported, high and single take the box's size; X-Y stays 5040 when it fits (30720) and drops
    // to 3840 when the box has only 3840.
    const Case cases[] = {
        {WorkingCopy::Preset::V1, false, 3840, 840, 840, 5040},
        {WorkingCopy::Preset::V2, false, 3840, 30720, 30720, 5040},
        {WorkingCopy::Preset::V1, true, 30720, 30720, 30720, 5040},
        {WorkingCopy::Preset::V2, true, 3840, 3840, 3840, 3840},  // the X-Y count never exceeds it
    };
    for (const Case& c : cases) {
        CommonVariables working;
        // The fixture's box persists across cases, so each case sets both Reported and BufferSize.
        box.Reported = c.reported;
        box.BufferSize = c.boxBuffer;
        WorkingCopy::ApplyPreset(working, c.preset, box);
        EXPECT_EQ(working.dispControl.HighBuffSize.load(), c.high);
        EXPECT_EQ(working.dispControl.HighSingleSize.load(), c.single);
        EXPECT_EQ(working.dispControl.HighXySize.load(), c.xy);
    }
}

TEST_F(WorkingCopyTest, ChannelTwoBecomesACopyOfChannelOne) {
    CommonVariables working;
    Scramble(working);
    // Fields Scramble leaves untouched, down to a nested segment element's memo, so the mirror is
    // seen to copy deep records and not only top-level values.
    working.rangeControl[0].FixedType = 2;
    working.rangeControlDefs[0].Segments[1].Elements[5].memo = "state five";
    working.inputSwitchControl[0].ControlByteAC = 9;
    const KeyMap before = StoredKeys(working);
    WorkingCopy::MirrorChannel1(working);
    const KeyMap after = StoredKeys(working);

    // Channel 2's keys after the mirror equal channel 1's keys before it, in both the range
    // records and their definitions.
    EXPECT_EQ(KeysUnder(after, "RangeControl/Channel_2/"), KeysUnder(before, "RangeControl/Channel_1/"));
    EXPECT_EQ(KeysUnder(after, "RangeControlDefs/Channel_2/"), KeysUnder(before, "RangeControlDefs/Channel_1/"));
    // Nothing else moves; the input switching stays per channel.
    KeyMap rest = after;
    KeyMap restBefore = before;
    // The prefix test rfind(..., 0) == 0 also matches "RangeControlDefs", so both channel-2 range
    // trees are dropped from the before and after maps. InputSwitchControl keys stay, so the
    // ControlByteAC set on channel 1 must not reach channel 2.
    for (KeyMap* keys : {&rest, &restBefore})
        for (auto it = keys->begin(); it != keys->end();)
            it = it->first.rfind("RangeControl", 0) == 0 && it->first.find("Channel_2/") != std::string::npos
                     ? keys->erase(it)
                     : std::next(it);
    // With channel 2's range keys removed, any other difference, including channel 1's own keys,
    // fails here.
    EXPECT_EQ(rest, restBefore);
}

}  // namespace
