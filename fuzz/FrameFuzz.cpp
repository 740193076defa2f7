// libFuzzer target: arbitrary bytes through the frame reader and the reply
// handler, with the sequence state taken from the input's first bytes.
#include "device/DataWatcher.h"
#include "device/FrameAssembler.h"
#include "device/ReplyFlags.h"
#include "store/ScopeState.h"
#include "settings/CommonVariables.h"

#include <cstddef>
#include <cstdint>

namespace {
// What the reply handler is built with; no application object.
struct Harness {
    CommonVariables settings;
    ScopeState state;
    ReplyFlags flags;
    DataWatcher watcher{flags, settings, state};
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
    h.state.panel.displayMode = data[0] & 1 ? DisplayMode::kRealtime : DisplayMode::kHistory;
    h.watcher.SetSequence({(data[1] << 16) | (data[2] << 8) | data[3],
                           ((data[4] << 16) | (data[5] << 8) | data[6]) - 2, (data[7] & 1) != 0,
                           (data[7] & 2) != 0});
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
