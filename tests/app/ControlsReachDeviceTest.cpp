// Every front-panel control, driven by its events on the real main window,
// reaches the simulated box (values the box applies) or only the drawing
// (view-only values), and the display modes start, stop and hold the runs.
#include "DialogWithBox.h"

#include "panel/DcAcSwitch.h"
#include "panel/Delayed.h"
#include "panel/Horizont.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"
#include "panel/Vertical.h"
#include "settings/PeriodTable.h"

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// PeriodValue codes of the knob and sample-period entries these tests use; each is turned into its
// table entry by Period below.
constexpr int kCode2uS = 0x26;
constexpr int kCode10uS = 0x17;
constexpr int kCode50uS = 0x57;
constexpr int kCode200uS = 0x28;
constexpr int kCode1mS = 0x19;

// Every code passed here must be one the table holds, because Find's result is dereferenced
// straight away.
const PeriodValue& Period(int code)
{
    return *PeriodTable::Find(code);
}

// Shortcuts to the main window's panels on top of DialogWithBox, which supplies the dialog, the
// simulated box, Settings(), Collector() and the event helpers the tests use.
class ControlsReachDeviceTest : public DialogWithBox {
protected:
    TimePart* Time() { return dialog->GetTimePart(); }
    Horizont* Horizontal() { return Time()->GetHorizont(); }
    TriggerControl* Trigger() { return Time()->GetTrigger(); }
    InputPart* Channel(int c) { return dialog->GetChannelPanel(c); }
    // A button counts as selected when its background is the settings' selected-button colour; the
    // tests read the mode and coupling buttons this way.
    bool IsSelected(wxButton* button) { return button->GetBackgroundColour() == Settings().GetSelectedButtonColour(); }
    // The byte the box gets for a register position on a range position.
    int RegisterByte(int channel, int rangePosition, int registerPosition)
    {
        // Worked case: register position 100 on a range element with Polarity set gives 255 - 100
        // = 155; without Polarity the byte is 100 itself.
        const RangeControlElement& element = Settings().GetRangeControl(channel).Elements[rangePosition];
        return element.Polarity ? 255 - registerPosition : registerPosition;
    }
    // The n-th START_SAMPLING whose period is the given code, if it arrives.
    bool WaitForStartWithPeriod(int periodCode)
    {
        // Scans every START_SAMPLING frame seen so far, not only the latest, so a start with the
        // code still counts when later starts have followed it; byte 2 is taken as the period
        // code, shorter frames are skipped, and the wait gives up after 3000 ms.
        return TestApp::WaitFor(
            [&] {
                for (const SimulatedBox::Frame& frame : box.FramesWithCode(SimulatedBox::kStartSampling)) {
                    if (frame.bytes.size() > 2 && frame.bytes[2] == periodCode) {
                        return true;
                    }
                }
                return false;
            },
            3000);
    }
};

// Every box-applied control is set while the port is idle, so the first RANGE_SWITCH and START of
// the REALTIME run must carry all of them together.
TEST_F(ControlsReachDeviceTest, RangeSwitchAndStartCarryWhatTheControlsShow)
{
    OpenPort();
    const int start1 = Settings().RangePosition[0].load();
    const int start2 = Settings().RangePosition[1].load();
    // Channel 2 needs a range below its starting one to step back to.
    ASSERT_GE(start2, 1);

    // Values the box applies.
    ASSERT_TRUE(Channel(0)->GetRange()->WheelStep(-120));  // one step to the next range
    ASSERT_TRUE(Channel(1)->GetRange()->WheelStep(120));   // and one back
    Click(Channel(0)->GetCouplingSwitch()->GetAcButton());
    Click(Channel(1)->GetCouplingSwitch()->GetGndButton());
    // Channel 1 moves by thumb-track events and channel 2 by the helper's default event, so both
    // kinds must reach the register value.
    MoveSlider(Channel(0)->GetRegPositionSlider(), 100, wxEVT_SCROLL_THUMBTRACK);
    MoveSlider(Channel(1)->GetRegPositionSlider(), 200);
    Click(Trigger()->GetModeButton());  // AUTO -> NORM
    Click(Trigger()->GetCh2Button());
    Click(Trigger()->GetFallButton());
    MoveSlider(Trigger()->GetLevelSlider(), 77);
    // The timebases: A 200 uS, B 50 uS, acquired with B and delayed.
    dialog->GetKnobA()->RequestValue(Period(kCode200uS), true);
    dialog->GetKnobB()->RequestValue(Period(kCode50uS), true);
    // TIMEBASE B makes knob B's sample period the one the run is acquired with, as the START check
    // below relies on.
    Tick(Horizontal()->GetCheckBox(Horizont::kModeB), true);
    MoveSlider(Time()->GetDelayed()->GetDelaySlider(), 250);

    // What the controls show now.
    const int range1 = start1 + 1;
    const int range2 = start2 - 1;
    EXPECT_EQ(Settings().RangePosition[0].load(), range1);
    EXPECT_EQ(Settings().RangePosition[1].load(), range2);
    EXPECT_TRUE(IsSelected(Channel(0)->GetCouplingSwitch()->GetAcButton()));
    EXPECT_TRUE(IsSelected(Channel(1)->GetCouplingSwitch()->GetGndButton()));
    EXPECT_EQ(Trigger()->GetModeButton()->GetLabel(), "NORM");
    EXPECT_EQ(dialog->GetKnobA()->GetValue(), Period(kCode200uS));
    EXPECT_EQ(dialog->GetKnobB()->GetValue(), Period(kCode50uS));
    EXPECT_EQ(Horizontal()->GetTimebaseMode(), Horizont::kModeB);
    // Changes made while the port is idle are only recorded; they wait for the next start to reach
    // the box.
    EXPECT_TRUE(box.Frames().empty()) << "nothing is sent before the start";

    Click(dialog->GetRealtimeButton());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);
    const auto rangeSwitch = box.WaitForFrame(SimulatedBox::kRangeSwitch, kFrameWait);
    const auto start = box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait);
    ASSERT_TRUE(rangeSwitch);
    ASSERT_TRUE(start);
    // The range switch must reach the box before START so that the run samples on the new ranges.
    EXPECT_LT(rangeSwitch->time, start->time);

    const RangeControl& rc1 = Settings().GetRangeControl(0);
    const RangeControl& rc2 = Settings().GetRangeControl(1);
    // Two header bytes, then per channel the range element's control byte, the register byte for
    // its position and the coupling's control byte (AC for channel 1, GND for channel 2).
    const std::vector<std::uint8_t> expectedSwitch = {
        0x07, 0x34,
        static_cast<std::uint8_t>(rc1.Elements[range1].ControlByte),
        static_cast<std::uint8_t>(RegisterByte(0, range1, 100)),
        static_cast<std::uint8_t>(Settings().GetInputSwitchControl(0).ControlByteAC.load()),
        static_cast<std::uint8_t>(rc2.Elements[range2].ControlByte),
        static_cast<std::uint8_t>(RegisterByte(1, range2, 200)),
        static_cast<std::uint8_t>(Settings().GetInputSwitchControl(1).ControlByteGND.load()),
    };
    EXPECT_EQ(rangeSwitch->bytes, expectedSwitch);
    // Guards the check above: the stepped range must send a different control byte from the
    // starting one, or the frame could match without the wheel step reaching it.
    EXPECT_NE(rc1.Elements[range1].ControlByte, rc1.Elements[start1].ControlByte);

    // START: knob B's sample period, NORM on channel 2 falling and delayed,
    // level 77, and 16 divisions x 200 uS x 0.25 = 800 uS of delay.
    const SimulatedBox::StartRequest request = box.LastStart();
    const PeriodValue& samplePeriod = dialog->GetKnobB()->GetSamplePeriod();
    EXPECT_EQ(request.periodCode, samplePeriod.Code());
    // The three bits are ORed, so any one of trigger mode, source or slope failing to arrive drops
    // its bit from the value.
    EXPECT_EQ(request.triggerBits, 0x20 | 0x10 | 0x02);
    EXPECT_EQ(request.triggerLevel, 77);
    EXPECT_EQ(request.delayUnit, 2);
    EXPECT_EQ(request.delay, 800);
    // Evaluated left to right: 16 divisions of knob B's 50 uS over the sample period, times 15 /
    // 10; for a 1 uS sample period that would be 16 x 50 = 800, then 1200, before the HighBuffSize
    // cap.
    const int expectedCount =
        static_cast<int>(16 * Period(kCode50uS).ToPicoseconds() / samplePeriod.ToPicoseconds() * 15 / 10);
    EXPECT_EQ(request.count, std::min(expectedCount, Settings().GetDispControl().HighBuffSize.load()));

    // The run fills the store and is drawn.
    const unsigned count = static_cast<unsigned>(request.count);
    EXPECT_TRUE(TestApp::WaitFor([&] {
        return dialog->GetSampleStore().GetHighWater(0) >= count && dialog->GetSampleStore().GetHighWater(1) >= count;
    }));
    // By the time both channels are full the collector has taken the run, so the pending flag must
    // be down.
    EXPECT_FALSE(dialog->IsStartPending());
    // The store records the period the run was sampled at, knob B's here, not knob A's.
    EXPECT_EQ(dialog->GetSampleStore().GetPeriod(), samplePeriod);
    Click(dialog->GetHistoryButton());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    EXPECT_TRUE(box.WaitUntilIdle(kFrameWait));
}

// In REALTIME a knob change alone, with no mode button, must make the collector restart with the
// new sample period.
TEST_F(ControlsReachDeviceTest, AKnobChangeInRealtimeRestartsWithTheNewPeriod)
{
    OpenPort();
    Click(dialog->GetRealtimeButton());
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));
    EXPECT_EQ(box.LastStart().periodCode, dialog->GetKnobA()->GetSamplePeriod().Code());

    // Read before the knob turns: the restart may reach the box before the
    // test reads on.
    const int oldPeriod = box.LastStart().periodCode;
    dialog->GetKnobA()->RequestValue(Period(kCode1mS), true);
    // Read after the turn, since the sample period follows the time per division the knob now
    // shows.
    const int newPeriod = dialog->GetKnobA()->GetSamplePeriod().Code();
    ASSERT_NE(newPeriod, oldPeriod);
    // Starts at the old period may still arrive first, which is why the wait scans all START
    // frames.
    EXPECT_TRUE(WaitForStartWithPeriod(newPeriod));
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);

    Click(dialog->GetHistoryButton());
    EXPECT_TRUE(box.WaitUntilIdle(kFrameWait));
}

TEST_F(ControlsReachDeviceTest, HoldOutsideRealtimeStartsItAndResetsThePosition)
{
    OpenPort();
    MoveSlider(Horizontal()->GetPositionSlider(), 40);
    // The slider must first have moved the shared position, so that the 0 read later shows a reset
    // rather than an untouched value.
    ASSERT_EQ(dialog->GetPanelState().horizontalPosition.load(), 40);
    const int startsBefore = box.CountFrames(SimulatedBox::kStartSampling);
    Click(Horizontal()->GetHoldButton());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);
    // Pending, unless the collector has already taken the run and sent START.
    EXPECT_TRUE(dialog->IsStartPending() || box.CountFrames(SimulatedBox::kStartSampling) > startsBefore);
    EXPECT_EQ(Horizontal()->GetPosition(), 0);
    EXPECT_EQ(dialog->GetPanelState().horizontalPosition.load(), 0);
    EXPECT_EQ(Horizontal()->GetHoldButton()->GetLabel(), "HOLD");
    EXPECT_TRUE(IsSelected(dialog->GetRealtimeButton()));
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));
    // The collector clears the flag once it takes the run.
    EXPECT_TRUE(TestApp::WaitFor([&] { return !dialog->IsStartPending(); }));

    Click(dialog->GetHistoryButton());
    EXPECT_TRUE(box.WaitUntilIdle(kFrameWait));
}

// HOLD while REALTIME runs keeps the held data and lifts knob B to the period it was sampled at.
TEST_F(ControlsReachDeviceTest, HoldInRealtimeRaisesKnobBToTheHeldPeriod)
{
    OpenPort();
    dialog->GetKnobA()->RequestValue(Period(kCode1mS), true);
    dialog->GetKnobB()->RequestValue(Period(kCode2uS), true);
    const PeriodValue acquired = dialog->GetKnobA()->GetSamplePeriod();
    // Knob B must start below the acquired period, or the raise checked below could not be seen.
    ASSERT_LT(dialog->GetKnobB()->GetValue(), acquired);

    Click(dialog->GetRealtimeButton());
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));
    ASSERT_TRUE(TestApp::WaitFor([&] { return dialog->GetSampleStore().GetPeriod() == acquired; }));

    Click(Horizontal()->GetHoldButton());
    // HOLD in REALTIME goes to HISTORY, and its button then offers REALTIME.
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    EXPECT_EQ(dialog->GetKnobB()->GetValue(), acquired);
    EXPECT_EQ(Horizontal()->GetHoldButton()->GetLabel(), "REALTIME");
    EXPECT_TRUE(IsSelected(dialog->GetHistoryButton()));
    EXPECT_TRUE(box.WaitUntilIdle(kFrameWait));
}

TEST_F(ControlsReachDeviceTest, ViewOnlyControlsChangeTheDrawingAndSendNothing)
{
    OpenPort();
    // Cleared first, so that a view-only gesture that raised it would be caught at the end.
    Collector().SetRangeSwitchNeeded(false);
    unsigned before = dialog->GetScope()->GetDrawCount();
    // The baseline drawing; each gesture's drawing is then compared with the one before it, so
    // each gesture must change pixels on its own, in this order (channel 1 on only differs because
    // off came first).
    dialog->RequestEraseRedraw();
    wxImage previous = NextDrawing(before);
    ASSERT_TRUE(previous.IsOk());

    Vertical* vertical = dialog->GetVertical();
    struct Gesture {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Gesture> gestures = {
        {"channel 1 off", [&] { Click(vertical->GetOnButton(0)); }},
        {"channel 1 on", [&] { Click(vertical->GetOnButton(0)); }},
        {"channel 1 display position", [&] { MoveSlider(Channel(0)->GetDisplayPositionSlider(), 120); }},
        {"channel 2 display position", [&] { MoveSlider(Channel(1)->GetDisplayPositionSlider(), -90); }},
        {"channel 1 gain x5", [&] { Click(Channel(0)->GetRange()->GetX5Button()); }},
        {"channel 2 INV", [&] { Click(vertical->GetInvButton(1)); }},
        {"ADD", [&] { Click(vertical->GetAddButton()); }},
        {"NORM", [&] { Click(vertical->GetNormButton()); }},
        {"horizontal position", [&] { MoveSlider(Horizontal()->GetPositionSlider(), 40); }},
        {"A inten'd by B", [&] { Tick(Horizontal()->GetCheckBox(Horizont::kModeAB), true); }},
        {"delayed sweep", [&] { MoveSlider(Time()->GetDelayed()->GetDelaySlider(), 800); }},
        {"knob B in A inten'd by B", [&] { dialog->GetKnobB()->RequestValue(Period(kCode10uS), true); }},
    };
    for (const Gesture& gesture : gestures) {
        before = dialog->GetScope()->GetDrawCount();
        gesture.act();
        const wxImage drawing = NextDrawing(before);
        EXPECT_FALSE(SamePixels(drawing, previous)) << gesture.name;
        previous = drawing;
    }
    // No gesture may send a frame, flag a range switch or start a run, and the port stays in
    // HISTORY throughout.
    EXPECT_TRUE(box.Frames().empty());
    EXPECT_FALSE(Collector().IsRangeSwitchNeeded());
    EXPECT_EQ(box.RunsStarted(), 0);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

TEST_F(ControlsReachDeviceTest, BoxAppliedControlsInHistoryWaitForTheNextStart)
{
    OpenPort();
    // The flag is cleared before each control so that each one has to raise it by itself.
    Collector().SetRangeSwitchNeeded(false);
    Click(Channel(1)->GetCouplingSwitch()->GetAcButton());
    EXPECT_TRUE(Collector().IsRangeSwitchNeeded());
    Collector().SetRangeSwitchNeeded(false);
    MoveSlider(Trigger()->GetLevelSlider(), 30);
    EXPECT_TRUE(Collector().IsRangeSwitchNeeded());
    EXPECT_EQ(Settings().TriggerLevel.load(), 30);
    EXPECT_EQ(Settings().Coupling[1].load(), kCouplingAC);
    // In HISTORY the new values sit in the settings and the collector's flag until a start sends
    // them.
    EXPECT_TRUE(box.Frames().empty());
}

}  // namespace

namespace {

TEST_F(ControlsReachDeviceTest, SingleStartedInRealtimeRaisesKnobBToTheHeldPeriod)
{
    OpenPort();
    dialog->GetKnobA()->RequestValue(Period(kCode1mS), true);
    Click(dialog->GetRealtimeButton());
    const PeriodValue acquired = dialog->GetKnobA()->GetSamplePeriod();
    ASSERT_TRUE(TestApp::WaitFor([&] { return dialog->GetSampleStore().GetPeriod() == acquired; }));
    // In REALTIME knob B may go below the held data's period.
    dialog->GetKnobB()->RequestValue(Period(kCode2uS), true);
    ASSERT_EQ(dialog->GetKnobB()->GetValue(), Period(kCode2uS));

    Click(Horizontal()->GetSingleButton());
    // SINGLE started in REALTIME lifts knob B to the held data's period, as HOLD does.
    EXPECT_TRUE(TestApp::WaitFor([&] { return dialog->GetKnobB()->GetValue() == acquired; }));
    EXPECT_TRUE(TestApp::WaitFor([&] { return IsSelected(dialog->GetHistoryButton()); }));
    EXPECT_TRUE(box.WaitUntilIdle(kFrameWait));
}

TEST_F(ControlsReachDeviceTest, GenerationWaitsForTheRunningAcquisitionToEnd)
{
    OpenPort();
    box.SetBaudRate(115200);  // a run that takes a while
    Click(dialog->GetRealtimeButton());
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));
    // Waits for data on the line so that the stop lands in the middle of a run.
    ASSERT_TRUE(TestApp::WaitFor([&] { return box.DataFramesSent() > 0; }));

    EXPECT_EQ(dialog->StopAcquisitionAndWaitForIdle(), GeneratorOwner::IdleWait::Idle);
    EXPECT_EQ(Collector().GetStatus(), Idle);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    const int runs = box.RunsStarted();
    const int holdOffMs = Settings().GetDispControl().HoldOff.load() * DataCollector::kStepMs;
    // Two hold-offs plus 100 ms with no new start; a restart would come within one hold-off.
    EXPECT_FALSE(TestApp::WaitFor([&] { return box.RunsStarted() > runs; }, 2 * holdOffMs + 100));
}

TEST_F(ControlsReachDeviceTest, GenerationIsRefusedWhileAStalledRunStillOwnsTheStore)
{
    OpenPort();
    // No block ever arrives, so only the long first-block time-out could end
    // the run: a later stall would race the shorter next-block time-out
    // against the generator's wait.
    box.SetFault(0, SimulatedBox::Fault::Stall);
    Click(dialog->GetRealtimeButton());
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, kFrameWait));
    ASSERT_TRUE(TestApp::WaitFor([&] { return Collector().GetStatus() == WaitSampleReply; }));

    const wxLongLong started = wxGetLocalTimeMillis();
    // The stalled run is still waiting for its first block, so the idle wait runs out and reports
    // it still running.
    EXPECT_EQ(dialog->StopAcquisitionAndWaitForIdle(), GeneratorOwner::IdleWait::StillRunning);
    const wxLongLong waited = wxGetLocalTimeMillis() - started;
    // It gave the run its whole time, then gave up by itself: the run still
    // owns the store. How far past its time the wait ends is the last
    // yield's, which a loaded machine may stretch by seconds; the run's own
    // time-out, much longer, is what the wait must not come to.
    EXPECT_GE(waited, QuorvelDialog::kIdleWaitMs - 50);
    // The stop did not end the stalled run: the collector still waits for the reply.
    EXPECT_EQ(Collector().GetStatus(), WaitSampleReply);
    // The display mode goes to HISTORY even though the run has not reached idle.
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

}  // namespace
