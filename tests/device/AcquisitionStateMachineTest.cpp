#include "device/AcquisitionStateMachine.h"

#include "TestCollectorOwner.h"
#include "device/DeviceCommands.h"
#include "settings/CommonVariables.h"
#include "support/ThreadEnd.h"
#include "support/ThreadHold.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Records the commands the machine sends, as names.
class RecordingCommands : public DeviceCommands {
public:
    bool IsPortOpen() const override { return true; }
    unsigned GetOpenLine() const override { return 1; }
    void UseLine(unsigned) override {}
    void SendNullMessage(unsigned count) override { Send("NULL" + std::to_string(count)); }
    void SendResetAll() override { Send("RESET"); }
    void SendGetConf() override { Send("GET_CONF"); }
    void SendGetSettings() override { Send("GET_SETTINGS"); }
    void SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2, std::uint8_t s2,
                         std::uint8_t p2) override
    {
        rangeBytes = {r1, s1, p1, r2, s2, p2};
        Send("RANGE");
    }
    void SendStartSampling(const PeriodValue&, int, int, int, int, int count) override
    {
        lastCount = count;
        if (readStatus)
            statusAtStart.push_back(readStatus());
        Send("START");
    }
    void SendStopSampling() override { Send("STOP"); }

    // Recorded, then handed to onWrite as a port write (which waits for the
    // output to drain) would take its time.
    void Send(const std::string& name)
    {
        sent.push_back(name);
        if (onWrite)
            onWrite(name);
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> result;
        result.swap(sent);
        return result;
    }
    std::vector<std::string> sent;
    std::vector<int> rangeBytes;
    int lastCount = 0;
    // The machine's status as another thread would read it while a START is sent.
    std::function<CollectorStatus()> readStatus;
    std::vector<CollectorStatus> statusAtStart;
    std::function<void(const std::string&)> onWrite;
};

using Sent = std::vector<std::string>;

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest()
    {
        // No control type 1 or 2 unless a test asks for it: no polls, no switches.
        SetControlTypes(kControlFixed, kControlFixed);
        Settings().GetDispControl().HoldOff = 3;
        state.panel.timebaseCode[0] = 0x18;      // 100 uS/div
        state.panel.samplePeriodCode[0] = 0x16;  // 1 uS
        Settings().GetDispControl().HighBuffSize = 1500;
        machine.SetOwner(&owner);
        commands.readStatus = [this] { return machine.GetStatus(); };
    }
    CommonVariables& Settings() { return world.settings; }
    void SetControlTypes(int input, int range)
    {
        for (int c = 0; c < 2; ++c) {
            Settings().GetInputSwitchControl(c).ControlType = input;
            Settings().GetRangeControl(c).ControlType = range;
        }
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            machine.Step();
    }
    // Steps until the status differs from `from`; returns the steps taken.
    int StepsUntilLeaving(CollectorStatus from, int limit = 10000)
    {
        for (int i = 1; i <= limit; ++i) {
            machine.Step();
            if (machine.GetStatus() != from)
                return i;
        }
        return -1;
    }
    void Receive(unsigned samples)
    {
        for (unsigned i = state.sampleStore.GetHighWater(0); i < samples; ++i) {
            state.sampleStore.SetAt(0, i, 0.0);
            state.sampleStore.SetAt(1, i, 0.0);
        }
        flags.sampleReplied = true;
    }
    void StartRealtime()
    {
        state.panel.displayMode = DisplayMode::kRealtime;
        state.startPending = true;
        machine.RequestSampling(DisplayMode::kRealtime, 0);
        machine.Step();
        ASSERT_EQ(machine.GetStatus(), WaitSampleReply);
        ASSERT_EQ(commands.Take(), Sent({"START"}));
        state.sampleStore.ResetHighWater();  // what the handler does at START
    }

    ToolkitScope toolkit;
    LogCapture log;
    EngineWorld world;
    ScopeState& state = world.state;
    TestCollectorOwner& owner = world.owner;
    RecordingDisplay& display = world.display;
    RecordingCommands commands;
    ReplyFlags flags;
    AcquisitionStateMachine machine{commands, flags, world.settings, world.state, world.display};
};
}  // namespace

TEST_F(StateMachineTest, InitialisationOrderAndSilentBoxRetries)
{
    machine.Reset(true);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"NULL12", "RESET", "GET_CONF"}));
    EXPECT_EQ(machine.GetStatus(), WaitConfigReply);

    // Each configuration time-out (100 steps) re-initialises at the next idle step.
    for (int round = 1; round <= 5; ++round) {
        EXPECT_EQ(StepsUntilLeaving(WaitConfigReply), 100) << "round " << round;
        EXPECT_EQ(machine.GetRetries(), round);
        EXPECT_TRUE(commands.Take().empty());
        machine.Step();
        EXPECT_EQ(commands.Take(), Sent({"NULL12", "RESET", "GET_CONF"}));
    }
    EXPECT_EQ(log.Count("GetConfiguration reply timeout"), 5);

    flags.configReplied = true;
    machine.Step();
    EXPECT_EQ(machine.GetRetries(), 0);
    EXPECT_EQ(machine.GetStatus(), Idle);
}

TEST_F(StateMachineTest, FourthTimeoutInARowReinitialises)
{
    StartRealtime();
    int steps = 0;
    while (!machine.IsInitRequested() && steps < 20000) {
        machine.Step();
        ++steps;
    }
    // Sample time-out (3000), stop time-out (200), restart, again: the fourth re-initialises.
    EXPECT_EQ(steps, 3000 + 200 + 1 + 3000 + 200);
    EXPECT_EQ(commands.Take(), Sent({"STOP", "START", "STOP"}));
    EXPECT_EQ(machine.GetRetries(), 4);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"NULL12", "RESET", "GET_CONF"}));
}

TEST_F(StateMachineTest, ConfigurationReplyPathsByControlType)
{
    struct Case {
        int input, range;
        Sent sent;
        CollectorStatus status;
    };
    const Case cases[] = {
        {kControlFixed, kControlFixed, {}, Idle},
        {kControlFromDevice, kControlFixed, {"GET_SETTINGS"}, WaitSettingReply},
        {kControlFixed, kControlFromPc, {"RANGE"}, Idle},  // no 40-step wait here
        {kControlFromDevice, kControlFromPc, {"GET_SETTINGS", "RANGE"}, Idle},
    };
    for (const Case& c : cases) {
        SetControlTypes(c.input, c.range);
        machine.Reset(true);
        machine.Step();
        commands.Take();
        flags.configReplied = true;
        machine.Step();
        EXPECT_EQ(commands.Take(), c.sent) << c.input << "/" << c.range;
        EXPECT_EQ(machine.GetStatus(), c.status);
    }
}

TEST_F(StateMachineTest, ConfigurationReplyCopiesArefUnlessVrefWasEntered)
{
    Settings().GetDeviceConf().Aref = 3.3;
    Settings().GetRangeControl(1).VrefModified = true;
    Settings().GetRangeControl(1).Vref = 1.0;
    machine.Reset(true);
    machine.Step();
    flags.configReplied = true;
    machine.Step();
    EXPECT_DOUBLE_EQ(Settings().GetRangeControl(0).Vref.load(), 3.3);
    EXPECT_DOUBLE_EQ(Settings().GetRangeControl(1).Vref.load(), 1.0);
}

TEST_F(StateMachineTest, RealtimeRunDrawsBatchesAndRestartsAfterHoldOff)
{
    StartRealtime();
    EXPECT_FALSE(state.startPending);
    EXPECT_EQ(commands.lastCount, 1500);

    Receive(500);
    machine.Step();
    Receive(1000);
    machine.Step();
    machine.Step();  // no new data: no draw
    Receive(1500);
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), Idle);
    const auto draws = display.Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_FALSE(draws[0].partial);  // first batch: erase and redraw
    EXPECT_TRUE(draws[1].partial);
    EXPECT_EQ(draws[1].startX, 500);
    EXPECT_EQ(draws[1].length, 500);
    EXPECT_EQ(draws[2].startX, 1000);
    EXPECT_EQ(draws[2].length, 500);

    // HoldOff 3: counted idle steps 1..4, the restart on the fourth.
    Steps(3);
    EXPECT_TRUE(commands.Take().empty());
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"START"}));
}

// The held data's start time is the moment of the START, to the millisecond:
// the TIME readout, the CSV header and the default CSV file name show it.
TEST_F(StateMachineTest, StartTimeCarriesTheMillisecondsOfTheStart)
{
    // A start at a whole second could not tell milliseconds from none.
    while (wxDateTime::UNow().GetMillisecond() == 0)
        wxMilliSleep(1);
    const wxLongLong before = wxDateTime::UNow().GetValue();
    StartRealtime();
    const wxLongLong after = wxDateTime::UNow().GetValue();
    const wxDateTime start = state.sampleStore.GetStartTime();
    ASSERT_TRUE(start.IsValid());
    EXPECT_GE(start.GetValue(), before);
    EXPECT_LE(start.GetValue(), after);
}

TEST_F(StateMachineTest, StaleSamplesCannotCompleteWhileStartPending)
{
    StartRealtime();
    state.startPending = true;  // a newer start was asked for
    Receive(1500);
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), WaitSampleReply);
    EXPECT_TRUE(display.Draws().empty());
    EXPECT_EQ(machine.GetCountdown(), 200);
}

TEST_F(StateMachineTest, NewerRequestStopsTheRunThenRestarts)
{
    Settings().GetDispControl().HoldOff = 0;
    StartRealtime();
    machine.RequestSampling(DisplayMode::kRealtime, 0);  // REALTIME pressed again
    Steps(4);
    EXPECT_TRUE(commands.Take().empty());  // the restart guard holds for 5 steps
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"STOP"}));
    EXPECT_EQ(machine.GetStatus(), WaitStopReply);

    flags.stopReplied = true;
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), Idle);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"START"}));
}

TEST_F(StateMachineTest, HistoryDuringARunLetsItFinishWithoutRestart)
{
    StartRealtime();
    state.panel.displayMode = DisplayMode::kHistory;
    machine.CancelSampling();
    Receive(1500);
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), Idle);
    Steps(100);
    EXPECT_TRUE(commands.Take().empty());
}

// The window waits for the collector to be idle by reading its status from
// the GUI thread: with a START on its way the status must already show the
// run, or the window could go on while the box sends into the store.
TEST_F(StateMachineTest, TheStatusShowsTheRunBeforeItsStartGoesOut)
{
    StartRealtime();
    EXPECT_EQ(commands.statusAtStart, std::vector<CollectorStatus>({WaitSampleReply}));
}

// Between two REALTIME runs the status is Idle, but the next run follows
// after the hold-off. HISTORY reaches the machine at its next step: until
// then a step could still start that run, so the machine does not count as
// idle for whoever waits for it (the window before it generates or exports).
TEST_F(StateMachineTest, NotIdleUntilAStepHasTakenTheGuiRequests)
{
    Settings().GetDispControl().HoldOff = 0;
    StartRealtime();
    Receive(1500);
    machine.Step();
    ASSERT_EQ(machine.GetStatus(), Idle);
    EXPECT_FALSE(machine.IsIdle());
    machine.CancelSampling();
    EXPECT_EQ(machine.GetStatus(), Idle);
    EXPECT_FALSE(machine.IsIdle());
    machine.Step();
    EXPECT_TRUE(machine.IsIdle());
    Steps(100);
    EXPECT_TRUE(commands.Take().empty());
}

// HISTORY taken by the same step as a run request drops that request: no run
// starts, neither at that step nor at a later one, whatever the display mode
// shows and whether or not that step polls the box's settings, and the
// machine is idle as soon as the step has ended.
TEST_F(StateMachineTest, HistoryTakenWithARunRequestStartsNoRun)
{
    for (const int mode : {DisplayMode::kRealtime, DisplayMode::kSingle}) {
        for (const int idleSteps : {0, AcquisitionStateMachine::kSettingsPollTicks}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", after " << idleSteps << " idle steps");
            AcquisitionStateMachine fresh{commands, flags, world.settings, world.state, world.display};
            fresh.SetOwner(&owner);
            state.panel.displayMode = mode;
            for (int i = 0; i < idleSteps; ++i)
                fresh.Step();
            fresh.RequestSampling(mode, mode == DisplayMode::kSingle ? -1 : 0);
            fresh.CancelSampling();
            fresh.Step();
            EXPECT_TRUE(fresh.IsIdle());
            for (int i = 0; i < 300; ++i)
                fresh.Step();
            EXPECT_TRUE(commands.Take().empty());
            EXPECT_EQ(fresh.GetStatus(), Idle);
            EXPECT_TRUE(fresh.IsIdle());
        }
    }
    EXPECT_EQ(owner.singleShots.load(), 0);
}

namespace {
// An owner whose single shot holds the stepping thread where the run starts.
class SingleShotHoldingOwner : public TestCollectorOwner {
public:
    SingleShotHoldingOwner(ScopeState& scopeState, ThreadHold& singleShotHold)
        : TestCollectorOwner(scopeState), hold(singleShotHold)
    {
    }
    void OnSingleShotStarted(int heldPeriodCode) override
    {
        TestCollectorOwner::OnSingleShotStarted(heldPeriodCode);
        hold.Arrive();
    }

private:
    ThreadHold& hold;
};
}  // namespace

// A step that starts a SINGLE run: the step that took its request (its
// hold-off of 100 is over at once), or a later one, when the step that took
// it polled the box's settings or stood under a REALTIME run that the request
// first stops. While the step starts the run, the queue is empty, the series
// has ended and the status does not show the run yet: the machine must not
// count as idle then, or the window waiting for it would touch the store
// while the START goes out.
TEST_F(StateMachineTest, NotIdleWhileAStepStartsASingleShot)
{
    struct Case {
        const char* takenBy;
        int inputControl;
        std::function<void(AcquisitionStateMachine&)> takeTheRequest;
    };
    const Case cases[] = {
        {"the step that starts the run", kControlFixed,
         [this](AcquisitionStateMachine& m) {
             state.panel.displayMode = DisplayMode::kSingle;
             m.RequestSampling(DisplayMode::kSingle, -1);
             ASSERT_FALSE(m.IsIdle());
         }},
        {"the settings poll", kControlFromDevice,
         [this](AcquisitionStateMachine& m) {
             for (int i = 0; i < AcquisitionStateMachine::kSettingsPollTicks; ++i)
                 m.Step();
             state.panel.displayMode = DisplayMode::kSingle;
             m.RequestSampling(DisplayMode::kSingle, -1);
             m.Step();
             ASSERT_EQ(commands.Take(), Sent({"GET_SETTINGS"}));
             flags.settingsReplied = true;
             m.Step();
         }},
        {"a REALTIME run's step", kControlFixed,
         [this](AcquisitionStateMachine& m) {
             state.panel.displayMode = DisplayMode::kRealtime;
             m.RequestSampling(DisplayMode::kRealtime, 0);
             m.Step();
             ASSERT_EQ(commands.Take(), Sent({"START"}));
             state.panel.displayMode = DisplayMode::kSingle;
             m.RequestSampling(DisplayMode::kSingle, -1);
             for (int i = 0; i < AcquisitionStateMachine::kRestartGuardSteps; ++i)
                 m.Step();
             ASSERT_EQ(commands.Take(), Sent({"STOP"}));
             flags.stopReplied = true;
             m.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takenBy);
        SetControlTypes(c.inputControl, kControlFixed);
        ThreadHold hold;
        SingleShotHoldingOwner holdingOwner(state, hold);
        AcquisitionStateMachine fresh{commands, flags, world.settings, world.state, world.display};
        fresh.SetOwner(&holdingOwner);
        c.takeTheRequest(fresh);
        ASSERT_EQ(fresh.GetStatus(), Idle);
        ASSERT_TRUE(commands.Take().empty());

        ThreadEnd::Thread stepper(std::chrono::seconds(30), "the steps", [&] {
            for (int i = 0; i < 300 && fresh.GetStatus() == Idle; ++i)
                fresh.Step();
        });
        const bool held = hold.WaitUntilHeld(std::chrono::seconds(30));
        const bool idleWhileStarting = fresh.IsIdle();
        hold.Release();
        stepper.Join();
        ASSERT_TRUE(held);
        EXPECT_FALSE(idleWhileStarting);
        EXPECT_EQ(commands.Take(), Sent({"START"}));
        EXPECT_EQ(fresh.GetStatus(), WaitSampleReply);
        EXPECT_FALSE(fresh.IsContinuous());
        EXPECT_FALSE(fresh.IsIdle());
    }
}

// The GUI's calls act at the next step in the order they were made, also
// when several wait (a queue that drops what a later call makes moot).
TEST_F(StateMachineTest, GuiCallsActInTheirOrderAtTheNextStep)
{
    struct Case {
        const char* calls;  // R REALTIME, H HISTORY, 0 reset, 1 reset with initialisation
        Sent sent;
    };
    const Case cases[] = {
        {"R", {"START"}},          {"RH", {}},
        {"HR", {"START"}},         {"HHR", {"START"}},
        {"RHH", {}},               {"1", {"NULL12", "RESET", "GET_CONF"}},
        {"RH1", {"NULL12", "RESET", "GET_CONF"}}, {"1H0R", {"START"}},
        {"R0H", {}},               {"H0H1", {"NULL12", "RESET", "GET_CONF"}},
    };
    for (const Case& c : cases) {
        AcquisitionStateMachine fresh{commands, flags, world.settings, world.state, world.display};
        fresh.SetOwner(&owner);
        for (const char* call = c.calls; *call != '\0'; ++call) {
            // As the window's mode buttons: the mode first, then the call.
            switch (*call) {
            case 'R':
                state.panel.displayMode = DisplayMode::kRealtime;
                fresh.RequestSampling(DisplayMode::kRealtime, 0);
                break;
            case 'H':
                state.panel.displayMode = DisplayMode::kHistory;
                fresh.CancelSampling();
                break;
            default: fresh.Reset(*call == '1'); break;
            }
        }
        EXPECT_TRUE(commands.Take().empty()) << c.calls;
        fresh.Step();
        EXPECT_EQ(commands.Take(), c.sent) << c.calls;
    }
}

TEST_F(StateMachineTest, SingleShotSwitchesToHistoryAndStaysIdle)
{
    state.panel.displayMode = DisplayMode::kSingle;
    Settings().GetDispControl().HighSingleSize = 700;
    machine.RequestSampling(DisplayMode::kSingle, -1);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"START"}));
    EXPECT_EQ(commands.lastCount, 700);
    EXPECT_EQ(commands.statusAtStart, std::vector<CollectorStatus>({WaitSampleReply}));
    EXPECT_EQ(state.panel.displayMode.load(), DisplayMode::kHistory);
    EXPECT_EQ(owner.singleShots.load(), 1);
    EXPECT_EQ(owner.lastHeldPeriodCode.load(), 0x16);
    EXPECT_FALSE(machine.IsContinuous());
    state.sampleStore.ResetHighWater();
    Receive(700);
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), Idle);
    Steps(300);
    EXPECT_TRUE(commands.Take().empty());
}

// SINGLE shows on the mode buttons before its request is queued. A REALTIME
// run that starts in that gap (the GUI thread held there while the hold-off
// runs out) stays a REALTIME run: the SINGLE request then stops it and gets
// its own single shot, with the single-shot count.
TEST_F(StateMachineTest, ASinglePressTakesItsOwnRunWhenARealtimeRunStartsBeforeItsRequest)
{
    Settings().GetDispControl().HighSingleSize = 700;
    StartRealtime();
    Receive(1500);
    machine.Step();
    ASSERT_EQ(machine.GetStatus(), Idle);

    state.panel.displayMode = DisplayMode::kSingle;
    ASSERT_EQ(StepsUntilLeaving(Idle, 10), 4);  // HoldOff 3: the next REALTIME run
    EXPECT_EQ(commands.Take(), Sent({"START"}));
    EXPECT_EQ(commands.lastCount, 1500);
    EXPECT_EQ(owner.singleShots.load(), 0);
    EXPECT_TRUE(machine.IsContinuous());
    state.sampleStore.ResetHighWater();

    machine.RequestSampling(DisplayMode::kSingle, -1);
    EXPECT_EQ(StepsUntilLeaving(WaitSampleReply, 10), AcquisitionStateMachine::kRestartGuardSteps);
    EXPECT_EQ(commands.Take(), Sent({"STOP"}));
    flags.stopReplied = true;
    machine.Step();
    ASSERT_EQ(machine.GetStatus(), Idle);
    ASSERT_GT(StepsUntilLeaving(Idle, 10), 0);
    EXPECT_EQ(commands.Take(), Sent({"START"}));
    EXPECT_EQ(commands.lastCount, 700);
    EXPECT_EQ(owner.singleShots.load(), 1);
    EXPECT_EQ(state.panel.displayMode.load(), DisplayMode::kHistory);
    EXPECT_FALSE(machine.IsContinuous());

    state.sampleStore.ResetHighWater();
    Receive(700);
    machine.Step();
    EXPECT_EQ(machine.GetStatus(), Idle);
    EXPECT_TRUE(machine.IsIdle());
    Steps(300);
    EXPECT_TRUE(commands.Take().empty());
}

TEST_F(StateMachineTest, RangeSwitchBeforeStartWhenThePcSetsTheRange)
{
    SetControlTypes(kControlFixed, kControlFromPc);
    CommonVariables& settings = Settings();
    settings.RangePosition[0] = 2;
    settings.RangePosition[1] = 3;
    settings.GetRangeControl(0).Elements[2].ControlByte = 0x17;
    settings.GetRangeControl(1).Elements[3].ControlByte = 0x0E;
    settings.GetRangeControl(1).Elements[3].Polarity = 1;
    settings.VerticalPosition[0] = 100;
    settings.VerticalPosition[1] = 100;
    settings.Coupling[0] = kCouplingAC;
    settings.Coupling[1] = kCouplingGND;
    settings.GetInputSwitchControl(0).ControlByteAC = 0x41;
    settings.GetInputSwitchControl(1).ControlByteGND = 0x52;

    machine.SetRangeSwitchNeeded(true);
    machine.Reset(false);  // keeps rangeSwitchNeeded
    state.panel.displayMode = DisplayMode::kRealtime;
    machine.RequestSampling(DisplayMode::kRealtime, 0);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"RANGE"}));
    EXPECT_EQ(commands.rangeBytes, std::vector<int>({0x17, 0x41, 100, 0x0E, 0x52, 155}));
    EXPECT_FALSE(machine.IsRangeSwitchNeeded());
    EXPECT_EQ(StepsUntilLeaving(WaitAfterSwitch), 40);
    EXPECT_EQ(commands.Take(), Sent({"START"}));
}

TEST_F(StateMachineTest, HistoryDuringTheSwitchWaitReturnsToIdleWithoutStart)
{
    SetControlTypes(kControlFixed, kControlFromPc);
    machine.SetRangeSwitchNeeded(true);
    state.panel.displayMode = DisplayMode::kRealtime;
    machine.RequestSampling(DisplayMode::kRealtime, 0);
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"RANGE"}));
    state.panel.displayMode = DisplayMode::kHistory;
    machine.CancelSampling();
    EXPECT_EQ(StepsUntilLeaving(WaitAfterSwitch), 40);
    // No start frame went out, so there is no data to wait for.
    EXPECT_EQ(machine.GetStatus(), Idle);
    Steps(4000);
    EXPECT_TRUE(commands.Take().empty());
}

TEST_F(StateMachineTest, SlowPeriodsLengthenTheTimeouts)
{
    struct Case {
        int periodCode, first, next;
    };
    const Case cases[] = {{0x1C, 3500, 300}, {0x1B, 3000, 200}, {0x16, 3000, 200}};  // 1 S, 100 mS, 1 uS
    for (const Case& c : cases) {
        machine.Reset(false);
        state.panel.samplePeriodCode[0] = c.periodCode;
        state.panel.timebaseCode[0] = 0x1D;  // 10 S/div
        StartRealtime();
        EXPECT_EQ(machine.GetFirstReplyTimeout(), c.first);
        EXPECT_EQ(machine.GetNextReplyTimeout(), c.next);
    }
}

TEST_F(StateMachineTest, FreeRunPollsSettingsBetweenRuns)
{
    SetControlTypes(kControlFromDevice, kControlFixed);
    state.panel.triggerMode = 0;
    StartRealtime();
    Receive(1500);
    machine.Step();
    ASSERT_EQ(machine.GetStatus(), Idle);
    for (int run = 0; run < 3; ++run) {
        machine.Step();  // free run restarts on the first idle step that is not a poll
        EXPECT_EQ(commands.Take(), Sent({"START"}));
        state.sampleStore.ResetHighWater();
        Receive(1500);
        machine.Step();
        ASSERT_EQ(machine.GetStatus(), Idle);
        machine.Step();  // ... and the idle step after a free run polls
        EXPECT_EQ(commands.Take(), Sent({"GET_SETTINGS"}));
        flags.settingsReplied = true;
        machine.Step();
        EXPECT_EQ(owner.settingsApplied.load(), run + 1);
    }
    EXPECT_EQ(owner.rangeDialRedraws.load(), 1);  // the dials redraw only when the range changed
}

namespace {
// Between two steps: what StepOnReply sends after the last block of a run,
// for each trigger mode and each way the box's settings are kept.
struct RunEndCase {
    const char* name;
    int triggerMode;
    int inputControl;
    Sent firstRunEnd;   // sent by StepOnReply after the last block of the first run
    Sent secondRunEnd;  // ... of the run that follows (a free run polls the settings first)
    Sent afterSettings;  // sent by StepOnReply after the settings reply, when polled
};

class StepOnReplyTest : public StateMachineTest, public ::testing::WithParamInterface<RunEndCase> {
protected:
    // A run that ends: one block that does not end it, then the last one.
    void EndRun()
    {
        const std::size_t drawsBefore = display.Draws().size();
        Receive(1000);
        machine.StepOnReply();  // not the last block: partial draws wait for the step
        EXPECT_EQ(machine.GetStatus(), WaitSampleReply);
        EXPECT_EQ(display.Draws().size(), drawsBefore);
        Receive(1500);
        machine.StepOnReply();
        ASSERT_EQ(display.Draws().size(), drawsBefore + 1);
        EXPECT_FALSE(display.Draws().back().partial);  // the run's one drawing
    }
};
}  // namespace

TEST_P(StepOnReplyTest, TheLastBlockIsTakenAtOnceAndAFreeRunRestarts)
{
    const RunEndCase& c = GetParam();
    SetControlTypes(c.inputControl, kControlFixed);
    state.panel.triggerMode = c.triggerMode;
    StartRealtime();
    EndRun();
    EXPECT_EQ(commands.Take(), c.firstRunEnd);
    if (c.triggerMode != 0) {
        // Triggered: the hold-off (3) still counts steps before the restart.
        EXPECT_EQ(machine.GetStatus(), Idle);
        machine.StepOnReply();
        Steps(3);
        EXPECT_TRUE(commands.Take().empty());
        machine.Step();
        EXPECT_EQ(commands.Take(), Sent({"START"}));
        return;
    }
    EXPECT_EQ(machine.GetStatus(), WaitSampleReply);
    EXPECT_EQ(machine.GetCountdown(), machine.GetFirstReplyTimeout());  // no step counted
    state.sampleStore.ResetHighWater();
    EndRun();
    EXPECT_EQ(commands.Take(), c.secondRunEnd);
    if (!c.afterSettings.empty()) {
        flags.settingsReplied = true;
        machine.StepOnReply();
        EXPECT_EQ(commands.Take(), c.afterSettings);
    }
    EXPECT_EQ(machine.GetStatus(), WaitSampleReply);
}

INSTANTIATE_TEST_SUITE_P(
    TriggerModes, StepOnReplyTest,
    ::testing::Values(RunEndCase{"FreeRun", 0, kControlFixed, {"START"}, {"START"}, {}},
                      RunEndCase{"FreeRunPolling", 0, kControlFromDevice, {"START"}, {"GET_SETTINGS"}, {"START"}},
                      RunEndCase{"Auto", 2, kControlFixed, {}, {}, {}},
                      RunEndCase{"Norm", 1, kControlFixed, {}, {}, {}}),
    [](const ::testing::TestParamInfo<RunEndCase>& info) { return std::string(info.param.name); });

TEST_F(StateMachineTest, StepOnReplyCountsNoTimeAndTakesOnlyTheAwaitedReply)
{
    machine.Reset(true);
    machine.Step();
    commands.Take();
    ASSERT_EQ(machine.GetStatus(), WaitConfigReply);
    const int countdown = machine.GetCountdown();
    flags.settingsReplied = true;  // not the awaited reply
    for (int i = 0; i < 5; ++i)
        machine.StepOnReply();
    EXPECT_EQ(machine.GetCountdown(), countdown);
    EXPECT_EQ(machine.GetStatus(), WaitConfigReply);
    flags.configReplied = true;
    machine.StepOnReply();
    EXPECT_EQ(machine.GetStatus(), Idle);
    EXPECT_EQ(machine.GetRetries(), 0);
}

namespace {
// Where the step is held: the nth pause or the write of a frame.
struct HoldCase {
    const char* name;
    bool startRunFirst;  // else the step initialises the box
    const char* holdAt;  // "PAUSE" or a frame name
    int nth;
};
void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

class GuiCallsDuringAStepTest : public StateMachineTest, public ::testing::WithParamInterface<HoldCase> {};
}  // namespace

// The front panel's HISTORY and REALTIME and the port dialog's reset come
// from the GUI thread while a step pauses or writes to the port: they return
// at once and act at the next step, and the step's frames go out as they
// would without the calls.
TEST_P(GuiCallsDuringAStepTest, TheGuiDoesNotWaitForTheStep)
{
    const HoldCase& c = GetParam();
    if (c.startRunFirst)
        StartRealtime();  // its fourth time-out in a row pauses before re-initialising
    else
        machine.Reset(true);

    ThreadHold hold;
    int seen = 0;
    const auto arrive = [&](const std::string& event) {
        if (event == c.holdAt && ++seen == c.nth)
            hold.Arrive();
    };
    machine.SetSleeper([&](int) { arrive("PAUSE"); });
    commands.onWrite = arrive;
    // 3000 + 200 + 1 + 3000 + 200 steps reach the fourth time-out.
    ThreadEnd::Thread stepper(std::chrono::seconds(30), "the steps", [&] {
        for (int i = 0; i < 10000 && !hold.IsHeld(); ++i)
            machine.Step();
    });
    const bool held = hold.WaitUntilHeld(std::chrono::seconds(30));

    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool callsDone = false;
    ThreadEnd::Thread gui(std::chrono::seconds(10), "the GUI's calls", [&] {
        state.panel.displayMode = DisplayMode::kRealtime;
        machine.CancelSampling();
        machine.Reset(false);
        machine.RequestSampling(DisplayMode::kRealtime, 0);
        std::lock_guard<std::mutex> guard(doneLock);
        callsDone = true;
        doneChanged.notify_all();
    });
    bool returnedWhileHeld = false;
    {
        // The bound only keeps a failing run from hanging.
        std::unique_lock<std::mutex> guard(doneLock);
        returnedWhileHeld = doneChanged.wait_for(guard, std::chrono::seconds(10), [&] { return callsDone; });
    }
    hold.Release();
    gui.Join();
    stepper.Join();
    ASSERT_TRUE(held) << c.name;
    EXPECT_TRUE(returnedWhileHeld) << c.name;

    // The held step went on as it would have, then the calls took effect.
    const Sent afterHeldStep = c.startRunFirst ? Sent({"STOP", "START", "STOP"})
                                               : Sent({"NULL12", "RESET", "GET_CONF"});
    EXPECT_EQ(commands.Take(), afterHeldStep) << c.name;
    machine.SetSleeper(nullptr);
    commands.onWrite = nullptr;
    machine.Step();
    EXPECT_EQ(commands.Take(), Sent({"START"})) << c.name;
    EXPECT_EQ(machine.GetStatus(), WaitSampleReply) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    HeldSteps, GuiCallsDuringAStepTest,
    ::testing::Values(HoldCase{"InitialisationFirstPause", false, "PAUSE", 1},
                      HoldCase{"InitialisationSecondPause", false, "PAUSE", 2},
                      HoldCase{"InitialisationResetWrite", false, "RESET", 1},
                      HoldCase{"InitialisationConfigurationWrite", false, "GET_CONF", 1},
                      HoldCase{"PauseAfterRepeatedTimeouts", true, "PAUSE", 1}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });
