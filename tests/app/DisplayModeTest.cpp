// The rules of the display modes and the timebase knobs: first as a table,
// without a window; then carried out by the real main window with the port
// closed (knob rules, horizontal modes, refusals).
#include "app/DisplayModeRules.h"
#include "app/QuorvelDialog.h"

#include "GuiTestHelpers.h"
#include "display/Scope.h"
#include "log/LogManager.h"
#include "panel/Horizont.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <ostream>
#include <string>

namespace {

using Rules = DisplayModeRules;

// Timebase codes as the period table keys them; the tests rely only on the periods their names
// give, in the order 500 nS < 10 uS < 20 uS < 100 uS < 500 uS.
constexpr int kCode10uS = 0x17;
constexpr int kCode20uS = 0x27;
constexpr int kCode100uS = 0x18;
constexpr int kCode500uS = 0x58;
constexpr int kCode500nS = 0x55;

// Turns a code into the table's period value, so knobs, rules and the sample store can be compared
// by value; each code passed here is one of those above.
const PeriodValue& Period(int code)
{
    return *PeriodTable::Find(code);
}

// The inputs of PlanModeChange in its argument order, then the plan expected for them, in the
// order of the table's columns below.
struct ModeCase {
    const char* name;
    int mode, length;
    bool redraw, quiet;
    int old;
    bool portOpen;
    // expected
    int plannedMode, plannedLength;
    bool reapply, start, refuse, cancel, raiseKnobB, redrawKnobs, erase;
};

// Lets the parameterised test print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const ModeCase& c)
{
    return out << c.name;
}

class ModeChangeRules : public ::testing::TestWithParam<ModeCase> {};

// Each planned field is checked on its own, so a failure names the step that differs; for example
// HoldInHistoryStartsRealtime asks for mode 3 with length -1 from mode 2 and expects mode 1,
// length 0, a start and reapplied fixed ranges, not a hold.
TEST_P(ModeChangeRules, PlanEveryStep)
{
    const ModeCase& c = GetParam();
    const Rules::ModeChange plan = Rules::PlanModeChange(c.mode, c.length, c.redraw, c.quiet, c.old, c.portOpen);
    EXPECT_EQ(plan.mode, c.plannedMode);
    EXPECT_EQ(plan.length, c.plannedLength);
    EXPECT_EQ(plan.reapplyFixedRanges, c.reapply);
    EXPECT_EQ(plan.start, c.start);
    EXPECT_EQ(plan.refuse, c.refuse);
    EXPECT_EQ(plan.cancel, c.cancel);
    EXPECT_EQ(plan.raiseKnobB, c.raiseKnobB);
    EXPECT_EQ(plan.redrawKnobs, c.redrawKnobs);
    EXPECT_EQ(plan.eraseRedraw, c.erase);
}

// clang-format off
const ModeCase kModeCases[] = {
    //  name                          mode len  redraw quiet old port   mode len  reapply start  refuse cancel raiseB knobs  erase
    {"RealtimeFromHistory",           1,   0,   true,  false, 2,  true,  1,   0,  true,  true,  false, false, false, true,  true},
    {"RealtimeWithPortClosed",        1,   0,   true,  false, 2,  false, 1,   0,  true,  false, true,  false, false, true,  true},
    {"RealtimeAgainReplacesTheRun",   1,   0,   true,  false, 1,  true,  1,   0,  true,  true,  false, false, false, false, true},
    {"RestartByATimebaseIsQuiet",     1,   0,   true,  true,  1,  true,  1,   0,  true,  true,  false, false, false, false, false},
    {"HistoryButtonInRealtime",       2,   0,   true,  false, 1,  true,  2,   0,  false, false, false, true,  false, true,  true},
    {"HistoryInHistory",              2,   0,   true,  false, 2,  false, 2,   0,  false, false, false, true,  false, false, true},
    {"HoldInRealtimeStops",           3,   -1,  true,  false, 1,  true,  3,   -1, false, false, false, true,  true,  true,  true},
    {"HoldInHistoryStartsRealtime",   3,   -1,  true,  false, 2,  true,  1,   0,  true,  true,  false, false, false, true,  true},
    {"HoldInSingleStartsRealtime",    3,   -1,  true,  false, 4,  true,  1,   0,  true,  true,  false, false, false, true,  true},
    {"HoldAsStartWithPortClosed",     3,   -1,  true,  false, 2,  false, 1,   0,  true,  false, true,  false, false, true,  true},
    {"SingleFromHistory",             4,   -1,  true,  true,  2,  true,  4,   -1, true,  true,  false, false, false, true,  false},
    {"SingleWithPortClosed",          4,   -1,  true,  true,  1,  false, 4,   -1, true,  false, true,  false, false, true,  false},
    {"NoRedrawAsked",                 2,   0,   false, false, 1,  true,  2,   0,  false, false, false, true,  false, true,  false},
    {"UnknownModeOnlyRedraws",        7,   0,   true,  false, 2,  true,  7,   0,  false, false, false, false, false, true,  true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ModeChangeRules, ::testing::ValuesIn(kModeCases),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Checked over -1 to 5 so that hold (3), 0, 5 and negative values all count as not stored, not
// only the three that are.
TEST(DisplayModeRulesTest, OnlyRealtimeHistoryAndSingleAreStored)
{
    for (int mode = -1; mode <= 5; ++mode) {
        EXPECT_EQ(Rules::IsStoredMode(mode), mode == 1 || mode == 2 || mode == 4) << mode;
    }
}

// One row for either follow-up rule; the expected restart and erase flags come last.
struct FollowCase {
    const char* name;
    int displayMode;
    int a, b;  // horizontal modes (old, new) or, for knob B, the horizontal mode in a
    bool restart, erase;
};

// Only a change between A or AB and B in realtime restarts; A to AB or back only erases and
// redraws, and in history or single no change restarts.
TEST(DisplayModeRulesTest, HorizontalModeChanges)
{
    const FollowCase cases[] = {
        {"SameModeDoesNothing", 1, 3, 3, false, false},
        {"RealtimeAToAB", 1, 1, 2, false, true},
        {"RealtimeABToA", 1, 2, 1, false, true},
        {"RealtimeAToB", 1, 1, 3, true, true},
        {"RealtimeBToAB", 1, 3, 2, true, true},
        {"HistoryAToB", 2, 1, 3, false, true},
        {"SingleBToA", 4, 3, 1, false, true},
    };
    for (const FollowCase& c : cases) {
        const Rules::FollowUp follow = Rules::AfterHorizontalModeChange(c.displayMode, c.a, c.b);
        EXPECT_EQ(follow.restart, c.restart) << c.name;
        EXPECT_EQ(follow.eraseRedraw, c.erase) << c.name;
    }
}

// Realtime and history each expect a different follow-up after knob A; single and mode 0 expect
// none at all.
TEST(DisplayModeRulesTest, AfterKnobA)
{
    EXPECT_EQ(Rules::AfterTimebaseA(1), (Rules::FollowUp{true, false}));
    EXPECT_EQ(Rules::AfterTimebaseA(2), (Rules::FollowUp{false, true}));
    EXPECT_EQ(Rules::AfterTimebaseA(4), (Rules::FollowUp{false, false}));
    EXPECT_EQ(Rules::AfterTimebaseA(0), (Rules::FollowUp{false, false}));
}

// The horizontal mode sits in a; b is unused here.
TEST(DisplayModeRulesTest, AfterKnobB)
{
    const FollowCase cases[] = {
        {"RealtimeA", 1, 1, 0, false, false},     // only the knob itself changes
        {"HistoryA", 2, 1, 0, false, false},
        {"RealtimeAB", 1, 2, 0, false, true},     // the intensified window moves, no restart
        {"HistoryAB", 2, 2, 0, false, true},
        {"RealtimeB", 1, 3, 0, true, false},
        {"HistoryB", 2, 3, 0, false, true},
        {"SingleAB", 4, 2, 0, false, false},
        {"SingleB", 4, 3, 0, false, false},
    };
    for (const FollowCase& c : cases) {
        const Rules::FollowUp follow = Rules::AfterTimebaseB(c.displayMode, c.a);
        EXPECT_EQ(follow.restart, c.restart) << c.name;
        EXPECT_EQ(follow.eraseRedraw, c.erase) << c.name;
    }
}

// LimitKnobB only ever sets the redraw flag, never clears it: a request below A passes with the
// flag untouched, and one equal to or above A sets it, the latter also clamped to A (500 uS
// becomes 100 uS).
TEST(DisplayModeRulesTest, KnobBNeverAboveKnobA)
{
    struct Case {
        int a, requested, expected;
        bool redrawIn, redrawOut;
    };
    const Case cases[] = {
        {kCode100uS, kCode20uS, kCode20uS, false, false},
        {kCode100uS, kCode100uS, kCode100uS, false, true},
        {kCode100uS, kCode500uS, kCode100uS, false, true},
        {kCode100uS, kCode10uS, kCode10uS, true, true},
    };
    for (const Case& c : cases) {
        bool redraw = c.redrawIn;
        EXPECT_EQ(Rules::LimitKnobB(Period(c.a), Period(c.requested), redraw), Period(c.expected)) << c.requested;
        EXPECT_EQ(redraw, c.redrawOut) << c.requested;
    }
    // A moved below B pulls B down; equal values leave B alone.
    EXPECT_TRUE(Rules::PullsKnobBDown(Period(kCode10uS), Period(kCode20uS)));
    EXPECT_FALSE(Rules::PullsKnobBDown(Period(kCode20uS), Period(kCode20uS)));
}

// The real main window with no port opened, so start requests are refused and history is the
// starting mode.
class DisplayModeDialogTest : public ::testing::Test {
protected:
    TestAppScope app{TestApp::Mode::Gui};
    QuorvelDialog dialog{nullptr, wxID_ANY};
    TimeControl* A() { return dialog.GetKnobA(); }
    TimeControl* B() { return dialog.GetKnobB(); }
};

// The starting mode decides which follow-ups the knob requests trigger, so it is asserted first.
TEST_F(DisplayModeDialogTest, KnobAPullsKnobBDownAndKnobBStopsAtKnobA)
{
    ASSERT_EQ(dialog.GetDisplayMode(), DisplayMode::kHistory);
    // Through the knobs' own request path, as a click or a wheel step ends.
    A()->RequestValue(Period(kCode10uS), true);
    EXPECT_EQ(A()->GetValue(), Period(kCode10uS));
    EXPECT_EQ(B()->GetValue(), Period(kCode10uS));
    // Index 1 of the panel state's timebase codes follows knob B, not knob A.
    EXPECT_EQ(dialog.GetPanelState().timebaseCode[1].load(), kCode10uS);

    // Moving A back up must leave B where the pull-down put it.
    A()->RequestValue(Period(kCode100uS), true);
    EXPECT_EQ(B()->GetValue(), Period(kCode10uS));  // B does not follow A up
    B()->RequestValue(Period(kCode500uS), true);
    EXPECT_EQ(B()->GetValue(), Period(kCode100uS));
    EXPECT_EQ(dialog.GetPanelState().timebaseCode[1].load(), kCode100uS);
}

TEST_F(DisplayModeDialogTest, AKnobValueBelowTheHeldPeriodIsRefusedInHistory)
{
    // The store holds samples at the initial period, so a knob A value shorter than that period
    // cannot be shown from them.
    ASSERT_EQ(dialog.GetSampleStore().GetPeriod(), Period(GraphControl::kInitialPeriodCode));  // 1 uS
    dialog.SetTimebaseA(Period(kCode500nS), true);
    // The knobs still hold their starting values, 100 uS on A and 20 uS on B.
    EXPECT_EQ(A()->GetValue(), Period(kCode100uS));
    EXPECT_EQ(B()->GetValue(), Period(kCode20uS));  // nothing followed the refused value
}

TEST_F(DisplayModeDialogTest, HorizontalModeFollowsTheRequestAndRedraws)
{
    // Ticking B must untick A, record the mode in the panel state and post a drawing; the draw
    // count taken first shows that drawing is a new one.
    Horizont* horizont = dialog.GetTimePart()->GetHorizont();
    const unsigned before = dialog.GetScope()->GetDrawCount();
    Tick(horizont->GetCheckBox(Horizont::kModeB), true);
    EXPECT_EQ(horizont->GetTimebaseMode(), Horizont::kModeB);
    EXPECT_EQ(dialog.GetPanelState().horizontalMode.load(), Horizont::kModeB);
    EXPECT_FALSE(horizont->GetCheckBox(Horizont::kModeA)->GetValue());
    EXPECT_TRUE(TestApp::WaitFor([&] { return dialog.GetScope()->GetDrawCount() > before; }));
    // The wheel over the scope now steps knob B.
    const PeriodValue b = B()->GetValue();
    // After the switch the wheel step goes to knob B, so A keeps its starting 100 uS.
    dialog.StepTimebase(true);
    EXPECT_NE(B()->GetValue(), b);
    EXPECT_EQ(A()->GetValue(), Period(kCode100uS));
}

TEST_F(DisplayModeDialogTest, SingleAndHoldWithThePortClosedChangeNothingButLog)
{
    // The log is enabled first so each refused click writes one line; two clicks must give exactly
    // two lines, in the count and in the text.
    LogManager* log = dialog.GetLogManager();
    Click(log->GetEnableButton());
    Horizont* horizont = dialog.GetTimePart()->GetHorizont();
    Click(horizont->GetSingleButton());
    Click(horizont->GetHoldButton());
    EXPECT_EQ(dialog.GetDisplayMode(), DisplayMode::kHistory);
    // The hold button keeps its label, as no realtime run was started.
    EXPECT_EQ(horizont->GetHoldButton()->GetLabel(), "REALTIME");
    ASSERT_TRUE(TestApp::WaitFor([&] { return log->GetLineCount() == 2; }));
    EXPECT_EQ(SplitLines(log->GetLogText()->GetValue()).size(), 2u);
}

TEST_F(DisplayModeDialogTest, AFixedRangeIsAppliedAgainOnEveryStartRequest)
{
    // Channel 1 is fixed at range 5 while standing at position 2, so only a reapplied fixed range
    // can move it.
    CommonVariables& settings = app->GetSettings();
    RangeControl& range = settings.GetRangeControl(1);
    range.ControlType = kControlFixed;
    range.FixedType = 5;
    settings.SetRangePosition(1, 2);
    const int channel0 = settings.RangePosition[0].load();
    // Even a refused start reapplies fixed ranges, as the RealtimeWithPortClosed row of the table
    // plans, so position 5 and its microvolts per division must follow.
    dialog.ChangeMode(DisplayMode::kRealtime, 0, true, false);  // refused: port closed
    EXPECT_EQ(settings.RangePosition[1].load(), 5);
    EXPECT_EQ(settings.MicroVoltsPerDiv[1].load(), settings.GetRangeParam(1, 5).MicroVolts);
    EXPECT_EQ(settings.RangePosition[0].load(), channel0);  // set from the PC: kept
}

}  // namespace
