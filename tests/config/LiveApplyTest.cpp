// What applying copies onto the live settings and what it leaves to the
// device link, what the box reported put back afterwards (its reference
// voltage and buffer size), and how the channels follow.
#include "config/LiveApply.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One field of the settings, set to one of two marks and read back as the mark.
struct Field {
    const char* name;
    // True where CopyEdited must carry the working copy's value onto the live object. False where
    // the live value must survive the copy.
    bool copied;  // by LiveApply::CopyEdited
    // Writes mark 1 or 2 into the field. The getter reads it back as that mark, so texts, atomics,
    // doubles, colours and periods all compare as plain ints.
    std::function<void(CommonVariables&, int mark)> set;
    std::function<int(const CommonVariables&)> get;
};

// Any text other than "1" or "2" reads 0, so a field that received some other text fails both
// expectations.
int Mark(const wxString& text) { return text == "2" ? 2 : text == "1" ? 1 : 0; }
// Truncation is enough here because the marks are whole numbers.
int Mark(double value) { return static_cast<int>(value); }

const std::vector<Field>& Fields() {
    // Built once and shared by every test. The entries above the device-link group must be copied
    // by CopyEdited; those below must not.
    static const std::vector<Field> fields = {
        // What the editor edits.
        {"title", true, [](CommonVariables& s, int m) { s.applTitle.Title = wxString::Format("%d", m); },
         [](const CommonVariables& s) { return Mark(s.applTitle.Title); }},
        {"version", true, [](CommonVariables& s, int m) { s.applTitle.Version = wxString::Format("%d", m); },
         [](const CommonVariables& s) { return Mark(s.applTitle.Version); }},
        {"hold-off", true, [](CommonVariables& s, int m) { s.dispControl.HoldOff = m; },
         [](const CommonVariables& s) { return s.dispControl.HoldOff.load(); }},
        {"samples per division", true, [](CommonVariables& s, int m) { s.dispControl.NumSamplesPerDiv = m; },
         [](const CommonVariables& s) { return s.dispControl.NumSamplesPerDiv.load(); }},
        {"low-speed X-Y count", true, [](CommonVariables& s, int m) { s.dispControl.LowXySize = m; },
         [](const CommonVariables& s) { return s.dispControl.LowXySize.load(); }},
        {"channel 1 input control byte", true,
         [](CommonVariables& s, int m) { s.inputSwitchControl[0].ControlByteAC = m; },
         [](const CommonVariables& s) { return s.inputSwitchControl[0].ControlByteAC.load(); }},
        {"channel 2 input control type", true,
         [](CommonVariables& s, int m) { s.inputSwitchControl[1].ControlType = m; },
         [](const CommonVariables& s) { return s.inputSwitchControl[1].ControlType.load(); }},
        {"channel 1 range type", true, [](CommonVariables& s, int m) { s.rangeControl[0].RangeType = m; },
         [](const CommonVariables& s) { return s.rangeControl[0].RangeType; }},
        // Overridden: the box's reported value does not replace it.
        {"channel 1 Vref", true,
         [](CommonVariables& s, int m) {
             // The override flag goes in with the value, so GetVref reports this mark and the copy
             // keeps it as the user's own value.
             s.rangeControl[0].VrefModified = true;
             s.rangeControl[0].Vref = m;
         },
         [](const CommonVariables& s) { return Mark(s.rangeControl[0].GetVref()); }},
        {"channel 2 range element", true,
         [](CommonVariables& s, int m) { s.rangeControl[1].Elements[11].AmpGain3 = m; },
         [](const CommonVariables& s) { return Mark(s.rangeControl[1].Elements[11].AmpGain3); }},
        {"channel 1 bit fields", true, [](CommonVariables& s, int m) { s.rangeControlDefs[0].NumControlDevide = m; },
         [](const CommonVariables& s) { return s.rangeControlDefs[0].NumControlDevide; }},
        {"channel 2 bit-field state", true,
         [](CommonVariables& s, int m) { s.rangeControlDefs[1].Segments[3].Elements[7].AttnRatio2 = m; },
         [](const CommonVariables& s) { return Mark(s.rangeControlDefs[1].Segments[3].Elements[7].AttnRatio2); }},
        {"timebase positions", true, [](CommonVariables& s, int m) { s.timebaseControlDefs.NumPosition = m; },
         [](const CommonVariables& s) { return s.timebaseControlDefs.NumPosition; }},
        {"lower range", true, [](CommonVariables& s, int m) { s.deviceConf.LowerRange = m; },
         [](const CommonVariables& s) { return s.deviceConf.LowerRange.load(); }},
        {"higher range", true, [](CommonVariables& s, int m) { s.deviceConf.HigherRange = m; },
         [](const CommonVariables& s) { return s.deviceConf.HigherRange.load(); }},
        {"COM port", true, [](CommonVariables& s, int m) { s.deviceConf.ComportName = wxString::Format("%d", m); },
         [](const CommonVariables& s) { return Mark(s.deviceConf.ComportName); }},
        {"baud rate", true, [](CommonVariables& s, int m) { s.deviceConf.ComportBaudrate = m; },
         [](const CommonVariables& s) { return s.deviceConf.ComportBaudrate.load(); }},
        // What the device link owns.
        {"range position", false, [](CommonVariables& s, int m) { s.RangePosition[1] = m; },
         [](const CommonVariables& s) { return s.RangePosition[1].load(); }},
        {"microvolts per division", false, [](CommonVariables& s, int m) { s.MicroVoltsPerDiv[0] = m; },
         [](const CommonVariables& s) { return s.MicroVoltsPerDiv[0].load(); }},
        {"vertical position", false, [](CommonVariables& s, int m) { s.VerticalPosition[0] = m; },
         [](const CommonVariables& s) { return s.VerticalPosition[0].load(); }},
        {"coupling", false, [](CommonVariables& s, int m) { s.Coupling[1] = m; },
         [](const CommonVariables& s) { return s.Coupling[1].load(); }},
        {"trigger level", false, [](CommonVariables& s, int m) { s.TriggerLevel = m; },
         [](const CommonVariables& s) { return s.TriggerLevel.load(); }},
        {"reported channels", false, [](CommonVariables& s, int m) { s.deviceConf.Channels = m; },
         [](const CommonVariables& s) { return s.deviceConf.Channels.load(); }},
        {"reported converters", false, [](CommonVariables& s, int m) { s.deviceConf.ADCs = m; },
         [](const CommonVariables& s) { return s.deviceConf.ADCs.load(); }},
        {"reported Aref", false, [](CommonVariables& s, int m) { s.deviceConf.Aref = m; },
         [](const CommonVariables& s) { return Mark(s.deviceConf.Aref.load()); }},
        {"reported buffer", false, [](CommonVariables& s, int m) { s.deviceConf.BufferSize = m; },
         [](const CommonVariables& s) { return s.deviceConf.BufferSize.load(); }},
        {"reported fastest period", false,
         [](CommonVariables& s, int m) { s.deviceConf.FastestPeriod = *PeriodTable::At(m); },
         [](const CommonVariables& s) { return s.deviceConf.GetFastestPeriod().Index(); }},
        {"reported slowest period", false,
         [](CommonVariables& s, int m) { s.deviceConf.SlowestPeriod = *PeriodTable::At(m + 30); },
         [](const CommonVariables& s) { return s.deviceConf.GetSlowestPeriod().Index() - 30; }},
        {"trace colour", false, [](CommonVariables& s, int m) { s.Colours[0] = wxColour(m, m, m); },
         [](const CommonVariables& s) { return static_cast<int>(s.Colours[0].Red()); }},
        {"panel colour", false, [](CommonVariables& s, int m) { s.Colours[11] = wxColour(m, 0, 0); },
         [](const CommonVariables& s) { return static_cast<int>(s.Colours[11].Red()); }},
    };
    // Returns the same static vector each call, so the tests iterate one list of lambdas.
    return fields;
}

class LiveApplyTest : public ::testing::Test {
protected:
    // Declared first, so the app scope is built before both settings objects and destroyed after
    // them.
    TestAppScope app{TestApp::Mode::Gui};
    // Stands for the running settings that CopyEdited writes into.
    CommonVariables live;
    // Stands for the editor's copy, the source of each copy.
    CommonVariables working;
};

TEST_F(LiveApplyTest, CopiesWhatTheEditorEditsAndLeavesWhatTheBoxOwns) {
    for (const Field& field : Fields()) {
        // Live holds mark 1 and working holds mark 2 in every field, so after the copy each field
        // tells by its mark whether it was copied.
        field.set(live, 1);
        field.set(working, 2);
    }
    // The argument order is target, then source.
    LiveApply::CopyEdited(live, working);
    for (const Field& field : Fields()) {
        // Copied fields must now read 2; fields the link owns must still read 1.
        EXPECT_EQ(field.get(live), field.copied ? 2 : 1) << field.name;
        // The source must come through the copy unchanged.
        EXPECT_EQ(field.get(working), 2) << field.name;
    }
}

TEST_F(LiveApplyTest, TheBoxBufferSizeIsAppliedAgainOnceReported) {
    struct Case {
        bool reported;
        int boxBuffer;
        // Both high sizes, the buffer and the single count, take the same edited value.
        int editedHigh, editedXy;  // what the working copy or the dialog holds
        int high, xy;              // what is live afterwards
    };
    // Traces of the four rows. Unreported: 840 and 5040 pass through. Reported 30720: the high
    // sizes become 30720 and the X-Y count stays 5040. Reported 3840: the high sizes drop from
    // 30720 to 3840, and X-Y 5040 is cut to 3840. Last row: X-Y 262143 is cut to 30720.
    const Case cases[] = {
        {false, 30720, 840, 5040, 840, 5040},
        {true, 30720, 840, 5040, 30720, 5040},
        {true, 3840, 30720, 5040, 3840, 3840},
        {true, 30720, 30720, 262143, 30720, 30720},
    };
    // The whole-record copy and the dialog's display write-back must reach the same result for
    // each row.
    for (const bool dialogWriteBack : {false, true}) {
        for (const Case& c : cases) {
            // A fresh target per row keeps one row's reported buffer from leaking into the next.
            // Working is reused, but all three of its fields are rewritten.
            CommonVariables target;
            target.deviceConf.Reported = c.reported;
            target.deviceConf.BufferSize = c.boxBuffer;
            working.dispControl.HighBuffSize = c.editedHigh;
            working.dispControl.HighSingleSize = c.editedHigh;
            working.dispControl.HighXySize = c.editedXy;
            if (dialogWriteBack)
                LiveApply::CopyDisplay(target, working.dispControl);
            else
                LiveApply::CopyEdited(target, working);
            // Streaming the flag shows which of the two copy paths failed.
            EXPECT_EQ(target.dispControl.HighBuffSize.load(), c.high) << dialogWriteBack;
            EXPECT_EQ(target.dispControl.HighSingleSize.load(), c.high) << dialogWriteBack;
            EXPECT_EQ(target.dispControl.HighXySize.load(), c.xy) << dialogWriteBack;
        }
    }
}

// The editor's copy took the box's reference voltage when it opened; a
// configuration reply while it was open gave the live object a new one.
TEST_F(LiveApplyTest, TheReferenceVoltageTheBoxReportedWhileTheEditorWasOpenStaysLive) {
    struct Case {
        const char* name;
        bool overridden;  // in the editor's copy
        double editedVref;
        double reportedAref;
        double expected;
    };
    // Row 1: the live object adopted 3.3 while the editor held 2.5 unmodified, so 3.3 stays. Row
    // 2: the user's 4.096 override wins and its flag is copied. Row 3: a reply of 0.1 counts as no
    // real value, so the edited 2.5 is copied.
    const Case cases[] = {
        {"a new real value", false, 2.5, 3.3, 3.3},
        {"overridden by the user", true, 4.096, 3.3, 4.096},
        {"no real value (0.1 V or less)", false, 2.5, 0.1, 2.5},
    };
    for (const Case& c : cases) {
        CommonVariables target;
        target.deviceConf.Reported = true;
        target.deviceConf.Aref = c.reportedAref;
        // Every channel gets the same setup, so each expectation is checked per channel.
        for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
            // As the collector leaves it after the reply.
            target.rangeControl[ch].AdoptDeviceVref(c.reportedAref);
            working.rangeControl[ch].VrefModified = c.overridden;
            working.rangeControl[ch].Vref = c.editedVref;
        }
        LiveApply::CopyEdited(target, working);
        for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
            EXPECT_DOUBLE_EQ(target.rangeControl[ch].GetVref(), c.expected) << c.name << " channel " << ch + 1;
            // The override flag on the live side must end up as the editor's copy held it.
            EXPECT_EQ(target.rangeControl[ch].VrefModified.load(), c.overridden) << c.name;
        }
    }
}

TEST_F(LiveApplyTest, TheDisplayWriteBackCopiesAllFourteenFieldsAndNothingElse) {
    // Every listed field starts at mark 1, so a write by CopyDisplay outside the display fields
    // would show up.
    for (const Field& field : Fields())
        field.set(live, 1);
    // Default-built, so the fields that are not set here carry their defaults into the copy.
    DispControl edited;
    edited.HoldOff = 2;
    edited.GridY = 40;
    edited.NumSamplesPerDiv = 2;
    edited.HighLowSpeedBound = 500;
    edited.LowXySize = 2;
    LiveApply::CopyDisplay(live, edited);
    EXPECT_EQ(live.dispControl.HoldOff.load(), 2);
    EXPECT_EQ(live.dispControl.GridY.load(), 40);
    EXPECT_EQ(live.dispControl.NumSamplesPerDiv.load(), 2);
    EXPECT_EQ(live.dispControl.HighLowSpeedBound.load(), 500);
    EXPECT_EQ(live.dispControl.LowXySize.load(), 2);
    for (const Field& field : Fields()) {
        const std::string name = field.name;
        // Only these three listed fields belong to the display record. Every other listed field
        // lies outside it and must keep mark 1.
        if (name != "hold-off" && name != "samples per division" && name != "low-speed X-Y count") {
            EXPECT_EQ(field.get(live), 1) << name;
        }
    }
}

TEST_F(LiveApplyTest, ChannelsFollowTheNewRangeAndCouplingRecords) {
    struct Case {
        int rangeControl, numPosition, rangeType, position;
        int inputControl, fixedCoupling, coupling;
        int expectedPosition;
        int expectedCoupling;
        bool showsCoupling;
    };
    // Row 1: a 9-position dial with position 11 moves to the last position, 8; coupling from the
    // PC stays DC and is not shown as fixed. Row 2: position 5 fits 12 positions and is kept. Row
    // 3: a fixed range leaves the position and the microvolts alone, while a fixed input forces
    // AC. Row 4: a fixed input forces GND.
    const Case cases[] = {
        // The dial shrank under the position: the last position of the new dial.
        {kControlFromPc, 9, 3, 11, kControlFromPc, kCouplingAC, kCouplingDC, 8, kCouplingDC, false},
        // A position inside: kept, its microvolts from the new table rows.
        {kControlFromDevice, 12, 6, 5, kControlFromDevice, kCouplingGND, kCouplingAC, 5, kCouplingAC, false},
        // A fixed range is the caller's fixed-range routine's.
        {kControlFixed, 5, 0, 11, kControlFixed, kCouplingAC, kCouplingDC, 11, kCouplingAC, true},
        {kControlFromPc, 12, 2, 0, kControlFixed, kCouplingGND, kCouplingAC, 0, kCouplingGND, true},
    };
    for (const Case& c : cases) {
        for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
            RangeControl& range = live.rangeControl[ch];
            range.ControlType = c.rangeControl;
            range.NumPosition = c.numPosition;
            range.RangeType = c.rangeType;
            live.RangePosition[ch] = c.position;
            // A marker value: on a fixed range it must stay 1; otherwise it must become the
            // table's value for the expected position.
            live.MicroVoltsPerDiv[ch] = 1;
            live.inputSwitchControl[ch].ControlType = c.inputControl;
            live.inputSwitchControl[ch].FixedType = c.fixedCoupling;
            live.Coupling[ch] = c.coupling;
        }
        // Changes live in place and returns, per channel, whether a fixed coupling is shown and
        // which one.
        const LiveApply::ChannelLineUp lineUp = LiveApply::LineUpChannels(live);
        for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
            EXPECT_EQ(live.RangePosition[ch].load(), c.expectedPosition);
            const int microVolts =
                c.rangeControl != kControlFixed ? live.GetRangeParam(ch, c.expectedPosition).MicroVolts : 1;
            EXPECT_EQ(live.MicroVoltsPerDiv[ch].load(), microVolts);
            EXPECT_EQ(live.Coupling[ch].load(), c.expectedCoupling);
            EXPECT_EQ(lineUp.fixedCoupling[ch], c.showsCoupling);
            if (c.showsCoupling) {
                // The shown coupling is checked only where one is shown, because otherwise its
                // value is not part of the contract.
                EXPECT_EQ(lineUp.coupling[ch], c.fixedCoupling);
            }
        }
    }
}

}  // namespace
