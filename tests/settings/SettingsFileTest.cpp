/*
 * Tests how a settings object loads and saves its file. The covered cases are the default file
 * written byte for byte, values that come back as written, bad values that are kept or clamped and
 * counted in RefusedKeys, files refused before or during reading, and saves refused when the next
 * load would read them otherwise or refuse them. The SettingsFileTest fixture gives each test a
 * GUI toolkit scope, a scratch state home and a scratch folder. Path and WxPath name files in that
 * folder, and ExpectKeyLoads runs a table of one-key files through Load. Most tests write a file,
 * call Load and then Save on a CommonVariables, and compare the bytes left on disk and the problem
 * text each call gives.
 */
#include "settings/CommonVariables.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "support/AssertionCount.h"
#include "support/ObeyFilePermissions.h"
#include "support/EveryCharacterType.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"
#include "support/ScratchStateHome.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/strconv.h>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Cuts __FILE__ at its last slash, giving the folder this source was compiled from, where the
// reference default file lies; with no slash, rfind gives npos and substr returns the whole name.
std::string SourceFolder() {
    const std::string file(__FILE__);
    return file.substr(0, file.rfind('/'));
}

// The stored form of a settings object, for comparing two objects key by key.
std::string Stored(const CommonVariables& settings, const std::string& path) {
    // EXPECT and not ASSERT, since an ASSERT cannot stand in a function that returns a value; a
    // failed save still returns whatever the path holds, and the caller's comparison then shows
    // the mismatch.
    EXPECT_TRUE(settings.Save(wxString::FromUTF8(path)));
    return ScratchFolder::Read(path);
}

// One key's text in a tiny file and the field it leaves behind.
struct KeyCase {
    // The key's value text, written after the group header and key name that ExpectKeyLoads is
    // given.
    const char* text;
    int loaded;  // the field afterwards; it held kKept before
};
// No case in the tables below takes 37 as a loaded value, so a field still holding kKept after a
// load means the file's value was refused.
constexpr int kKept = 37;

// Members are built in declaration order, toolkit first, then the state home and the scratch
// folder; folder copies scratch.path and so must stay declared after scratch.
class SettingsFileTest : public ::testing::Test {
protected:
    // Joins with '/', so the name must be relative; an empty name gives the folder with a trailing
    // slash, which one test uses as a prefix for a name of its own.
    std::string Path(const char* name) const { return folder + "/" + name; }
    wxString WxPath(const char* name) const { return wxString::FromUTF8(Path(name)); }
    // Loads each case's text as the one key of a tiny file into fresh
    // settings whose field held kKept, and checks what the field holds after
    // and that a kept value is reported as refused.
    template <typename Field>
    void ExpectKeyLoads(const std::string& groupAndKey, const KeyCase* first, const KeyCase* last, Field field) const
    {
        // A half-open range, as std::begin and std::end of a case table give it.
        for (const KeyCase* c = first; c != last; ++c) {
            // Each case overwrites the same key.ini, its one line ending in CR LF as a save
            // writes.
            ScratchFolder::Write(Path("key.ini"), groupAndKey + c->text + "\r\n");
            CommonVariables settings;
            // field returns a reference into the settings, so this sets the real field; kKept is
            // what makes a refused value visible afterwards.
            field(settings) = kKept;
            RefusedKeys refused;
            ASSERT_TRUE(settings.Load(WxPath("key.ini"), nullptr, &refused));
            EXPECT_EQ(c->loaded, field(settings)) << c->text;
            // A refused value counts once and a taken one, clamped or not, counts nothing: a case
            // expecting kKept therefore also expects exactly one refused key.
            EXPECT_EQ(c->loaded == kKept ? 1u : 0u, refused.Count()) << c->text;
        }
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ScratchStateHome stateHome;
    ScratchFolder scratch;
    const std::string folder = scratch.path;
};

// The defaults written to a fresh file must equal DefaultSettings.ini byte for byte, so any change
// to a default or to the writer's order also changes that reference.
TEST_F(SettingsFileTest, DefaultsWriteTheWholeFileInWriterOrder) {
    CommonVariables settings;
    ASSERT_TRUE(settings.Save(WxPath("Quorvelix.ini")));
    const std::string written = ScratchFolder::Read(Path("Quorvelix.ini"));
    const std::string expected = ScratchFolder::Read(SourceFolder() + "/DefaultSettings.ini");
    // An empty reference, as when it could not be read, ends the test rather than going on to a
    // comparison with no expected text.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, written);

    // 920 key lines, every line ending in CR LF.
    int keys = 0;
    // getline splits only at '\n', so each line keeps its '\r'; a line without one was written
    // with a bare LF.
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
        // Also guards line.back() below: an empty line would mean two line feeds in a row.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ('\r', line.back()) << line;
        // Every line not opening with '[' counts as a key, so 920 holds only while the default
        // file has no comment or blank line.
        if (line[0] != '[')
            ++keys;
    }
    EXPECT_EQ(920, keys);
}

// Save with an empty name and Load of "Quorvelix.ini" must meet at the same file in the working
// directory.
TEST_F(SettingsFileTest, EmptyNameIsQuorvelixIniInTheCurrentFolder) {
    const wxString previous = wxGetCwd();
    // Changes the process's working directory, which the rest of the test binary shares.
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(folder)));
    CommonVariables settings;
    settings.deviceConf.ComportName = "COM5:";
    const bool saved = settings.Save("");
    CommonVariables loaded;
    const bool read = loaded.Load("Quorvelix.ini");
    // Restored straight after the two calls and before any check, so nothing between leaving and
    // coming back can end the test with the directory still changed.
    ASSERT_TRUE(wxSetWorkingDirectory(previous));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(read);
    EXPECT_EQ("COM5:", loaded.deviceConf.ComportName);
}

TEST_F(SettingsFileTest, ValuesComeBackAsWritten) {
    CommonVariables settings;
    settings.applTitle.TitleChangeEnable = true;
    // Texts with what an ini writer may escape or expand: full-width blanks, an environment-style
    // reference, backslashes, quotes, a trailing blank, comment and bracket characters; each must
    // come back unchanged.
    settings.applTitle.Title = wxString::FromUTF8("日本語のタイトル　全角");
    settings.applTitle.Version = "$HOME";
    settings.deviceConf.ComportName = "${PATH}\\COM4: \"quoted\" ";
    settings.rangeControlDefs[0].Segments[1].memo = wxString::FromUTF8("メモ %d ; # = [x]");
    settings.rangeControl[0].Vref = 2.5;
    // One third has no short decimal form; the file keeps six significant digits, so 0.333333 is
    // what reads back.
    settings.rangeControl[1].Vref = 1.0 / 3;
    settings.rangeControl[1].VrefModified = true;
    settings.rangeControl[0].Elements[4].AttnRatio2 = 0.2;
    // Read back as 3.14159, again six significant digits.
    settings.rangeControl[0].Elements[5].AmpGain3 = 3.14159265;
    settings.rangeControlDefs[1].Segments[2].controlFlag_2 = true;
    settings.timebaseControlDefs.ChangeEnable = false;
    settings.timebaseControlDefs.ContiguousEnable = true;
    settings.timebaseControlDefs.NumPosition = 14;
    // None comes back with cached index 48 and At(47) with 47, so the two ends of the period
    // choices stay apart after a save.
    settings.timebaseControlDefs.SlowestPeriod = PeriodTable::None();
    settings.timebaseControlDefs.FastestPeriod = *PeriodTable::At(0);
    settings.timebaseControlDefs.SlowSpeedMax = *PeriodTable::At(47);
    settings.timebaseControlDefs.FastSpeedStart = *PeriodTable::At(20);
    settings.dispControl.HoldOff = 0;
    // 460800 is one of the rates the port dialog offers, so the load takes it.
    settings.deviceConf.ComportBaudrate = 460800;
    ASSERT_TRUE(settings.Save(WxPath("a.ini")));

    CommonVariables loaded;
    RefusedKeys refused;
    ASSERT_TRUE(loaded.Load(WxPath("a.ini"), nullptr, &refused));
    // Every value set above is one the load takes, so nothing is reported.
    EXPECT_TRUE(refused.IsEmpty()) << refused.Describe();
    EXPECT_TRUE(loaded.applTitle.TitleChangeEnable);
    EXPECT_EQ(settings.applTitle.Title, loaded.applTitle.Title);
    EXPECT_EQ("$HOME", loaded.applTitle.Version);
    EXPECT_EQ(settings.deviceConf.ComportName, loaded.deviceConf.ComportName);
    EXPECT_EQ(settings.rangeControlDefs[0].Segments[1].memo, loaded.rangeControlDefs[0].Segments[1].memo);
    EXPECT_EQ(2.5, loaded.rangeControl[0].GetVref());
    EXPECT_EQ(0.333333, loaded.rangeControl[1].GetVref());  // six significant digits
    EXPECT_TRUE(loaded.rangeControl[1].VrefModified);
    EXPECT_EQ(0.2, loaded.rangeControl[0].Elements[4].AttnRatio2);
    EXPECT_EQ(3.14159, loaded.rangeControl[0].Elements[5].AmpGain3);
    EXPECT_TRUE(loaded.rangeControlDefs[1].Segments[2].controlFlag_2);
    EXPECT_FALSE(loaded.timebaseControlDefs.ChangeEnable);
    EXPECT_TRUE(loaded.timebaseControlDefs.ContiguousEnable);
    EXPECT_EQ(14, loaded.timebaseControlDefs.NumPosition);
    // Neither field was set: both are derived on load from NumPosition, e.g. StepAngle = 360 / (14
    // + 1) = 24.
    EXPECT_EQ(9, loaded.timebaseControlDefs.ScaleFontSize);
    EXPECT_DOUBLE_EQ(24, loaded.timebaseControlDefs.StepAngle);
    EXPECT_EQ(48, loaded.timebaseControlDefs.SlowestPeriod.CachedIndex());
    EXPECT_EQ(0, loaded.timebaseControlDefs.FastestPeriod.CachedIndex());
    EXPECT_EQ(47, loaded.timebaseControlDefs.SlowSpeedMax.CachedIndex());
    EXPECT_EQ(20, loaded.timebaseControlDefs.FastSpeedStart.CachedIndex());
    EXPECT_EQ(0, loaded.dispControl.HoldOff);
    EXPECT_EQ(460800, loaded.deviceConf.ComportBaudrate);
    // Saving what was loaded gives the same file again.
    EXPECT_EQ(ScratchFolder::Read(Path("a.ini")), Stored(loaded, Path("b.ini")));
}

// Each stage flag of a part is written under its own key and read back into
// itself: a flag stored under a neighbour's key would still come back as written.
TEST_F(SettingsFileTest, EachStageFlagOfAPartHasItsOwnKey) {
    // Names are one-based and indices zero-based: Channel_2/Segment_3 is
    // rangeControlDefs[1].Segments[2].
    const char* const group = "[RangeControlDefs/Channel_2/Segment_3]";
    // Capture-less lambdas convert to plain function pointers, so flags[i] gives the address of
    // controlFlag_(i+1) in any part.
    bool* (*const flags[])(RangeControlSeg&) = {
        [](RangeControlSeg& s) { return &s.controlFlag_1; }, [](RangeControlSeg& s) { return &s.controlFlag_2; },
        [](RangeControlSeg& s) { return &s.controlFlag_3; }, [](RangeControlSeg& s) { return &s.controlFlag_4; },
        [](RangeControlSeg& s) { return &s.controlFlag_5; }, [](RangeControlSeg& s) { return &s.controlFlag_6; }};
    // Six stages, one for each flag in the table.
    const int stages = static_cast<int>(std::size(flags));
    // Clears every flag of the part and returns a reference to it, so exactly one flag is set on
    // save and a misplaced flag on load shows up as a stray true.
    const auto clearedPart = [&](CommonVariables& settings) -> RangeControlSeg& {
        RangeControlSeg& part = settings.rangeControlDefs[1].Segments[2];
        for (const auto flag : flags)
            *flag(part) = false;
        return part;
    };
    // Each pass sets one stage's flag, checks the written group, then reads back a file holding
    // that key alone.
    for (int stage = 0; stage < stages; ++stage) {
        CommonVariables settings;
        *flags[stage](clearedPart(settings)) = true;
        const std::string written = Stored(settings, Path("flags.ini"));
        // The group's header in the saved text; the part checked runs from it to the next '['.
        const size_t start = written.find(group);
        ASSERT_NE(std::string::npos, start);
        // For the last group, find gives npos and substr takes the rest of the text.
        const std::string part = written.substr(start, written.find('[', start + 1) - start);
        for (int other = 0; other < stages; ++other) {
            // For stage 2, say, it wants controlFlag_3=1 and the five others =0; the CR LF after
            // it stops a longer value from matching.
            const std::string line = "controlFlag_" + std::to_string(other + 1) + (other == stage ? "=1" : "=0");
            EXPECT_NE(std::string::npos, part.find(line + "\r\n")) << line << " for stage " << stage;
        }

        // A file with only this stage's key; the other five keys are absent and their fields must
        // stay as they were.
        ScratchFolder::Write(Path("flag.ini"),
                             std::string(group) + "\r\ncontrolFlag_" + std::to_string(stage + 1) + "=1\r\n");
        CommonVariables loaded;
        // Cleared before the load, so only a flag the file sets can read true afterwards.
        RangeControlSeg& loadedPart = clearedPart(loaded);
        ASSERT_TRUE(loaded.Load(WxPath("flag.ini")));
        // Only the stage's own field is true; a key read into a neighbour's field fails here.
        for (int other = 0; other < stages; ++other)
            EXPECT_EQ(other == stage, *flags[other](loadedPart)) << "stage " << stage << " read into " << other;
    }
}

TEST_F(SettingsFileTest, BadValuesKeepTheirFieldsAndIndicesAreClamped) {
    // The title as CP932 bytes, so the file holds text in that encoding; the load must still
    // decode it to the same title.
    const wxCharBuffer shiftJisTitle = wxCSConv("CP932").cWC2MB(wxString::FromUTF8("シフトJISの題名").wc_str());
    // A null buffer means the conversion failed and the file would not hold the intended bytes.
    ASSERT_TRUE(shiftJisTitle.data());
    // Every key here is out of range, unreadable or at an edge; the checks below show which ones
    // are refused and keep the field's value and which are brought into range and taken.
    std::string file =
        "[ApplicationTitle]\r\nTitleChangeEnable=yes\r\nTitle=" + std::string(shiftJisTitle.data()) + "\r\n"
        "[DisplayControl]\r\nHoldOff=12abc\r\nGridX=0\r\nGridY=500\r\nMajorScale=7\r\nNumSamplesPerDiv=-2\r\n"
        "HighLowSpeedBound=0\r\n"
        "[InputControl/Channel_1]\r\nControlType=5\r\nFixedType=9\r\nControlByteDC=300\r\nControlByteAC= 7 \r\n"
        "[RangeControl/Channel_1]\r\nControlType=\r\nNumPosition=40\r\nRangeType=18\r\nFixedType=30\r\n"
        "Vref=-1\r\nAssignType=3\r\n"
        "[RangeControl/Channel_1/Element_2]\r\nRnageControl=0x17\r\nAttnRatio1=0\r\nAmpGain1=nan\r\n"
        "AmpGain2=1e400\r\nAmpGain3=2.5x\r\nAttnRatio2=7.5\r\n"
        "[RangeControl/Channel_2]\r\nNumPosition=9\r\nRangeType=18\r\nVref=3.3\r\n"
        "[RangeControlDefs/Channel_1]\r\nNumControlDevide=7\r\n"
        "[RangeControlDefs/Channel_1/Segment_1]\r\nnumControlBits=8\r\ncontrolBitPosition=10\r\ncontrolBitMask=4096\r\n"
        "[TimebaseControl]\r\nNumPosition=0\r\nSlowestPeriod=48\r\nFastestPeriod=91\r\nSlowSpeedMax=abc\r\n"
        "[DeviceConf]\r\nLowerRange=-1\r\nHigherRange=99\r\nComportBaudrate=-9600\r\n";
    ScratchFolder::Write(Path("bad.ini"), file);

    CommonVariables settings;
    RefusedKeys refused;
    // Load still succeeds: bad values are reported through refused, not by failing the whole file.
    ASSERT_TRUE(settings.Load(WxPath("bad.ini"), nullptr, &refused));
    // Every value a field kept is counted once, in reading order; a clamped
    // index was taken.
    EXPECT_EQ(16u, refused.Count()) << refused.Describe();
    // Refused keys in reading order, five of the sixteen counted; GridX, GridY, MajorScale and
    // NumSamplesPerDiv are missing here because they were clamped and taken, not refused.
    const std::vector<wxString> firstKeys = {
        "ApplicationTitle/TitleChangeEnable", "DisplayControl/HoldOff", "DisplayControl/HighLowSpeedBound",
        "InputControl/Channel_1/ControlType", "InputControl/Channel_1/ControlByteDC"};
    EXPECT_EQ(firstKeys, refused.FirstKeys());
    // TitleChangeEnable=yes is refused, so the field keeps the value it held before the load.
    EXPECT_FALSE(settings.applTitle.TitleChangeEnable);
    EXPECT_EQ(wxString::FromUTF8("シフトJISの題名"), settings.applTitle.Title);
    EXPECT_EQ("Lumbrastel 2008.11.10", settings.applTitle.Version);  // missing key
    const DispControl& disp = settings.dispControl;
    // "12abc" is refused whole, not read as 12, so HoldOff keeps 20.
    EXPECT_EQ(20, disp.HoldOff);
    // GridX=0 and GridY=500 go to the ends of their ranges, 1 and kGridYMax.
    EXPECT_EQ(1, disp.GridX);
    EXPECT_EQ(DispControl::kGridYMax, disp.GridY);
    EXPECT_EQ(2, disp.MajorScale);
    EXPECT_EQ(0, disp.NumSamplesPerDiv);
    // HighLowSpeedBound=0 is refused, so the field keeps 100.
    EXPECT_EQ(100, disp.HighLowSpeedBound);
    const InputSwitchControl& input = settings.inputSwitchControl[0];
    // ControlType=5 is refused and keeps its value, FixedType=9 ends as GND, and ControlByteDC=300
    // is refused and keeps 0.
    EXPECT_EQ(kControlFromPc, input.ControlType);
    EXPECT_EQ(kCouplingGND, input.FixedType);
    EXPECT_EQ(0, input.ControlByteDC);
    // " 7 " loads as 7: blanks around a number are dropped.
    EXPECT_EQ(7, input.ControlByteAC);
    const RangeControl& range = settings.rangeControl[0];
    EXPECT_EQ(kControlFromPc, range.ControlType);
    // NumPosition=40 is clamped to 12, the most the range page offers.
    EXPECT_EQ(12, range.NumPosition);
    // RangeType=18 with twelve positions is moved to 8, since 8 + 12 - 1 = 19 is the last row.
    EXPECT_EQ(8, range.RangeType);  // the twelve positions end at row 19
    // FixedType=30 is brought to 11, the last of the twelve positions counted from 0.
    EXPECT_EQ(11, range.FixedType);
    // Vref=-1 is refused, so Vref keeps 2.5.
    EXPECT_EQ(2.5, range.GetVref());
    EXPECT_EQ(RangeControl::kBitFieldAssign, range.AssignType);
    const RangeControlElement& element = range.Elements[1];
    // In Element_2, AttnRatio1=0, nan, 1e400 and "2.5x" are refused and keep their values, while
    // 7.5 is taken.
    EXPECT_EQ(0x1B, element.ControlByte);
    EXPECT_EQ(2, element.AttnRatio1);
    EXPECT_EQ(10, element.AmpGain1);
    EXPECT_EQ(2, element.AmpGain2);
    EXPECT_EQ(10, element.AmpGain3);
    EXPECT_EQ(7.5, element.AttnRatio2);
    // Channel 2 has nine positions, so RangeType=18 becomes 11: 11 + 9 - 1 = 19, the same last
    // row.
    EXPECT_EQ(11, settings.rangeControl[1].RangeType);
    EXPECT_EQ(3.3, settings.rangeControl[1].GetVref());
    EXPECT_EQ(4, settings.rangeControlDefs[0].NumControlDevide);
    const RangeControlSeg& segment = settings.rangeControlDefs[0].Segments[0];
    // Eight bits at position 10 do not fit, so numControlBits and controlBitPosition go to their
    // maxima; mask 4096 is not taken and the field shows 3.
    EXPECT_EQ(RangeControlSeg::kMaxBits, segment.numControlBits);
    EXPECT_EQ(RangeControlSeg::kMaxBitPosition, segment.controlBitPosition);
    EXPECT_EQ(3, segment.controlBitMask);
    const TimebaseControlDefs& timebase = settings.timebaseControlDefs;
    // NumPosition=0 goes to the minimum, and StepAngle is then derived from that count, not from
    // the file's 0.
    EXPECT_EQ(TimebaseControlDefs::kMinPositions, timebase.NumPosition);
    EXPECT_DOUBLE_EQ(360.0 / (TimebaseControlDefs::kMinPositions + 1), timebase.StepAngle);
    // The file's value is a period code: 48 is read as None, which caches index 48.
    EXPECT_EQ(PeriodValue::kNoneCode, timebase.SlowestPeriod.Code());
    EXPECT_EQ(48, timebase.SlowestPeriod.CachedIndex());
    // 91 is read as code 0x5B, found at table index 35.
    EXPECT_EQ(0x5B, timebase.FastestPeriod.Code());
    EXPECT_EQ(35, timebase.FastestPeriod.CachedIndex());
    // "abc" is refused, so SlowSpeedMax keeps code 94.
    EXPECT_EQ(94, timebase.SlowSpeedMax.Code());
    // LowerRange=-1 goes to 0 and HigherRange=99 goes to the last position; ComportBaudrate=-9600
    // is refused and keeps 230400.
    EXPECT_EQ(0, settings.deviceConf.LowerRange);
    EXPECT_EQ(RangeControl::kMaxPositions - 1, settings.deviceConf.HigherRange);
    EXPECT_EQ(230400, settings.deviceConf.ComportBaudrate);
}

// Each text is tried on six factors in two kinds of element and on one Vref, and must be taken by
// each or refused by each as the table says.
TEST_F(SettingsFileTest, RatiosGainsAndVrefLoadOnlyAsTheEditorTakesThem) {
    // Vref=1e308 made full scale infinite and the traces vertical lines;
    // AttnRatio2=0x10 loaded as 16 and Vref=1e-300 as a value whose entry
    // shows "0.000", though the editor takes neither text.
    struct RealCase {
        // The text as written after "=".
        const char* text;
        // In this table the factors take values from 0.2 to 1000, and only as decimal text.
        bool ratioTaken;
        // Vref takes smaller values than the factors, down to 0.001 here, with the same upper end
        // of 1000.
        bool vrefTaken;
        // The value expected when the text is taken; 0 where nothing is taken.
        double value;
    };
    const RealCase cases[] = {
        {"0.2", true, true, 0.2},      {"1000", true, true, 1000},    {"2.5", true, true, 2.5},
        {" 40 ", true, true, 40},      {"2.5e1", true, true, 25},     {"0.1", false, true, 0.1},
        {"0.19", false, true, 0.19},   {"0.001", false, true, 0.001}, {"0.0009", false, false, 0},
        {"1e-300", false, false, 0},   {"1e-320", false, false, 0},   {"1000.5", false, false, 0},
        {"1e308", false, false, 0},    {"1e400", false, false, 0},    {"nan", false, false, 0},
        {"inf", false, false, 0},      {"-inf", false, false, 0},     {"-1", false, false, 0},
        {"0", false, false, 0},        {"", false, false, 0},         {"2.5x", false, false, 0},
        // Decimal text only: no hexadecimal integers or floats.
        {"0x10", false, false, 0},     {"0X1P1", false, false, 0},    {"0x1p1", false, false, 0},
        {"0x1.8p1", false, false, 0},
    };
    // 7 is no value that the table takes, so a field still at 7 after the load shows that the text
    // was refused.
    constexpr double kKeptValue = 7.0;
    using Factor = double RangeControlElement::*;
    const std::pair<const char*, Factor> factors[] = {
        {"AttnRatio1", &RangeControlElement::AttnRatio1}, {"AttnRatio2", &RangeControlElement::AttnRatio2},
        {"AttnRatio3", &RangeControlElement::AttnRatio3}, {"AmpGain1", &RangeControlElement::AmpGain1},
        {"AmpGain2", &RangeControlElement::AmpGain2},     {"AmpGain3", &RangeControlElement::AmpGain3},
    };
    // A range position's element and a bit-field state's element.
    struct Place {
        const char* group;
        RangeControlElement& (*element)(CommonVariables&);
    };
    // One element of a range position and one of a bit-field state, whose keys lie in different
    // groups.
    const Place places[] = {
        {"RangeControl/Channel_1/Element_3",
         [](CommonVariables& s) -> RangeControlElement& { return s.rangeControl[0].Elements[2]; }},
        {"RangeControlDefs/Channel_2/Segment_1/Element_8",
         [](CommonVariables& s) -> RangeControlElement& { return s.rangeControlDefs[1].Segments[0].Elements[7]; }},
    };
    // A taken text reports nothing; a refused one reports exactly the one key, named by group and
    // key.
    const auto expectReport = [](const RefusedKeys& refused, bool taken, const wxString& key) {
        if (taken) {
            EXPECT_TRUE(refused.IsEmpty()) << refused.Describe();
        } else {
            EXPECT_EQ(1u, refused.Count());
            EXPECT_EQ(std::vector<wxString>{key}, refused.FirstKeys());
        }
    };
    for (const RealCase& c : cases) {
        // The quotes make the empty and blank-padded texts readable in a failure's message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        for (const Place& place : places) {
            for (const auto& [name, factor] : factors) {
                // Each pass overwrites ratio.ini with one header and one key.
                ScratchFolder::Write(Path("ratio.ini"),
                                     std::string("[") + place.group + "]\r\n" + name + "=" + c.text + "\r\n");
                CommonVariables settings;
                // Set through the reference, so the kept value is the one the check below wants.
                place.element(settings).*factor = kKeptValue;
                RefusedKeys refused;
                ASSERT_TRUE(settings.Load(WxPath("ratio.ini"), nullptr, &refused));
                // Taken: the table's value; refused: still 7.
                EXPECT_EQ(c.ratioTaken ? c.value : kKeptValue, place.element(settings).*factor) << name;
                expectReport(refused, c.ratioTaken, wxString(place.group) + "/" + name);
            }
        }
        // Vref is tried in channel 2's group, read into rangeControl[1].
        ScratchFolder::Write(Path("vref.ini"), std::string("[RangeControl/Channel_2]\r\nVref=") + c.text + "\r\n");
        CommonVariables settings;
        settings.rangeControl[1].Vref = kKeptValue;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(WxPath("vref.ini"), nullptr, &refused));
        // Read through GetVref, which gives the value in use.
        EXPECT_EQ(c.vrefTaken ? c.value : kKeptValue, settings.rangeControl[1].GetVref());
        expectReport(refused, c.vrefTaken, "RangeControl/Channel_2/Vref");
    }
}

// Describe gives the count on its first line, then names at most five keys in the order added,
// then one more line counting the rest.
TEST(RefusedKeysText, NamesTheFirstFiveKeysAndCountsTheRest) {
    RefusedKeys refused;
    EXPECT_TRUE(refused.IsEmpty());
    // One key: the count line and the key, with no line for the rest.
    refused.Add("DisplayControl/HoldOff");
    EXPECT_EQ(wxString::FromUTF8("範囲外または読めない値: 1 個\nDisplayControl/HoldOff"), refused.Describe());
    // Six more make seven; the last two are only counted.
    for (int k = 1; k <= 6; ++k)
        refused.Add(wxString::Format("RangeControl/Channel_1/Element_%d/AmpGain1", k));
    EXPECT_EQ(7u, refused.Count());
    EXPECT_EQ(wxString::FromUTF8("範囲外または読めない値: 7 個\n"
                                 "DisplayControl/HoldOff\n"
                                 "RangeControl/Channel_1/Element_1/AmpGain1\n"
                                 "RangeControl/Channel_1/Element_2/AmpGain1\n"
                                 "RangeControl/Channel_1/Element_3/AmpGain1\n"
                                 "RangeControl/Channel_1/Element_4/AmpGain1\n"
                                 "ほか 2 個"),
              refused.Describe());
}

// HoldOff is taken from 0 to 200 inclusive; a text outside, empty, or too big for 32 bits is
// refused.
TEST_F(SettingsFileTest, HoldOffLoadsOnlyFromZeroTo200) {
    // 2147483647 would mean REALTIME never starts again, 1000 one run in ten
    // seconds: the display page's own limit holds on load too.
    const KeyCase cases[] = {{"0", 0},        {"200", 200},         {"57", 57},          {"-1", kKept},
                             {"201", kKept},  {"1000", kKept},      {"2147483647", kKept}, {"-2147483648", kKept},
                             {"", kKept},     {"99999999999", kKept}};
    // HoldOff is a std::atomic<int>, so the accessor returns that type and the assignment to kKept
    // stores into it.
    ExpectKeyLoads("[DisplayControl]\r\nHoldOff=", std::begin(cases), std::end(cases),
                   [](CommonVariables& s) -> std::atomic<int>& { return s.dispControl.HoldOff; });
}

// Only the five offered rates load; any other number, even in range, is refused.
TEST_F(SettingsFileTest, ComportBaudrateLoadsOnlyTheRatesThePortDialogOffers) {
    const KeyCase cases[] = {{"38400", 38400},   {"57600", 57600},   {"115200", 115200}, {"230400", 230400},
                             {"460800", 460800}, {"9600", kKept},    {"1", kKept},       {"0", kKept},
                             {"-9600", kKept},   {"230401", kKept},  {"2147483647", kKept}, {"fast", kKept}};
    ExpectKeyLoads("[DeviceConf]\r\nComportBaudrate=", std::begin(cases), std::end(cases),
                   [](CommonVariables& s) -> std::atomic<int>& { return s.deviceConf.ComportBaudrate; });
    // Each rate in kBaudRates must pass IsOfferedBaudRate, so the two cannot drift apart.
    for (int rate : DeviceConf::kBaudRates)
        EXPECT_TRUE(DeviceConf::IsOfferedBaudRate(rate)) << rate;
}

// Out-of-range counts are clamped and taken, while non-decimal, fractional, empty and overflowing
// texts are refused; "+7" is taken as 7.
TEST_F(SettingsFileTest, PositionCountsLoadInsideWhatTheEditorOffers) {
    // The range page offers 5 to 12 positions, the timebase page's spin 10 to
    // 20: a count outside is brought to the nearest end, so the page shows
    // the count in use and saves it unchanged. A text that is not a decimal
    // 32-bit integer keeps the field.
    const KeyCase range[] = {{"5", 5},          {"12", 12},    {"9", 9},       {"4", 5},
                             {"1", 5},          {"0", 5},      {"-1", 5},      {"13", 12},
                             {"40", 12},        {"+7", 7},     {"0x10", kKept}, {"7.0", kKept},
                             {"99999999999", kKept}, {"", kKept}};
    ExpectKeyLoads("[RangeControl/Channel_1]\r\nNumPosition=", std::begin(range), std::end(range),
                   [](CommonVariables& s) -> int& { return s.rangeControl[0].NumPosition; });
    // The timebase count clamps to 10 through 20, e.g. 9 becomes 10 and 48 becomes 20.
    const KeyCase timebase[] = {{"10", 10}, {"20", 20}, {"14", 14},   {"9", 10},     {"5", 10},
                                {"1", 10},  {"0", 10},  {"-1", 10},   {"21", 20},    {"48", 20},
                                {"abc", kKept}, {"0x14", kKept}, {"99999999999", kKept}};
    ExpectKeyLoads("[TimebaseControl]\r\nNumPosition=", std::begin(timebase), std::end(timebase),
                   [](CommonVariables& s) -> int& { return s.timebaseControlDefs.NumPosition; });
}

TEST_F(SettingsFileTest, APortNamedWithoutItsColonIsThePortTheDialogLists) {
    // On the system these files come from, "COM5" names port COM5:.
    const std::pair<const char*, const char*> cases[] = {
        {"COM5", "COM5:"},      {"COM5: ", "COM5:"},  {" com12 ", "COM12:"}, {"Com7:", "COM7:"},
        {"COM5:", "COM5:"},     {"COM", "COM"},       {"COMX", "COMX"},      {"COM-5", "COM-5"},
        {"COM5::", "COM5::"},   {"COM 5", "COM 5"},   {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"", ""},
        {"COM\xEF\xBC\x95", "COM\xEF\xBC\x95"},  // a full-width digit
    };
    // Blanks are trimmed, "com" is upper-cased and a colon is added only after COM and ASCII
    // digits; "COM 5", "COM5::" and a full-width digit stay as written.
    for (const auto& [written, loaded] : cases) {
        ScratchFolder::Write(Path("port.ini"), std::string("[DeviceConf]\r\nComportName=") + written + "\r\n");
        CommonVariables settings;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(WxPath("port.ini"), nullptr, &refused)) << written;
        EXPECT_EQ(wxString::FromUTF8(loaded), settings.deviceConf.ComportName) << "\"" << written << "\"";
        // Completing a name is no refusal, so nothing is reported.
        EXPECT_TRUE(refused.IsEmpty()) << written;
    }
}

TEST_F(SettingsFileTest, TitleAndVersionLoadAsOneLineOfBoundedLength) {
    // A 20 MB title kept the main window from opening for a minute.
    const std::string longest(ApplTitle::kMaxTextLength, 'x');
    // The limit's count of characters, but more bytes than that count, since the first character
    // takes three bytes.
    const std::string japanese = std::string("\xE7\xA7\x81") + std::string(ApplTitle::kMaxTextLength - 1, 'y');  // 私yyy...
    struct TextCase {
        std::string text;  // as written in the file
        bool loaded;
    };
    const TextCase cases[] = {
        {"Bench scope", true},
        {longest, true},
        {japanese, true},                  // the limit counts characters, not bytes
        {longest + "x", false},
        {std::string(5000, 'x'), false},
        {std::string(SettingsFile::kMaxFileSize / 2 - 64, 'x'), false},  // as long as a file lets through
        {"two\\nlines", false},           // the file's escape for a line break
        {"carriage\\rreturn", false},
        {"tab\\tinside", false},
        {"", true},
    };
    // Title and Version get the same text, so both are checked against the same rule.
    for (const TextCase& c : cases) {
        ScratchFolder::Write(Path("title.ini"),
                             "[ApplicationTitle]\r\nTitle=" + c.text + "\r\nVersion=" + c.text + "\r\n");
        CommonVariables settings;
        settings.applTitle.Title = "kept title";
        settings.applTitle.Version = "kept version";
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(WxPath("title.ini"), nullptr, &refused));
        // A refused text refuses both keys, in the order they are written.
        const std::vector<wxString> refusedKeys =
            c.loaded ? std::vector<wxString>{} : std::vector<wxString>{"ApplicationTitle/Title", "ApplicationTitle/Version"};
        // substr keeps the failure message short for the multi-kilobyte texts.
        EXPECT_EQ(refusedKeys, refused.FirstKeys()) << c.text.substr(0, 40);
        const wxString expected = wxString::FromUTF8(c.text);
        EXPECT_EQ(c.loaded ? expected : wxString("kept title"), settings.applTitle.Title) << c.text.substr(0, 40);
        EXPECT_EQ(c.loaded ? expected : wxString("kept version"), settings.applTitle.Version) << c.text.substr(0, 40);
    }
    // What loads, saves and loads back unchanged.
    CommonVariables settings;
    // Both limits' texts, saved, must load back unchanged.
    settings.applTitle.Title = wxString::FromUTF8(japanese);
    settings.applTitle.Version = wxString::FromUTF8(longest);
    ASSERT_TRUE(settings.Save(WxPath("round.ini")));
    CommonVariables loaded;
    ASSERT_TRUE(loaded.Load(WxPath("round.ini")));
    EXPECT_EQ(settings.applTitle.Title, loaded.applTitle.Title);
    EXPECT_EQ(settings.applTitle.Version, loaded.applTitle.Version);
}

TEST_F(SettingsFileTest, AFileWithOneKeyChangesOnlyThatField) {
    ScratchFolder::Write(Path("one.ini"), "[DeviceConf]\nComportName=COM7:\n");
    CommonVariables settings;
    ASSERT_TRUE(settings.Load(WxPath("one.ini")));
    EXPECT_EQ("COM7:", settings.deviceConf.ComportName);
    // 8 is what a load derives for the default counts; the file has no key for it.
    EXPECT_EQ(8, settings.timebaseControlDefs.ScaleFontSize);  // geometry recomputed on every load

    CommonVariables expected;
    expected.deviceConf.ComportName = "COM7:";
    // The loaded object must store exactly as the defaults with that one field changed.
    EXPECT_EQ(Stored(expected, Path("expected.ini")), Stored(settings, Path("loaded.ini")));
}

// A missing file is no error and leaves the settings as they are; a folder or an undecodable file
// fails the load and also leaves them.
TEST_F(SettingsFileTest, UnreadableOrMissingFilesChangeNothing) {
    CommonVariables settings;
    settings.deviceConf.ComportName = "COM8:";
    EXPECT_TRUE(settings.Load(WxPath("missing.ini")));
    EXPECT_FALSE(settings.Load(wxString::FromUTF8(folder)));  // a folder, not a file
    // sizeof - 1 drops the terminator; the string keeps the high bytes as they are.
    static const char kBinary[] = "[DeviceConf]\nComportName=\x81\xFF\xFE\x80\n";
    ScratchFolder::Write(Path("binary.ini"), std::string(kBinary, sizeof kBinary - 1));
    EXPECT_FALSE(settings.Load(WxPath("binary.ini")));
    EXPECT_EQ("COM8:", settings.deviceConf.ComportName);
}

TEST_F(SettingsFileTest, APathWithNoNameInTheSystemsEncodingIsRefusedNotTakenForAMissingFile) {
    // File names in Latin-1, as G_FILENAME_ENCODING may ask: a Japanese name
    // has none, and the toolkit's conversion gives an empty one.
    wxCSConv latin1("ISO-8859-1");
    ASSERT_TRUE(latin1.IsOk());
    // wxConvFileName is a process-wide pointer, replaced here and restored before any check.
    wxMBConv* const previous = wxConvFileName;
    wxConvFileName = &latin1;
    // The empty name gives the folder with a trailing slash; the file name has no form in Latin-1.
    const wxString path = WxPath("") + wxString::FromUTF8("\xE8\xA8\xAD\xE5\xAE\x9A.ini");  // 設定.ini
    CommonVariables settings;
    settings.deviceConf.ComportName = "COM8:";
    wxString problem;
    const bool loaded = settings.Load(path, &problem);
    SettingsSaveProblem saveProblem;
    const bool saved = settings.Save(path, &saveProblem);
    // Restored before the checks, since no ASSERT lies between the swap and here.
    wxConvFileName = previous;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(wxString::FromUTF8("ファイル名をこのシステムの文字に変換できません。"), problem);
    EXPECT_EQ("COM8:", settings.deviceConf.ComportName);
    EXPECT_FALSE(saved);
    // A refused name leaves any file there as it is, and the save reports the same reason as the
    // load.
    EXPECT_TRUE(saveProblem.ExistingKept());
    EXPECT_EQ(problem, saveProblem.reason);
    // Neither call created anything in the folder.
    EXPECT_TRUE(scratch.Names().empty());
}

// A save into an existing file keeps its comments, root keys, other programs' groups and unknown
// keys, and rewrites this program's values.
TEST_F(SettingsFileTest, SaveKeepsCommentsForeignGroupsAndUnknownKeys) {
    const std::string original =
        "; written by hand\r\n"
        "RootKey=root value\r\n"
        "[Foreign]\r\n"
        "# keep me\r\n"
        "Path=$HOME/x\r\n"
        "[DisplayControl]\r\n"
        "GridX=3\r\n"
        "Extra=kept\r\n"
        "\r\n"
        "[Foreign/Deeper]\r\n"
        "Value=1\r\n";
    ScratchFolder::Write(Path("mixed.ini"), original);
    CommonVariables settings;
    ASSERT_TRUE(settings.Save(WxPath("mixed.ini")));
    const std::string saved = ScratchFolder::Read(Path("mixed.ini"));
    // Each kept piece must appear unchanged; GridX=16 is the default that the save writes over the
    // old 3.
    for (const char* kept : {"; written by hand\r\n", "RootKey=root value\r\n", "[Foreign]\r\n# keep me\r\nPath=$HOME/x\r\n",
                             "Extra=kept\r\n", "[Foreign/Deeper]\r\nValue=1\r\n", "GridX=16\r\n"})
        EXPECT_NE(std::string::npos, saved.find(kept)) << kept;
    // The old value is gone, not written twice.
    EXPECT_EQ(std::string::npos, saved.find("GridX=3"));
    // The blank line of the original is dropped.
    EXPECT_EQ(std::string::npos, saved.find("\n\n"));
    // Every line feed must follow a carriage return: the save ends each line with CR LF.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\n') {
            ASSERT_TRUE(i > 0 && saved[i - 1] == '\r') << "bare line feed at " << i;
        }
    }

    CommonVariables loaded;
    // Set to 3 first, so a 16 after the load can only come from the file.
    loaded.dispControl.GridX = 3;
    ASSERT_TRUE(loaded.Load(WxPath("mixed.ini")));
    EXPECT_EQ(16, loaded.dispControl.GridX);
    // A second save changes nothing.
    ASSERT_TRUE(settings.Save(WxPath("mixed.ini")));
    EXPECT_EQ(saved, ScratchFolder::Read(Path("mixed.ini")));
}

TEST_F(SettingsFileTest, SaveIntoAnUnusableFolderFails) {
    // A plain file where the path needs a folder.
    ScratchFolder::Write(Path("plain"), "not a folder");
    CommonVariables settings;
    // Both saves fail; neither the file in the way nor a new folder appears.
    EXPECT_FALSE(settings.Save(WxPath("plain/Quorvelix.ini")));
    EXPECT_FALSE(settings.Save(WxPath("missing/Quorvelix.ini")));
    // The file in the way is left as it was.
    EXPECT_EQ("not a folder", ScratchFolder::Read(Path("plain")));
}

// Under a file-size limit (ulimit -f, prlimit --fsize) a write past it raises
// SIGXFSZ, whose default action ends the process. Each save runs in a child
// process that starts with that default, as the program does; the child
// reports what went wrong on its error output.
TEST_F(SettingsFileTest, AWriteOverTheFileSizeLimitFailsWithTheSystemsReasonAndLeavesNothing) {
    // The threadsafe style starts the child by running the test binary again for this test alone,
    // rather than forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string old = "[DeviceConf]\r\nComportName=COM1:\r\n";
    // The write breaks off after the limit's bytes, as on a full disk.
    for (const rlim_t limit : {rlim_t{512}, rlim_t{8192}}) {
        SCOPED_TRACE(limit);
        ScratchFolder::Write(Path("Quorvelix.ini"), old);
        const auto saveUnderTheLimit = [&] {
            // The limit holds for the rest of the child, which ends by _Exit.
            const FileSizeLimit small(limit);  // for the child's whole life
            CommonVariables settings;
            SettingsSaveProblem problem;
            const bool saved = settings.Save(WxPath("Quorvelix.ini"), &problem);
            std::string wrong;
            if (saved)
                wrong += "saved; ";
            // The reason must be the system's text for EFBIG alone, and the existing file counts
            // as not kept: the save itself failed.
            if (problem.reason != wxString(std::strerror(EFBIG)) || problem.ExistingKept())
                wrong += "reason \"" + std::string(problem.reason.utf8_str()) + "\"; ";
            // The old file must be intact: a failed write leaves it unchanged.
            if (ScratchFolder::Read(Path("Quorvelix.ini")) != old)
                wrong += "the old file changed; ";
            // Any other name left in the folder is a temporary the save did not remove.
            for (const std::string& name : scratch.Names())
                if (name != "Quorvelix.ini")
                    wrong += "left " + name + "; ";
            // Written to standard error, which gtest shows when the exit code is wrong.
            std::fputs(wrong.c_str(), stderr);
            // The child's scratch folder: exiting runs no destructor.
            std::filesystem::remove_all(folder);
            // _Exit skips atexit handlers and destructors; the code alone tells the parent the
            // outcome.
            std::_Exit(wrong.empty() ? 0 : 1);
        };
        // Passes only on exit code 0; the empty pattern accepts any error output.
        EXPECT_EXIT(saveUnderTheLimit(), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(SettingsFileTest, AFailedSaveGivesTheSystemsReason) {
    const std::string text = "[DeviceConf]\r\nComportName=COM1:\r\n";
    ScratchFolder::Write(Path("plain"), "not a folder");
    // A folder where the settings file should be.
    ASSERT_EQ(0, ::mkdir(Path("folder.ini").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(Path("readonly").c_str(), 0755));
    // A folder that cannot be written, so no new file can be made in it.
    ASSERT_EQ(0, ::chmod(Path("readonly").c_str(), 0555));
    ScratchFolder::Write(Path("writeonly.ini"), text);
    // A file that can be written but not read.
    ASSERT_EQ(0, ::chmod(Path("writeonly.ini").c_str(), 0200));
    ASSERT_EQ(0, ::mkdir(Path("closed").c_str(), 0755));
    ScratchFolder::Write(Path("closed/Quorvelix.ini"), text);
    // Without the search bit, nothing inside closed can be reached, not even to read it.
    ASSERT_EQ(0, ::chmod(Path("closed").c_str(), 0600));
    struct FailureCase {
        const char* name;
        std::string path;
        int error;  // the reason names it
        // Load refuses what is there, so Save keeps it: start-up told the
        // user it was left as it is.
        bool kept;
        bool exists;  // with the text above, which must stay
    };
    const FailureCase cases[] = {
        {"a folder in the way", Path("folder.ini"), EISDIR, true, false},
        {"a folder that cannot be searched", Path("closed/Quorvelix.ini"), EACCES, true, true},
        {"no such folder", Path("missing/Quorvelix.ini"), ENOENT, false, false},
        {"a file where the folder should be", Path("plain/Quorvelix.ini"), ENOTDIR, false, false},
        // A file there is written in place (FileSaverCopyTest); a new one cannot be made.
        {"a read-only folder, no file in it", Path("readonly/Quorvelix.ini"), EACCES, false, false},
        {"a file without read permission", Path("writeonly.ini"), EACCES, true, true},
    };
    // Each path is loaded, then saved, as at start-up and exit.
    for (const FailureCase& c : cases) {
        CommonVariables settings;
        wxString loadProblem;
        SettingsSaveProblem problem;
        bool loaded;
        bool saved;
        {
            // Load and Save run inside the scope of ObeyFilePermissions, which ends before the
            // checks and the clean-up below.
            ObeyFilePermissions asAUser;
            loaded = settings.Load(wxString::FromUTF8(c.path), &loadProblem);
            saved = settings.Save(wxString::FromUTF8(c.path), &problem);
        }
        // Kept exactly where the load refused the path.
        EXPECT_EQ(c.kept, !loaded) << c.name;
        EXPECT_FALSE(saved) << c.name;
        // The reason holds the system's text for the expected error.
        EXPECT_NE(wxNOT_FOUND, problem.reason.Find(std::strerror(c.error))) << c.name << ": " << problem.reason;
        // ExistingKept is set exactly where the load refused what lies at the path.
        EXPECT_EQ(c.kept, problem.ExistingKept()) << c.name;
        if (c.kept) {
            // Where the file was kept, the save gives the load's own reason.
            EXPECT_EQ(loadProblem, problem.reason) << c.name;
        }
    }
    // Opened again, for the test to read what is left, whoever runs it.
    ASSERT_EQ(0, ::chmod(Path("readonly").c_str(), 0755));
    ASSERT_EQ(0, ::chmod(Path("closed").c_str(), 0755));
    ASSERT_EQ(0, ::chmod(Path("writeonly.ini").c_str(), 0600));
    // Files that existed hold their old text; where none existed, none was made.
    for (const FailureCase& c : cases) {
        if (c.exists) {
            EXPECT_EQ(text, ScratchFolder::Read(c.path)) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::is_regular_file(c.path)) << c.name;
        }
    }
    // No temporary left.
    EXPECT_EQ((std::vector<std::string>{"plain", "writeonly.ini"}), scratch.Names());
    // Inside closed only the old file, inside readonly nothing.
    for (const char* folder : {"closed", "readonly"}) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(std::string(folder) == "closed" ? std::vector<std::string>{"Quorvelix.ini"}
                                                  : std::vector<std::string>{},
                  names)
            << folder;
    }
}

// A link to a pipe or to /dev/null as the settings file: nothing to read,
// and the user hears why.
TEST_F(SettingsFileTest, APipeOrADeviceIsRefusedAsNoPlainFile) {
    // A named pipe, which an open for reading would block on.
    ASSERT_EQ(0, ::mkfifo(Path("pipe.ini").c_str(), 0666));
    // A relative target, resolved in the scratch folder.
    ASSERT_EQ(0, ::symlink("pipe.ini", Path("to-pipe.ini").c_str()));
    ASSERT_EQ(0, ::symlink("/dev/null", Path("to-null.ini").c_str()));
    struct NotPlainCase {
        const char* name;
        const char* said;
    };
    const NotPlainCase cases[] = {
        {"pipe.ini", "ファイルを読み出せません。 (通常のファイルではなく名前付きパイプです)"},
        {"to-pipe.ini", "ファイルを読み出せません。 (通常のファイルではなく名前付きパイプです)"},
        {"to-null.ini", "ファイルを読み出せません。 (通常のファイルではなくデバイスです)"},
    };
    for (const NotPlainCase& c : cases) {
        CommonVariables settings;
        wxString problem;
        // Refused with a message that says what kind of file it is, without reading it.
        EXPECT_FALSE(settings.Load(WxPath(c.name), &problem)) << c.name;
        EXPECT_EQ(wxString::FromUTF8(c.said), problem) << c.name;
        SettingsSaveProblem saveProblem;
        EXPECT_FALSE(settings.Save(WxPath(c.name), &saveProblem)) << c.name;
        // Save keeps it and gives the same reason.
        EXPECT_TRUE(saveProblem.ExistingKept()) << c.name;
        EXPECT_EQ(problem, saveProblem.reason) << c.name;
    }
    // Names lists plain files only, and no save left one behind.
    EXPECT_EQ(std::vector<std::string>{}, scratch.Names());  // the pipe and links are no plain files
}

// The size alone refuses a file: nothing of it is read or parsed, and Save
// leaves it as it is.
TEST_F(SettingsFileTest, AFileOverTheSizeLimitIsRefusedBeforeItIsRead) {
    const std::string head = "[DeviceConf]\r\nComportName=COM5:\r\n";
    struct SizeCase {
        const char* name;
        std::uintmax_t size;
        bool loaded;
    };
    const SizeCase cases[] = {
        {"at the limit", SettingsFile::kMaxFileSize, true},
        {"one byte over", SettingsFile::kMaxFileSize + 1, false},
        // Sparse: takes no room, and holds NUL bytes that a read would refuse
        // for another reason.
        {"100 MB", std::uintmax_t(100) << 20, false},
    };
    for (const SizeCase& c : cases) {
        // Files over twice the limit are made sparse, not written out.
        const bool sparse = c.size > 2 * SettingsFile::kMaxFileSize;
        std::string text = head;
        if (!sparse) {
            // A 101-byte comment line with its CR LF.
            const std::string comment = ";" + std::string(98, '-') + "\r\n";
            // Whole comments while they fit, then ';' up to the exact size, ending in a last
            // comment line without a line end.
            while (text.size() + comment.size() <= c.size)
                text += comment;
            text += std::string(c.size - text.size(), ';');
        }
        ScratchFolder::Write(Path("big.ini"), text);
        // resize_file extends with zero bytes, taking no room on disk.
        if (sparse)
            std::filesystem::resize_file(Path("big.ini"), c.size);
        // The file has the exact size the case names.
        ASSERT_EQ(c.size, std::filesystem::file_size(Path("big.ini"))) << c.name;

        CommonVariables settings;
        settings.deviceConf.ComportName = "COM8:";
        wxString problem;
        // At the limit it loads; one byte over, it is refused and the port stays COM8:.
        EXPECT_EQ(c.loaded, settings.Load(WxPath("big.ini"), &problem)) << c.name;
        EXPECT_EQ(wxString(c.loaded ? "COM5:" : "COM8:"), settings.deviceConf.ComportName) << c.name;
        if (c.loaded)
            continue;
        // Says what is wrong: its size and the limit.
        EXPECT_NE(wxNOT_FOUND, problem.Find(wxString::Format("%llu", static_cast<unsigned long long>(c.size))))
            << c.name << ": " << problem;
        // The message also holds the limit as a number.
        EXPECT_NE(wxNOT_FOUND, problem.Find("1048576")) << c.name << ": " << problem;

        SettingsSaveProblem saveProblem;
        // The save keeps the refused file, with the load's reason.
        EXPECT_FALSE(settings.Save(WxPath("big.ini"), &saveProblem)) << c.name;
        EXPECT_TRUE(saveProblem.ExistingKept()) << c.name;
        EXPECT_EQ(problem, saveProblem.reason) << c.name;
        // Neither the size nor, where checked, the text changed.
        EXPECT_EQ(c.size, std::filesystem::file_size(Path("big.ini"))) << c.name;
        if (!sparse) {
            EXPECT_TRUE(text == ScratchFolder::Read(Path("big.ini"))) << c.name;
        }
    }
}

// A file that loads: the settings as a save writes them, then groups of
// unknown keys, all with LF line ends. A save keeps the unknown keys and ends
// every line with CR LF, so it writes exactly savedSize bytes.
std::string FileThatGrowsOnSave(const std::string& savedSettings, std::uintmax_t savedSize) {
    // The settings with every CR dropped, so each line ends in LF alone.
    std::string text;
    for (const char c : savedSettings)
        if (c != '\r')
            text += c;
    // saved counts the bytes a save would write, two for each line end.
    std::uintmax_t saved = savedSettings.size();
    const std::string padKey = "Pad=";
    // "Pad=" and CR LF: 6 bytes.
    const std::uintmax_t padLine = padKey.size() + 2;  // and its CR LF
    const std::string value(40, 'v');
    // Unknown keys, with a new group header before every hundredth key.
    for (int key = 0;; ++key) {
        std::string line;
        if (key % 100 == 0)
            line = "[Unknown_" + std::to_string(key / 100) + "]\n";
        line += "Key_" + std::to_string(key) + "=" + value + "\n";
        // Each LF becomes CR LF on save; e.g. key 0's header and key take 59 bytes, 61 once saved.
        const std::uintmax_t lineSaved = line.size() + static_cast<std::uintmax_t>(std::count(line.begin(), line.end(), '\n'));
        // Stops before a key that would leave no room for the pad line.
        if (saved + lineSaved + padLine > savedSize)
            break;
        text += line;
        saved += lineSaved;
    }
    // The pad fills the rest: saved + 6 + (savedSize - saved - 6) = savedSize; the unsigned
    // subtraction needs the settings and pad line to fit in savedSize.
    return text + padKey + std::string(savedSize - saved - padLine, 'p') + "\n";
}

TEST_F(SettingsFileTest, ASaveThatTheNextLoadWouldRefuseForItsSizeKeepsTheOldFile) {
    // The default settings as a save writes them; the file itself is only scaffolding.
    const std::string savedSettings = Stored(CommonVariables(), Path("settings.ini"));
    // Removed so the folder holds only Quorvelix.ini for the checks below.
    std::filesystem::remove(Path("settings.ini"));
    struct SizeCase {
        const char* name;
        std::uintmax_t savedSize;  // of the text a save writes
        bool saved;
    };
    const SizeCase cases[] = {
        {"at the limit", SettingsFile::kMaxFileSize, true},
        {"one byte over", SettingsFile::kMaxFileSize + 1, false},
        {"some 17 KB over", 1065993, false},
    };
    for (const SizeCase& c : cases) {
        const std::string text = FileThatGrowsOnSave(savedSettings, c.savedSize);
        // With LF endings the file is under the limit, so the load takes it.
        ASSERT_LE(text.size(), SettingsFile::kMaxFileSize) << c.name;
        // Once every line ends in CR LF, the text has exactly the case's size.
        ASSERT_EQ(c.savedSize, SettingsText::WithCrLf(text).size()) << c.name;
        ScratchFolder::Write(Path("Quorvelix.ini"), text);
        CommonVariables settings;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(WxPath("Quorvelix.ini"), nullptr, &refused)) << c.name;
        EXPECT_TRUE(refused.IsEmpty()) << c.name;

        SettingsSaveProblem problem;
        // Saves at the limit and refuses one byte over, since the next load would refuse that
        // file.
        EXPECT_EQ(c.saved, settings.Save(WxPath("Quorvelix.ini"), &problem)) << c.name;
        // Whether saved or not, the save leaves no temporary beside the file.
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names()) << c.name;  // no temporary left
        if (c.saved) {
            EXPECT_EQ(c.savedSize, std::filesystem::file_size(Path("Quorvelix.ini"))) << c.name;
            // What was saved at the limit loads again.
            EXPECT_TRUE(CommonVariables().Load(WxPath("Quorvelix.ini"))) << c.name;
            continue;
        }
        // The refused save left the old file as it was.
        EXPECT_TRUE(text == ScratchFolder::Read(Path("Quorvelix.ini"))) << c.name;
        // The new text was too large while the old file loaded, so it is not reported as kept for
        // a refusal of its own.
        EXPECT_EQ(FileOutcome::Kind::NewTooLarge, problem.kind) << c.name;
        EXPECT_FALSE(problem.ExistingKept()) << c.name;
        // Says what is wrong: the size it would have and the limit.
        EXPECT_NE(wxNOT_FOUND,
                  problem.reason.Find(wxString::Format("%llu", static_cast<unsigned long long>(c.savedSize))))
            << c.name << ": " << problem.reason;
        // Both the size it would have and the limit are in the reason.
        EXPECT_NE(wxNOT_FOUND, problem.reason.Find("1048576")) << c.name << ": " << problem.reason;
    }
}

TEST_F(SettingsFileTest, AnUndecodableFileIsNotOverwritten) {
    static const char kOld[] = "[X]\nA=\x81\xFF\xFE\n";
    const std::string old(kOld, sizeof kOld - 1);
    ScratchFolder::Write(Path("odd.ini"), old);
    CommonVariables settings;
    SettingsSaveProblem problem;
    // The save reads the old file first and refuses to replace one it cannot decode.
    EXPECT_FALSE(settings.Save(WxPath("odd.ini"), &problem));
    EXPECT_EQ(old, ScratchFolder::Read(Path("odd.ini")));
    EXPECT_TRUE(problem.ExistingKept());
    // The message names the line that cannot be decoded.
    EXPECT_EQ(wxString::FromUTF8("2 行目: UTF-8 または Shift-JIS のテキストとして読めません。"), problem.reason);
}

// Before writing, the save checks that the next load would read back what it saves; where not, the
// old file stays and the key is named.
TEST_F(SettingsFileTest, ASaveTheNextLoadWouldReadOtherwiseKeepsTheFileAndNamesTheKey) {
    struct SaveCase {
        const char* name;
        const char* old;                          // the file before
        std::function<void(CommonVariables&)> set;  // the settings saved
        const char* key;                          // named when the save is refused
    };
    // A read-only key blocks a different value but allows the same one; a clamped or refused value
    // blocks the save, while digits past the sixth do not.
    const SaveCase cases[] = {
        {"a key the file keeps read-only", "[DisplayControl]\r\n!GridX=5\r\n",
         [](CommonVariables& s) { s.dispControl.GridX = 7; }, "DisplayControl/GridX"},
        {"a read-only key at the value saved", "[DisplayControl]\r\n!GridX=5\r\n",
         [](CommonVariables& s) { s.dispControl.GridX = 5; }, nullptr},
        {"a value the load takes at its limit", "", [](CommonVariables& s) { s.deviceConf.LowerRange = 15; },
         "DeviceConf/LowerRange"},
        {"a value the load refuses", "", [](CommonVariables& s) { s.rangeControl[1].Vref = 5000; },
         "RangeControl/Channel_2/Vref"},
        // The file keeps six significant digits, and so does the comparison.
        {"a real with more digits than the file keeps", "",
         [](CommonVariables& s) { s.rangeControl[0].Vref = 3.14159265; }, nullptr},
    };
    for (const SaveCase& c : cases) {
        ScratchFolder::Write(Path("Quorvelix.ini"), c.old);
        CommonVariables settings;
        // Only the field the case names differs from the defaults.
        c.set(settings);
        SettingsSaveProblem problem;
        // The save succeeds exactly where no key is expected to be named.
        EXPECT_EQ(c.key == nullptr, settings.Save(WxPath("Quorvelix.ini"), &problem))
            << c.name << ": " << problem.reason;
        // No temporary left in either outcome.
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names()) << c.name;  // no temporary left
        if (c.key == nullptr) {
            CommonVariables loaded;
            ASSERT_TRUE(loaded.Load(WxPath("Quorvelix.ini"))) << c.name;
            // Loaded and saved objects store alike; the scratch files are removed so the folder
            // holds only Quorvelix.ini.
            EXPECT_EQ(Stored(settings, Path("expected.ini")), Stored(loaded, Path("loaded.ini"))) << c.name;
            std::filesystem::remove(Path("expected.ini"));
            std::filesystem::remove(Path("loaded.ini"));
            continue;
        }
        EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, problem.kind) << c.name;
        // The key named in the reason is the case's key.
        EXPECT_NE(wxNOT_FOUND, problem.reason.Find(c.key)) << c.name << ": " << problem.reason;
        // The old file, or its absence as an empty file, stays as it was.
        EXPECT_EQ(c.old, ScratchFolder::Read(Path("Quorvelix.ini"))) << c.name;
    }
}

TEST_F(SettingsFileTest, SaveThroughASymlinkReplacesItsTarget) {
    // An empty target, which loads as no keys.
    ScratchFolder::Write(Path("real.ini"), "");
    ASSERT_EQ(0, ::symlink(Path("real.ini").c_str(), Path("link.ini").c_str()));
    CommonVariables settings;
    settings.deviceConf.ComportName = "COM2:";
    // The save goes through the link to its target.
    ASSERT_TRUE(settings.Save(WxPath("link.ini")));
    char target[256] = {};
    // The link is still a link after the save.
    EXPECT_GT(::readlink(Path("link.ini").c_str(), target, sizeof target - 1), 0);
    // The new text is in the target.
    EXPECT_NE(std::string::npos, ScratchFolder::Read(Path("real.ini")).find("ComportName=COM2:\r\n"));
}

TEST_F(SettingsFileTest, AFileTheFileConfigParserCannotTakeIsRefusedWithoutAnAssertion) {
    std::string ideographicBlanks;
    // 5000 ideographic blanks, three bytes each.
    for (int i = 0; i < 5000; ++i)
        ideographicBlanks += "\xE3\x80\x80";  // U+3000
    struct FileCase {
        const char* name;
        std::string text;
        // The line the problem must name.
        int line;                   // named in the problem
        // A further text the problem must hold.
        const char* says = nullptr;  // and, when given, this
    };
    const FileCase cases[] = {
        {"only =", "=", 1},
        {"= before a group", "; hand-made\r\n=\r\n[DeviceConf]\r\nComportName=COM5:\r\n", 2},
        {"group twice", "[DeviceConf]\r\nComportName=COM5:\r\n[DisplayControl]\r\nGridX=4\r\n"
                        "[DeviceConf]\r\nComportName=COM6:\r\n", 5},
        {"group twice in other case", "[DeviceConf]\r\nComportName=COM5:\r\n[deviceCONF]\r\n", 3},
        {"group twice in other spelling", "[RangeControl/Channel_1]\r\nVref=3\r\n[/RangeControl//Channel_1/]\r\n", 3},
        {"long key of blanks", std::string(100000, ' ') + "=1\r\n", 1},
        {"long key of ideographic blanks", "[DeviceConf]\r\n" + ideographicBlanks + "=1\r\n", 2},
        {"escaped blank", "[DeviceConf]\r\n\\ =1\r\n", 2},
        {"lone carriage returns", "[DeviceConf]\rComportName=COM5:\r=x\r", 3},
        {"a NUL character", std::string("[DeviceConf]\r\nComportName=CO\0M5:\r\n", 33), 2},
        {"a line neither encoding takes", "[DeviceConf]\r\nComportName=\xF4\x90\x80\x80\r\n", 2},
        // The parser would skip these lines, and the keys below a header it
        // skips would land in another group.
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[DeviceConf]\r\nComportName=COM5:\r\n", 1, "U+FEFF"},
        {"a blank line, then a byte-order mark", "\r\n\xEF\xBB\xBF[DeviceConf]\r\nComportName=COM5:\r\n", 2,
         "U+FEFF"},
        {"no = on a line", "[DeviceConf]\r\nComportName=COM5:\r\nComportName\r\n", 3},
        {"a group with no ]", "[DeviceConf]\r\nComportName=COM5:\r\n[Unclosed\r\nx=1\r\n", 3},
        {"a group whose ] is escaped", "[DeviceConf\\]\r\nComportName=COM5:\r\n", 1},
        {"a key that escapes its line end", "[DeviceConf]\r\nx\\\r\n", 2},
        {"a header that escapes its line end", "[DeviceConf]\r\nComportName=COM5:\r\n[Tool\\\r\n", 3},
        // The parser would read these otherwise than they look.
        {"a byte-order mark before a key", "[DeviceConf]\r\n\xEF\xBB\xBF" "ComportName=COM5:\r\n", 2, "U+FEFF"},
        {"a key after a header's ]", "[DeviceConf] ComportName=COM9:\r\n", 1, "ComportName=COM9:"},
        {"a key after another program's header", "[Tool]\tx=1\r\n", 1, "x=1"},
        {"a key twice in this program's group", "[DeviceConf]\r\nComportName=COM5:\r\nx=1\r\ncomportname=COM6:\r\n",
         4, "2 行目"},
        {"a read-only key, then the key", "[DisplayControl]\r\n!GridX=7\r\nGridX=9\r\n", 3, "2 行目"},
        {"a read-only key twice", "[DisplayControl]\r\n!GridX=7\r\n!GridX=9\r\n", 3, "2 行目"},
        {"another program's key twice in this program's group", "[DeviceConf]\r\nNote=a\r\nNote=b\r\n", 3,
         "2 行目"},
        {"blanks inside the brackets of this program's group", "[ DisplayControl ]\r\nGridX=5\r\n", 1,
         "DisplayControl"},
        {"an ideographic blank inside them", "[RangeControl/\xE3\x80\x80" "Channel_1]\r\nVref=5\r\n", 1},
        {"an ideographic blank before =", "[DisplayControl]\r\nGridX\xE3\x80\x80=5\r\n", 2, "GridX"},
    };
    // Each case must fail to load, leave the field, name its line, keep the file on save and trip
    // no toolkit assertion.
    for (const FileCase& c : cases) {
        ScratchFolder::Write(Path("odd.ini"), c.text);
        // Counts toolkit assertions from here to the end of the pass.
        AssertionCount assertions;
        CommonVariables settings;
        settings.deviceConf.ComportName = "COM8:";
        wxString problem;
        // Refused before any value is taken, so the port stays COM8:.
        EXPECT_FALSE(settings.Load(WxPath("odd.ini"), &problem)) << c.name;
        EXPECT_EQ("COM8:", settings.deviceConf.ComportName) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
        if (c.line > 0) {
            // The line number is searched as text anywhere in the problem.
            EXPECT_NE(wxNOT_FOUND, problem.Find(wxString::Format("%d", c.line))) << c.name << ": " << problem;
        }
        if (c.says != nullptr) {
            EXPECT_NE(wxNOT_FOUND, problem.Find(c.says)) << c.name << ": " << problem;
        }
        // The file is not replaced by one that would lose what it holds.
        SettingsSaveProblem saveProblem;
        // The save refuses too, so the file keeps what it holds.
        EXPECT_FALSE(settings.Save(WxPath("odd.ini"), &saveProblem)) << c.name;
        EXPECT_TRUE(c.text == ScratchFolder::Read(Path("odd.ini"))) << c.name;
        EXPECT_TRUE(saveProblem.ExistingKept()) << c.name;
        // The save gives the load's own reason.
        EXPECT_EQ(problem, saveProblem.reason) << c.name;
        // Neither the load nor the save tripped an assertion.
        EXPECT_EQ(0, assertions.Seen()) << c.name;
    }
}

// Files with odd but readable lines: each loads, reads its port, and saves unless the save would
// pass the size limit.
TEST_F(SettingsFileTest, OddButParsableFilesStillLoad) {
    // 64 bytes below the limit, so the long key or group still leaves room for the rest of the
    // case's text.
    constexpr size_t kLongest = SettingsFile::kMaxFileSize - 64;
    struct FileCase {
        const char* name;
        std::string text;
        const char* port;
        // Adding the settings to a file this near the limit takes the save past it.
        bool saved;  // else refused: the settings would take it past the size limit
    };
    const FileCase cases[] = {
        {"another program's key twice", "[Tool]\r\nK=1\r\nK=2\r\n[DeviceConf]\r\nComportName=COM5:\r\n", "COM5:",
         true},
        {"a line of ideographic blanks", "[DeviceConf]\r\n\xE3\x80\x80\t\xE3\x80\x80\r\nComportName=COM5:\r\n", "COM5:",
         true},
        {"a key indented with them", "[DeviceConf]\r\n\xE3\x80\x80\xE3\x80\x80" "ComportName=COM5:\r\n", "COM5:", true},
        {"a value after them", "[DeviceConf]\r\nComportName=\xE3\x80\x80" "COM5:\r\n", "COM5:", true},
        {"blanks inside another program's brackets", "[ Tool ]\r\nK=1\r\n[DeviceConf]\r\nComportName=COM5:\r\n",
         "COM5:", true},
        {"a comment after a header", "[DeviceConf] \t; the box's port\r\nComportName=COM5:\r\n", "COM5:", true},
        {"root group twice", "[]\r\nx=1\r\n[/]\r\ny=2\r\n[DeviceConf]\r\nComportName=COM5:\r\n", "COM5:", true},
        {"parent after its child", "[DeviceConf/Sub]\r\nx=1\r\n[DeviceConf]\r\nComportName=COM5:\r\n", "COM5:", true},
        // As long as a file under the size limit can hold.
        {"very long key", "[DeviceConf]\r\n" + std::string(kLongest, 'k') + "=1\r\nComportName=COM5:\r\n", "COM5:",
         false},
        {"very long group", "[" + std::string(kLongest, 'g') + "]\r\n[DeviceConf]\r\nComportName=COM5:\r\n", "COM5:",
         false},
        {"blank value", "[DeviceConf]\r\nComportName=\r\n", "", true},
    };
    for (const FileCase& c : cases) {
        ScratchFolder::Write(Path("odd.ini"), c.text);
        AssertionCount assertions;
        CommonVariables settings;
        settings.deviceConf.ComportName = "COM8:";
        EXPECT_TRUE(settings.Load(WxPath("odd.ini"))) << c.name;
        EXPECT_EQ(c.port, settings.deviceConf.ComportName) << c.name;
        SettingsSaveProblem problem;
        EXPECT_EQ(c.saved, settings.Save(WxPath("odd.ini"), &problem)) << c.name;
        // A refused save here is refused for its size and for no other reason.
        EXPECT_EQ(!c.saved, problem.kind == FileOutcome::Kind::NewTooLarge) << c.name;
        // No assertion in either call.
        EXPECT_EQ(0, assertions.Seen()) << c.name;
    }
}

// The program runs with LC_CTYPE "C"; a test, or a library, may set
// another. The file reads and saves the same in each.
TEST_F(SettingsFileTest, AFileReadsAndSavesTheSameWhateverTheProcesssCharacterTypes) {
    // The same files and the same title are read and written in each character-type locale, and
    // the outcomes compared.
    struct FileCase {
        const char* name;
        std::string text;
        const char* port;  // null: refused
    };
    const FileCase cases[] = {
        {"a line of ideographic blanks", "[DeviceConf]\r\n\xE3\x80\x80\r\nComportName=COM5:\r\n", "COM5:"},
        {"a key indented with one", "[DeviceConf]\r\n\xE3\x80\x80" "ComportName=COM5:\r\n", "COM5:"},
        {"one before a value", "[DeviceConf]\r\nComportName=\xE3\x80\x80" "COM5:\r\n", "COM5:"},
        {"a group named twice in other case", "[\xC3\x84pfel]\r\nK=1\r\n[\xC3\xA4pfel]\r\nK=2\r\n", nullptr},
        {"this program's group in other case", "[deviceconf]\r\nComportName=COM5:\r\n", "COM5:"},
    };
    // The lambda gets the locale's name and returns a text of each case's problem and the saved
    // title file, so a difference between locales shows as a difference in that text.
    ExpectTheSameInEveryCharacterType([&](const char* locale) {
        std::string outcome;
        for (const FileCase& c : cases) {
            ScratchFolder::Write(Path("case.ini"), c.text);
            CommonVariables settings;
            wxString problem;
            const bool loaded = settings.Load(WxPath("case.ini"), &problem);
            // Refused exactly where the case has no port.
            EXPECT_EQ(c.port != nullptr, loaded) << c.name << " in " << locale << ": " << problem;
            if (loaded) {
                EXPECT_EQ(c.port, settings.deviceConf.ComportName) << c.name << " in " << locale;
            }
            // The problem text goes into the outcome, so the same wording is wanted in every
            // locale.
            outcome += std::string(c.name) + ": " + std::string(problem.utf8_str()) + "\n";
        }
        // A title with blanks at both ends is written so that each reads it back.
        CommonVariables settings;
        settings.applTitle.Title = wxString::FromUTF8("\xE3\x80\x80\xE5\xAE\x9F\xE9\xA8\x93\xE3\x80\x80");  // 　実験　
        // Removed first, so the save writes a new file and keeps no line from an earlier pass.
        std::filesystem::remove(Path("title.ini"));
        EXPECT_TRUE(settings.Save(WxPath("title.ini"))) << locale;
        outcome += ScratchFolder::Read(Path("title.ini"));
        // Copied, since the next setlocale call may overwrite the text the returned pointer shows.
        const std::string saving(std::setlocale(LC_CTYPE, nullptr));
        // Read back in "C", as the program runs, whatever locale wrote it.
        std::setlocale(LC_CTYPE, "C");
        CommonVariables loaded;
        EXPECT_TRUE(loaded.Load(WxPath("title.ini"))) << locale;
        EXPECT_EQ(settings.applTitle.Title, loaded.applTitle.Title) << "written in " << locale << ", read in C";
        // The test's locale restored before returning the outcome.
        std::setlocale(LC_CTYPE, saving.c_str());
        return outcome;
    });
}

// Load and Save must agree on every file: a file the load refuses is never saved over, and one it
// takes saves.
TEST_F(SettingsFileTest, NoFileTripsAToolkitAssertion) {
    // Random files from the characters that matter to the parser: loading and
    // saving either works or is refused, and never asserts.
    const char* const pieces[] = {"a", "A", "B", "_", "1", " ", "\xE3\x80\x80", "\xC3\xA9", "\xC3\x89", "/", ".", "..",
                                  "=", "[", "]", "\\", "\"", "\t", ";", "#", "!", "\r", "\n", "\r\n", "$",
                                  "DeviceConf", "ComportName", "ApplicationTitle"};
    // A fixed seed, so the same 800 files come up on every run and a failure can be repeated.
    std::mt19937 random(15);
    constexpr int kFiles = 800;
    AssertionCount assertions;
    int refused = 0;
    for (int file = 0; file < kFiles; ++file) {
        std::string text;
        // One to six lines per file.
        const int lines = 1 + static_cast<int>(random() % 6);
        for (int line = 0; line < lines; ++line) {
            // One line in three, on average, is a header.
            const bool header = random() % 3 == 0;
            std::string words;
            // Zero to seven pieces make the line's text.
            const int count = static_cast<int>(random() % 8);
            for (int i = 0; i < count; ++i)
                words += pieces[random() % (sizeof pieces / sizeof *pieces)];
            // A non-header line gets "=v" or nothing, so lines with and without "=" both occur.
            text += header ? "[" + words + "]\r\n" : words + (random() % 2 ? "=v\r\n" : "\r\n");
        }
        ScratchFolder::Write(Path("random.ini"), text);
        CommonVariables settings;
        const bool loaded = settings.Load(WxPath("random.ini"));
        refused += loaded ? 0 : 1;
        // The save succeeds exactly where the load did.
        EXPECT_EQ(loaded, settings.Save(WxPath("random.ini"))) << text;
        // ASSERT stops at the first file that trips an assertion, with its text in the message.
        ASSERT_EQ(0, assertions.Seen()) << text;
    }
    // Both kinds were met.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kFiles);
}

}  // namespace
