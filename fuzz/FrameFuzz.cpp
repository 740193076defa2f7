// libFuzzer target: arbitrary bytes through the frame reader and the reply
// handler, with the sequence state taken from the input's first bytes.
#include "app/QuorvelApp.h"
#include "device/CollectorOwner.h"
#include "device/DataWatcher.h"
#include "device/FrameAssembler.h"
#include "device/ReplyFlags.h"
#include "display/GraphControl.h"
#include "panel/PanelState.h"
#include "settings/CommonVariables.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
class FuzzOwner : public CollectorOwner {
public:
    int GetDisplayMode() const override { return mode; }
    void SetDisplayMode(int newMode) override { mode = newMode; }
    bool IsStartPending() const override { return false; }
    void SetStartPending(bool) override {}
    const PanelState& GetPanelState() const override { return panel; }
    GraphControl& GetSampleStore() override { return store; }
    void RequestDraw(bool, int, int) override {}
    void OnSingleShotStarted(int) override {}
    void ApplyDeviceSettingsToControls(bool) override {}
    void OnFrameSent() override {}
    void OnFrameReceived() override {}

    int mode = DisplayMode::kRealtime;
    PanelState panel;
    GraphControl store;
};

struct Harness {
    Harness()
    {
        app = new QuorvelApp;
        wxApp::SetInstance(app);
        app->SetSettings(std::make_unique<CommonVariables>());
        watcher.SetOwner(&owner);
    }
    QuorvelApp* app;
    FuzzOwner owner;
    ReplyFlags flags;
    DataWatcher watcher{flags};
};

Harness& GetHarness()
{
    static Harness* harness = new Harness;
    return *harness;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    Harness& h = GetHarness();
    h.owner.mode = data[0] & 1 ? DisplayMode::kRealtime : DisplayMode::kHistory;
    h.watcher.requestedCount = (data[1] << 16) | (data[2] << 8) | data[3];
    h.watcher.expectedStart = ((data[4] << 16) | (data[5] << 8) | data[6]) - 2;
    h.watcher.inhibitRedraw = data[7] & 1;
    h.watcher.stopReq = data[7] & 2;
    data += 8;
    size -= 8;

    FrameAssembler assembler;
    FrameAssembler::Clock::time_point now{};
    std::size_t used = 0;
    while (used < size) {
        used += assembler.Feed(data + used, size - used, now);
        if (assembler.HasFrame()) {
            std::uint8_t frame[256];
            const unsigned length = assembler.FrameLength();
            for (unsigned i = 0; i < length; ++i)
                frame[i] = assembler.Frame()[i];
            assembler.Take();
            if (frame[0] > 0)
                h.watcher.DoCommand(frame, length);
        }
    }
    now += FrameAssembler::kSilenceLimit;
    assembler.DropIfStale(now);
    return 0;
}
