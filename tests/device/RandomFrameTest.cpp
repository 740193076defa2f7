// Random frames of every code, length and content through the frame reader and
// the reply handler: nothing may crash, hang or write outside the store (run
// under AddressSanitizer/UBSan by ./test.sh).
#include "TestCollectorOwner.h"
#include "device/DataWatcher.h"
#include "device/FrameAssembler.h"
#include "device/ReplyFlags.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(RandomFrames, HundredThousandFramesThroughReaderAndHandler)
{
    ToolkitScope toolkit;
    EngineWorld world;
    world.state.panel.displayMode = DisplayMode::kRealtime;
    ReplyFlags flags;
    DataWatcher watcher(flags, world.settings, world.state);
    FrameAssembler assembler;

    std::mt19937 random(20081110);
    auto next = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    const std::uint8_t codes[] = {0xB2, 0xB3, 0xB9, 0xBA, 0x00, 0x32, 0xFF};

    int completed = 0;
    FrameAssembler::Clock::time_point now{};
    for (int i = 0; i < 100000; ++i) {
        if (i % 1000 == 0) {
            // Arm a run now and then, with counts up to the 24-bit limit.
            DataWatcher::Sequence sequence = watcher.GetSequence();
            sequence.requestedCount = next(1 << 24);
            sequence.expectedStart = DataWatcher::kArmed;
            sequence.stopReq = next(4) == 0;
            if (i % 5000 == 0)
                sequence.expectedStart = next(1 << 24);  // resume anywhere, even past the store
            watcher.SetSequence(sequence);
        }

        std::vector<std::uint8_t> frame(1 + next(256));
        frame[0] = static_cast<std::uint8_t>(next(5) == 0 ? next(256) : frame.size() - 1);
        for (std::size_t k = 1; k < frame.size(); ++k)
            frame[k] = static_cast<std::uint8_t>(random());
        if (frame.size() > 1)
            frame[1] = codes[next(7)];
        if (frame.size() > 2 && frame[1] == 0xB9)
            frame[2] = static_cast<std::uint8_t>(next(4));

        // Feed in random chunks; now and then a silence ends a partial frame.
        std::size_t used = 0;
        while (used < frame.size()) {
            const std::size_t chunk = 1 + static_cast<std::size_t>(next(64));
            used += assembler.Feed(frame.data() + used, std::min(chunk, frame.size() - used), now);
            if (assembler.HasFrame()) {
                std::uint8_t copy[256];
                const unsigned length = assembler.FrameLength();
                std::copy(assembler.Frame(), assembler.Frame() + length, copy);
                assembler.Take();
                if (copy[0] > 0)
                    watcher.DoCommand(copy, length);
                ++completed;
            }
        }
        now += std::chrono::milliseconds(next(20) == 0 ? 200 : 1);
        assembler.DropIfStale(now);
    }
    EXPECT_GT(completed, 50000);
    EXPECT_LE(world.state.sampleStore.GetHighWater(0), GraphControl::GetCapacity());
    EXPECT_LE(world.state.sampleStore.GetHighWater(1), GraphControl::GetCapacity());
}
