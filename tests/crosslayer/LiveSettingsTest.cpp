// The configuration editor's apply and the display dialog's write-back copy
// onto the live object while acquisition and drawing run against the
// simulated box: the collector switches ranges the PC sets, polls the
// settings of the channel the box sets, re-initialises and starts runs, the
// handler stores replies and scales samples, the drawing thread composes
// screens with the trace colours. Under ThreadSanitizer (./test.sh) any read
// of a record that is not under the settings' lock shows, and so does an
// apply that copies without it. And the writes of the handler and of the GUI
// that must not meet half way wait for each other.
#include "config/LiveApply.h"
#include "device/DataCollector.h"
#include "device/DataWatcher.h"
#include "device/ReplyFlags.h"
#include "display/DrawTarget.h"
#include "display/GraphWriter.h"
#include "display/RasterImage.h"
#include "display/ScreenComposer.h"

#include "device/TestCollectorOwner.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/ThreadEnd.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kCanvasWidth = 400;
constexpr int kCanvasHeight = 300;

// The scope's part on the drawing thread: composes each drawing off-screen.
class ComposingTarget : public DrawTarget {
public:
    ComposingTarget(EngineWorld& world) : world(world), composer(world.state.sampleStore, &world.closing) {}
    void DrawOnCanvas(const DrawRequest& request) override
    {
        composer.Compose(screen, kCanvasWidth, kCanvasHeight, request, world.settings, MakeRgb(200, 200, 200));
        drawings++;
    }

    EngineWorld& world;
    ScreenComposer composer;
    RasterImage screen;
    std::atomic<int> drawings{0};
};

// Draw requests of the engine go to the drawing thread, as the scope's do.
class DrawingDisplay : public RecordingDisplay {
public:
    explicit DrawingDisplay(GraphWriter& writer) : writer(writer) {}
    void RequestDraw(bool partial, int startX, int length) override
    {
        RecordingDisplay::RequestDraw(partial, startX, length);
        writer.PostRequest(partial, startX, length);
    }
    GraphWriter& writer;
};

// Channel 1's range set from the PC, channel 2's read from the box: both the
// range switch and the settings poll read the range records.
void MixControlTypes(CommonVariables& settings)
{
    settings.GetRangeControl(0).ControlType = kControlFromPc;
    settings.GetRangeControl(1).ControlType = kControlFromDevice;
    settings.GetInputSwitchControl(0).ControlType = kControlFromPc;
    settings.GetInputSwitchControl(1).ControlType = kControlFromDevice;
    settings.GetDispControl().HoldOff = 2;
}

// A second record that differs in everything the workers read.
void Vary(CommonVariables& settings)
{
    MixControlTypes(settings);
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        RangeControl& range = settings.GetRangeControl(c);
        range.NumPosition = 12;
        range.RangeType = 2;
        range.Vref = 3.3;
        for (RangeControlElement& element : range.Elements) {
            element.ControlByte ^= 0x5A;
            element.Polarity = !element.Polarity;
            element.SignedData = !element.SignedData;
            element.AmpGain2 = 2.0;
            element.AttnRatio3 = 4.0;
        }
    }
    for (int i = 0; i < CommonVariables::kColourCount; ++i)
        settings.Colours[i] = wxColour(10 * i, 255 - 10 * i, 7 * i);
}

// What the box reports as its buffer: no preset's size, so a lost one shows;
// short runs, so that runs and re-initialisations come often.
constexpr int kBoxBufferSize = 1500;

// Checks, as the GUI thread can between two applies (no handler write half
// way): the box's buffer size survived the apply, and each channel's range
// position and microvolts per division belong together.
void ExpectConsistent(const CommonVariables& live, int pass)
{
    const auto guard = live.LockExclusive();
    const DeviceConf& box = live.GetDeviceConf();
    if (box.Reported.load()) {
        EXPECT_EQ(box.BufferSize.load(), kBoxBufferSize) << "pass " << pass;
        EXPECT_EQ(live.GetDispControl().HighBuffSize.load(), kBoxBufferSize) << "pass " << pass;
        EXPECT_EQ(live.GetDispControl().HighSingleSize.load(), kBoxBufferSize) << "pass " << pass;
    }
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        EXPECT_EQ(live.MicroVoltsPerDiv[c].load(), live.GetRangeParam(c, live.RangePosition[c].load()).MicroVolts)
            << "channel " << c + 1 << ", pass " << pass;
    }
}

TEST(LiveSettings, EditorAndDisplayAppliesWhileAcquisitionAndDrawingRun)
{
    ToolkitScope toolkit;
    ScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.path, "COM3"));
    SimulatedBox::Settings boxSettings;
    boxSettings.range2 = 3;
    box.SetSettings(boxSettings);
    SimulatedBox::Configuration boxConfiguration;
    boxConfiguration.bufferSize = kBoxBufferSize;
    box.SetConfiguration(boxConfiguration);

    EngineWorld world;
    CommonVariables& live = world.settings;
    MixControlTypes(live);
    // The editor's working copies: one as the live object starts, one that
    // differs in everything the workers read.
    CommonVariables first;
    MixControlTypes(first);
    CommonVariables second;
    Vary(second);

    ComposingTarget target(world);
    GraphWriter writer(world.state, live, world.closing);
    writer.SetTarget(&target);
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    DrawingDisplay display(writer);
    TestCollectorOwner& owner = world.owner;
    auto collector = std::make_unique<DataCollector>(live, world.state, display, world.closing);
    collector->SetOwner(&owner);
    ASSERT_TRUE(collector->OpenPort("\\\\.\\" + wxString::FromUTF8(folder.path) + "/COM3", 460800));

    // Free run: the settings are polled between runs.
    world.state.panel.triggerMode = 0;
    int startsAtInit = 0;
    const auto startRuns = [&] {
        {
            // As in a new run: the next configuration reply is the box's first.
            const auto guard = live.LockExclusive();
            live.GetDeviceConf().Reported = false;
        }
        startsAtInit = box.CountFrames(SimulatedBox::kStartSampling);
        collector->Reset(true);  // the configuration reply brings Vref and the buffer size in
        world.state.panel.displayMode = DisplayMode::kRealtime;
        collector->RequestSampling(DisplayMode::kRealtime, 0);
    };
    startRuns();

    // Bounded: until every kind of read has overlapped the applies a few
    // times, or the time is up (then the counts below say what was missing).
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int applies = 0;
    const auto enough = [&] {
        return box.CountFrames(SimulatedBox::kGetConfiguration) >= 3 &&
               box.CountFrames(SimulatedBox::kGetSettings) >= 3 &&
               box.CountFrames(SimulatedBox::kRangeSwitch) >= 3 &&
               box.CountFrames(SimulatedBox::kStartSampling) >= 3 && owner.settingsApplied.load() >= 3 &&
               target.drawings.load() >= 3 && applies >= 300;
    };
    while (!enough() && std::chrono::steady_clock::now() < deadline) {
        const CommonVariables& working = applies % 2 == 0 ? second : first;
        if (applies % 25 == 24) {
            // Now and then a whole copy, colours included, as Assign makes it.
            const auto guard = live.LockExclusive();
            live.Assign(working);
        } else {
            LiveApply::CopyEdited(live, working);
        }
        LiveApply::LineUpChannels(live);
        ExpectConsistent(live, applies);
        LiveApply::CopyDisplay(live, working.GetDispControl());
        ExpectConsistent(live, applies);
        ++applies;

        // Every tenth pass waits for the drawing it asks for, so that the
        // drawing runs between applies however busy the machine (the bound
        // only keeps a stuck drawing thread from hanging the test).
        const int drawn = target.drawings.load();
        writer.PostRequest(false, 0, 0);
        const auto drawDeadline = std::chrono::steady_clock::now() + 10s;
        while (applies % 10 == 0 && target.drawings.load() == drawn &&
               std::chrono::steady_clock::now() < drawDeadline)
            std::this_thread::yield();
        std::this_thread::yield();

        // A range change before each next start, and a new initialisation
        // once two runs have started since the last.
        if (!collector->IsRangeSwitchNeeded())
            collector->SetRangeSwitchNeeded();
        if (box.CountFrames(SimulatedBox::kStartSampling) >= startsAtInit + 2)
            startRuns();
    }

    collector->CancelSampling();
    collector.reset();
    writer.RequestStop();
    ThreadEnd::Join(writer, 10s, "the drawing thread's end");

    EXPECT_GE(box.CountFrames(SimulatedBox::kGetConfiguration), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kGetSettings), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kRangeSwitch), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kStartSampling), 3);
    EXPECT_GE(owner.settingsApplied.load(), 3);
    EXPECT_GE(target.drawings.load(), 3);
    EXPECT_GE(applies, 300);
}

// A write of one side that must not meet the other side half way, done while
// a test holds the settings' lock as the other side would.
struct HalfWayCase {
    const char* name;
    bool holdExclusive;  // as an apply; else shared, as the settings reply
    std::function<void(CommonVariables&)> prepare;
    std::function<void(CommonVariables&, DataWatcher&)> write;
    std::function<bool(const CommonVariables&)> written;
};
void PrintTo(const HalfWayCase& c, std::ostream* out) { *out << c.name; }

class HalfWayTest : public ::testing::TestWithParam<HalfWayCase> {};

TEST_P(HalfWayTest, WaitsWhileTheOtherSideHoldsTheLock)
{
    const HalfWayCase& c = GetParam();
    ToolkitScope toolkit;
    EngineWorld world;
    CommonVariables& live = world.settings;
    ReplyFlags flags;
    DataWatcher watcher(flags, live, world.state);
    c.prepare(live);
    ASSERT_FALSE(c.written(live));

    std::atomic<bool> finished{false};
    std::optional<ThreadEnd::Thread> other;
    {
        CommonVariables::SharedLock shared;
        CommonVariables::ExclusiveLock exclusive;
        if (c.holdExclusive)
            exclusive = live.LockExclusive();
        else
            shared = live.LockShared();
        other.emplace(10s, "the write", [&] {
            c.write(live, watcher);
            finished = true;
        });
        // Asserts an absence, so the wait is bounded: nothing of the write
        // may show while the lock is held.
        const auto until = std::chrono::steady_clock::now() + 300ms;
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < until) {
            seen = finished.load() || c.written(live);
            std::this_thread::yield();
        }
        EXPECT_FALSE(seen) << c.name;
    }
    other->Join();
    EXPECT_TRUE(c.written(live)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    LiveSettings, HalfWayTest,
    ::testing::Values(
        // The configuration reply's buffer size and Reported: an apply
        // between the two would copy the editor's size over the box's and
        // not put it back.
        HalfWayCase{"ConfigurationReplyAgainstAnApply", true, [](CommonVariables&) {},
                    [](CommonVariables&, DataWatcher& watcher) { watcher.SetConfiguration(2, 8, 2500, 30, 20, 1234); },
                    [](const CommonVariables& live) {
                        return live.GetDispControl().HighBuffSize.load() == 1234 ||
                               live.GetDeviceConf().BufferSize.load() == 1234 ||
                               live.GetDeviceConf().Reported.load();
                    }},
        // The editor's line-up of a range position with its microvolts per
        // division, against the settings reply writing the same pair.
        HalfWayCase{"LineUpAgainstTheSettingsReply", false,
                    [](CommonVariables& live) {
                        live.GetRangeControl(0).ControlType = kControlFromDevice;
                        live.GetRangeControl(0).NumPosition = 5;
                        live.SetRangePosition(0, 9);
                    },
                    [](CommonVariables& live, DataWatcher&) { LiveApply::LineUpChannels(live); },
                    [](const CommonVariables& live) { return live.RangePosition[0].load() != 9; }}),
    [](const ::testing::TestParamInfo<HalfWayCase>& info) { return std::string(info.param.name); });

}  // namespace
