// Whole settings records assigned onto the live object while acquisition and
// drawing run against the simulated box: the collector switches ranges the PC
// sets, polls the settings of the channel the box sets, re-initialises and
// starts runs, the handler stores replies and scales samples, the drawing
// thread composes screens with the trace colours. Under ThreadSanitizer
// (./test.sh) any read of a record that is not under the settings' lock shows.
#include "device/DataCollector.h"
#include "display/DrawTarget.h"
#include "display/GraphWriter.h"
#include "display/RasterImage.h"
#include "display/ScreenComposer.h"

#include "TestCollectorOwner.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

// Draw requests of the engine go to the drawing thread, as the main window's do.
class DrawingOwner : public TestCollectorOwner {
public:
    DrawingOwner(ScopeState& state, GraphWriter& writer) : TestCollectorOwner(state), writer(writer) {}
    void RequestDraw(bool partial, int startX, int length) override
    {
        TestCollectorOwner::RequestDraw(partial, startX, length);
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

TEST(LiveSettings, WholeRecordsAssignedWhileAcquisitionAndDrawingRun)
{
    ToolkitScope toolkit;
    ScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.path, "COM3"));
    SimulatedBox::Settings boxSettings;
    boxSettings.range2 = 3;
    box.SetSettings(boxSettings);

    EngineWorld world;
    MixControlTypes(world.settings);
    CommonVariables first;
    MixControlTypes(first);
    CommonVariables second;
    Vary(second);

    ComposingTarget target(world);
    GraphWriter writer(world.state, world.settings, world.closing);
    writer.SetTarget(&target);
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    DrawingOwner owner(world.state, writer);
    auto collector = std::make_unique<DataCollector>(world.settings, world.state, world.closing);
    collector->SetOwner(&owner);
    ASSERT_TRUE(collector->OpenPort("\\\\.\\" + wxString::FromUTF8(folder.path) + "/COM3", 460800));

    // Free run: the settings are polled between runs.
    world.state.panel.triggerMode = 0;
    const auto startRuns = [&] {
        collector->Reset(true);  // the configuration reply brings Vref in
        world.state.panel.displayMode = DisplayMode::kRealtime;
        collector->RequestSampling(0);
    };
    startRuns();

    // Bounded: until every kind of read has overlapped the assignments a few
    // times, or the time is up (then the counts below say what was missing).
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int assignments = 0;
    const auto enough = [&] {
        return box.CountFrames(SimulatedBox::kGetConfiguration) >= 3 &&
               box.CountFrames(SimulatedBox::kGetSettings) >= 3 &&
               box.CountFrames(SimulatedBox::kRangeSwitch) >= 3 &&
               box.CountFrames(SimulatedBox::kStartSampling) >= 3 && owner.settingsApplied.load() >= 3 &&
               target.drawings.load() >= 3 && assignments >= 300;
    };
    while (!enough() && std::chrono::steady_clock::now() < deadline) {
        {
            const auto guard = world.settings.LockExclusive();
            world.settings.Assign(assignments % 2 == 0 ? second : first);
        }
        ++assignments;
        writer.PostRequest(false, 0, 0);
        // Now and then a range change before the next start, and a new
        // initialisation (each waits its turn: a switch pauses 400 ms).
        if (assignments % 200 == 0)
            collector->SetRangeSwitchNeeded();
        if (assignments % 1500 == 0)
            startRuns();
        std::this_thread::sleep_for(1ms);
    }

    collector->CancelSampling();
    collector.reset();
    writer.RequestStop();
    writer.Wait();

    EXPECT_GE(box.CountFrames(SimulatedBox::kGetConfiguration), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kGetSettings), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kRangeSwitch), 3);
    EXPECT_GE(box.CountFrames(SimulatedBox::kStartSampling), 3);
    EXPECT_GE(owner.settingsApplied.load(), 3);
    EXPECT_GE(target.drawings.load(), 3);
    EXPECT_GE(assignments, 300);
}

}  // namespace
