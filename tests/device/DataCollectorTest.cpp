#include "device/DataCollector.h"

#include "TestCollectorOwner.h"
#include "settings/CommonVariables.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {
using Bytes = std::vector<std::uint8_t>;

// The collector against the simulated box, opened through a COM3 symlink.
class DataCollectorTest : public ::testing::Test {
protected:
    DataCollectorTest()
    {
        box.LinkAs(folder.path, "COM3");
        for (int c = 0; c < 2; ++c) {
            settings.GetInputSwitchControl(c).ControlType = kControlFixed;
            settings.GetRangeControl(c).ControlType = kControlFixed;
        }
        settings.GetDispControl().HoldOff = 5;
        settings.GetDispControl().GridX = 10;
        state.sampleStore.ResetHighWater();  // no test pattern: counts show what arrived
        state.panel.timebaseCode[0] = 0x18;      // 100 uS/div
        state.panel.samplePeriodCode[0] = 0x16;  // 1 uS: 1500 samples
        collector = std::make_unique<DataCollector>(settings, state, world.display, world.closing);
        collector->SetOwner(&owner);
    }
    ~DataCollectorTest() override
    {
        collector.reset();  // joins the three threads before the owner and the display go
    }
    bool Open()
    {
        return collector->OpenPort("\\\\.\\" + wxString::FromUTF8(folder.path) + "/COM3", 460800);
    }
    void OpenAndInitialise()
    {
        ASSERT_TRUE(Open());
        collector->Reset(true);
        ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, 3s));
        ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("GetConfiguration replyed"); }));
        ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->GetStatus() == Idle; }));
    }
    void StartRealtime()
    {
        state.panel.displayMode = DisplayMode::kRealtime;
        state.startPending = true;
        collector->RequestSampling(DisplayMode::kRealtime, 0);
    }
    bool WaitForSamples(unsigned count, int timeoutMs = 5000)
    {
        return Toolkit::WaitFor(
            [&] { return state.sampleStore.GetHighWater(0) >= count && state.sampleStore.GetHighWater(1) >= count; },
            timeoutMs);
    }
    // For the tests that show that nothing more is sent once a run is over:
    // with a channel whose settings come from the box, every twelfth idle
    // step polls them, so the polls the box receives count the collector's
    // idle steps.
    void PollTheBoxWhileIdle() { settings.GetInputSwitchControl(0).ControlType = kControlFromDevice; }
    // Waits until the collector has taken, since this call, three hold-offs'
    // worth of idle steps besides the polls: more than a restart waits for.
    bool WaitForIdleStepsPastTheHoldOff()
    {
        const int steps = 3 * (settings.GetDispControl().HoldOff.load() + 1);
        const int stepsBetweenPolls = AcquisitionStateMachine::kSettingsPollTicks;
        // The first poll may come at the very next step.
        const int polls = (steps + stepsBetweenPolls - 1) / stepsBetweenPolls + 1;
        const int before = box.CountFrames(SimulatedBox::kGetSettings);
        return box.WaitForFrame(SimulatedBox::kGetSettings, 10s, before + polls).has_value();
    }
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const auto& frame : box.Frames())
            codes.push_back(frame.Code());
        return codes;
    }

    ToolkitScope toolkit;
    LogCapture log;
    ScratchFolder folder;
    SimulatedBox box;
    EngineWorld world;
    CommonVariables& settings = world.settings;
    ScopeState& state = world.state;
    TestCollectorOwner& owner = world.owner;
    RecordingDisplay& display = world.display;
    std::unique_ptr<DataCollector> collector;
};

Bytes Prefix(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size())); }
}  // namespace

TEST_F(DataCollectorTest, InitialisationSendsNullResetAndGetConfigurationInOrder)
{
    SimulatedBox::Configuration configuration;
    configuration.adcs = 4;
    configuration.bufferSize = 3840;
    configuration.arefMillivolts = 3300;
    box.SetConfiguration(configuration);
    OpenAndInitialise();

    const Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     // null message
                            0x0C, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x31,       // RESET_ALL
                            0x01, 0x32};                                            // GET_CONFIGURATION
    EXPECT_EQ(Prefix(box.ReceivedBytes(), expected.size()), expected);
    EXPECT_EQ(settings.GetDeviceConf().ADCs.load(), 4);
    EXPECT_EQ(settings.GetDispControl().HighBuffSize.load(), 3840);
    EXPECT_DOUBLE_EQ(settings.GetRangeControl(0).Vref.load(), 3.3);
    EXPECT_GT(display.framesSent.load(), 0);
    EXPECT_GT(display.framesReceived.load(), 0);
}

// A box that reports a buffer of 0 samples and a fastest period outside the
// table: those values are refused, and REALTIME still asks for samples.
TEST_F(DataCollectorTest, UnusableConfigurationValuesAreRefusedAndRealtimeStillSamples)
{
    SimulatedBox::Configuration configuration;
    configuration.bufferSize = 0;
    configuration.fastestPeriodCode = 0;
    configuration.slowestPeriodCode = 255;
    box.SetConfiguration(configuration);
    const DeviceConf& device = settings.GetDeviceConf();
    const int bufferBefore = device.BufferSize.load();
    const int fastestBefore = device.FastestPeriod.Code();
    const int slowestBefore = device.SlowestPeriod.Code();
    const int highBuffBefore = settings.GetDispControl().HighBuffSize.load();
    OpenAndInitialise();
    EXPECT_TRUE(log.Contains("BufferSize=[0]"));
    EXPECT_EQ(device.BufferSize.load(), bufferBefore);
    EXPECT_EQ(device.FastestPeriod.Code(), fastestBefore);
    EXPECT_EQ(device.SlowestPeriod.Code(), slowestBefore);
    EXPECT_EQ(settings.GetDispControl().HighBuffSize.load(), highBuffBefore);

    box.ClearRecord();
    StartRealtime();
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    EXPECT_EQ(box.LastStart().count, std::min(1500, highBuffBefore));
    ASSERT_TRUE(WaitForSamples(static_cast<unsigned>(box.LastStart().count)));
    collector->CancelSampling();
}

TEST_F(DataCollectorTest, RealtimeRunStoresEverySampleAndRestarts)
{
    settings.GetDispControl().HoldOff = 100;  // 1 s: the samples stay put while checked
    OpenAndInitialise();
    box.ClearRecord();
    StartRealtime();
    auto start = box.WaitForFrame(SimulatedBox::kStartSampling, 3s);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->bytes, Bytes({0x0A, 0x39, 0x16, 0xC1, 0x80, 0x02, 0x00, 0x00, 0x00, 0x05, 0xDC}));
    ASSERT_TRUE(WaitForSamples(1500));
    ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->GetStatus() == Idle; }));
    EXPECT_FALSE(state.startPending);

    GraphControl& store = state.sampleStore;
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(store.GetHighWater(ch), 1500u);
        const double fs = store.GetFullScale(ch), sign = store.GetSign(ch);
        for (unsigned i = 0; i < 1500; ++i) {
            const std::uint8_t b = SimulatedBox::DefaultSample(ch + 1, i);
            const double v = store.IsUnsigned(ch) ? sign * fs * (b - 128.0) / 256.0
                                                  : sign * fs * static_cast<std::int8_t>(b) / 128.0;
            ASSERT_DOUBLE_EQ(store.GetAt(ch, i), v) << "channel " << ch << " index " << i;
        }
    }
    const auto draws = display.Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_FALSE(draws.front().partial);

    // REALTIME goes on by itself after the hold-off.
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s, 2));
    collector->CancelSampling();
}

TEST_F(DataCollectorTest, SilentBoxIsReinitialisedAfterEachConfigurationTimeout)
{
    box.SetSilent(true);
    ASSERT_TRUE(Open());
    collector->Reset(true);
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, 5s, 3));
    const std::vector<int> codes = Codes();
    // Three rounds of twelve null bytes, RESET and GET_CONFIGURATION.
    std::vector<int> round(12, SimulatedBox::kNullByte);
    round.push_back(SimulatedBox::kResetAll);
    round.push_back(SimulatedBox::kGetConfiguration);
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + std::min(codes.size(), expected.size())), expected);
    EXPECT_GE(log.Count("GetConfiguration reply timeout"), 2);
}

TEST_F(DataCollectorTest, NewerRequestDuringARunStopsAndRestarts)
{
    OpenAndInitialise();
    box.SetFirstBlockDelay(1000ms);  // the run is still waiting for its trigger
    box.ClearRecord();
    StartRealtime();
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    collector->RequestSampling(DisplayMode::kRealtime, 0);
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStopSampling, 3s));
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s, 2));
    const std::vector<int> codes = Codes();
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3),
              std::vector<int>({SimulatedBox::kStartSampling, SimulatedBox::kStopSampling,
                                SimulatedBox::kStartSampling}));
    box.SetFirstBlockDelay(0ms);
    collector->CancelSampling();
}

TEST_F(DataCollectorTest, HistoryDuringARunLetsItFinishAndStartsNoOther)
{
    PollTheBoxWhileIdle();
    OpenAndInitialise();
    box.SetFirstBlockDelay(500ms);
    box.ClearRecord();
    StartRealtime();
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    state.panel.displayMode = DisplayMode::kHistory;
    collector->CancelSampling();
    ASSERT_EQ(box.DataFramesSent(), 0) << "HISTORY came only after the run's first block";
    ASSERT_TRUE(WaitForSamples(1500));
    ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->GetStatus() == Idle; }));
    ASSERT_TRUE(WaitForIdleStepsPastTheHoldOff());
    EXPECT_EQ(box.CountFrames(SimulatedBox::kStartSampling), 1);
    EXPECT_EQ(box.CountFrames(SimulatedBox::kStopSampling), 0);
}

TEST_F(DataCollectorTest, SingleShotRunsOnceAndSwitchesToHistory)
{
    SimulatedBox::Configuration configuration;
    configuration.bufferSize = 2000;
    box.SetConfiguration(configuration);
    PollTheBoxWhileIdle();
    OpenAndInitialise();
    box.ClearRecord();
    state.panel.displayMode = DisplayMode::kSingle;
    state.startPending = true;
    collector->RequestSampling(DisplayMode::kSingle, -1);
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    ASSERT_TRUE(WaitForSamples(2000));
    ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->GetStatus() == Idle; }));
    EXPECT_EQ(state.panel.displayMode.load(), DisplayMode::kHistory);
    EXPECT_EQ(owner.singleShots.load(), 1);
    EXPECT_EQ(box.LastStart().count, 2000);
    ASSERT_TRUE(WaitForIdleStepsPastTheHoldOff());
    EXPECT_EQ(box.CountFrames(SimulatedBox::kStartSampling), 1);
}

TEST_F(DataCollectorTest, OutOfSequenceAndShortFramesAreDropped)
{
    OpenAndInitialise();
    box.SetFault(0, SimulatedBox::Fault::Short);
    box.SetFault(3, SimulatedBox::Fault::OutOfSequence);
    StartRealtime();
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("==Illegal Sequence.=="); }));
    EXPECT_TRUE(log.Contains("frame too short"));
    // The run cannot complete: the next-block time-out (2 s) stops it.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStopSampling, 5s));
    EXPECT_TRUE(log.Contains("StartSampling reply timeout"));
    EXPECT_LT(state.sampleStore.GetHighWater(1), 1500u);
    collector->CancelSampling();
    box.ClearFaults();
}

// A channel 1 block lost or cut short on the way: the run must not complete
// with fill values in channel 1; it ends like a run whose channel 2 block was
// lost (next-block time-out, STOP, restart).
TEST_F(DataCollectorTest, LostOrCutChannelOneBlockEndsTheRunByTimeOut)
{
    settings.GetDispControl().HoldOff = 100;  // 1 s: the store stays put while checked
    OpenAndInitialise();
    for (SimulatedBox::Fault fault : {SimulatedBox::Fault::Drop, SimulatedBox::Fault::Cut}) {
        SCOPED_TRACE(fault == SimulatedBox::Fault::Drop ? "dropped" : "cut");
        box.ClearFaults();
        box.SetFault(2, fault);  // channel 1 of the second block pair
        box.ClearRecord();
        log.Clear();
        StartRealtime();
        ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStopSampling, 6s));
        EXPECT_TRUE(log.Contains("StartSampling reply timeout"));
        EXPECT_TRUE(log.Contains("==Illegal Sequence.== channel2"));
        GraphControl& store = state.sampleStore;
        const unsigned filled = std::min(store.GetHighWater(0), store.GetHighWater(1));
        EXPECT_LT(filled, 1500u);
        for (int ch = 0; ch < 2; ++ch) {
            unsigned fillValues = 0;
            for (unsigned i = 0; i < filled; ++i)
                fillValues += store.GetAt(ch, i) == 1.0e6;
            EXPECT_EQ(fillValues, 0u) << "channel " << ch + 1;
        }
        collector->CancelSampling();
        state.panel.displayMode = DisplayMode::kHistory;
        ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->IsIdle(); }, 5000));
    }
    box.ClearFaults();
}

// In HISTORY with nothing to poll the collector writes nothing: the box
// unplugged then must still close the port (and say so) at once, not at the
// next REALTIME.
TEST_F(DataCollectorTest, BoxUnpluggedWhileIdleClosesThePortWithoutAWrite)
{
    OpenAndInitialise();
    const int writes = log.Count("Serialport WriteData.");
    box.Vanish();
    ASSERT_TRUE(Toolkit::WaitFor(
        [&] { return log.Contains("Comm port closed:[\\\\.\\" + folder.path + "/COM3] line lost"); }, 3000));
    EXPECT_FALSE(collector->IsPortOpen());
    EXPECT_EQ(log.Count("Serialport WriteData."), writes);
    EXPECT_EQ(collector->GetStatus(), Idle);
}

// Mid-run the hang-up or the next write (the STOP) finds the box gone first:
// either closes the port, and nothing more is sent.
TEST_F(DataCollectorTest, VanishedBoxMidRunClosesThePortAndNothingMoreIsSent)
{
    OpenAndInitialise();
    box.SetFirstBlockDelay(1000ms);
    StartRealtime();
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    box.Vanish();
    collector->RequestSampling(DisplayMode::kRealtime, 0);  // its STOP would be the next write
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("] line lost, "); }));
    EXPECT_FALSE(collector->IsPortOpen());
    EXPECT_EQ(log.Count("] line lost, "), 1);
    const int writes = log.Count("Serialport WriteData.");
    const CollectorStatus frozen = collector->GetStatus();
    EXPECT_TRUE(frozen == WaitSampleReply || frozen == WaitStopReply) << frozen;
    // Absence, with no later event to wait for: a collector still stepping
    // would write its STOP within the restart guard's few steps.
    Toolkit::RunLoopFor(4 * AcquisitionStateMachine::kRestartGuardSteps * DataCollector::kStepMs);
    EXPECT_EQ(log.Count("Serialport WriteData."), writes);
    EXPECT_EQ(collector->GetStatus(), frozen);  // frozen until the port is reopened
}

// The port dialog closes the port and opens another line while a step is
// writing the START of a run (held there): the new line's frames meet a
// reply sequence reset for that line from its first frame on, not from the
// collector's next step, so a block at start 0 from the box on the new line
// does not pass for the first block of that run; and the START, meant for
// the line that was closed, goes out on neither line.
TEST_F(DataCollectorTest, AStepUnderWayAcrossAReopenTouchesNeitherTheNewLineNorItsFrames)
{
    OpenAndInitialise();
    ThreadHold hold;
    display.holdNextSent = &hold;
    StartRealtime();
    ASSERT_TRUE(hold.WaitUntilHeld(std::chrono::seconds(30)));
    collector->ClosePort();

    SimulatedBox other;
    ASSERT_TRUE(other.LinkAs(folder.path, "COM4"));
    ASSERT_TRUE(collector->OpenPort("\\\\.\\" + wxString::FromUTF8(folder.path) + "/COM4", 460800));
    const int received = display.framesReceived.load();
    // One sample per channel at start 0, then a stop acknowledge to wait for.
    other.SendRaw({0x06, 0xB9, 0x01, 0, 0, 0, 0x55, 0x06, 0xB9, 0x02, 0, 0, 0, 0x55, 0x01, 0xBA});
    const bool taken = Toolkit::WaitFor([&] { return display.framesReceived.load() >= received + 3; });
    hold.Release();
    ASSERT_TRUE(taken);
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 0u);
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 0u);

    // The held step ends, the next one takes the reset for the new line.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return collector->GetStatus() == Idle; }));
    EXPECT_EQ(box.CountFrames(SimulatedBox::kStartSampling), 0);
    // Absence, with no later event to wait for: a START written on the new
    // line reaches its box within milliseconds.
    EXPECT_FALSE(other.WaitForFrame(SimulatedBox::kStartSampling, 300ms).has_value());
}

TEST_F(DataCollectorTest, WithThePortClosedNoStepIsTakenAndClosingEndsTheThreads)
{
    StartRealtime();
    // Absence, with no later event to wait for: a collector stepping without
    // the port would leave Idle at its first step.
    Toolkit::RunLoopFor(5 * DataCollector::kStepMs);
    EXPECT_EQ(collector->GetStatus(), Idle);
    EXPECT_TRUE(box.Frames().empty());
    // The port opens: the waiting collector takes its steps again. Opening
    // resets the machine for the new line, which drops the request made
    // before; one made now starts a run.
    ASSERT_TRUE(Open());
    StartRealtime();
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 3s));
    ASSERT_TRUE(collector->IsAlive());
    world.closing.Set(true);
    EXPECT_TRUE(Toolkit::WaitFor([&] { return !collector->IsAlive(); }));
}
