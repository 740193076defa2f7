/*
 * Checks that FrameAssembler cuts a byte stream into length-prefixed frames however the stream is
 * chunked. A complete frame is held until Take, and a partial frame is discarded only after 100 ms
 * with no bytes. Frames keep their length byte, so each frame is one byte longer than its stated
 * length.
 */
#include "device/FrameAssembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Clock = FrameAssembler::Clock;
using std::chrono::milliseconds;

// Feeds the stream chunk by chunk, advancing by what Feed reports it consumed. Feed stops at the
// end of a frame, so the rest of a chunk is fed again after that frame is copied and taken.
std::vector<std::vector<int>> FeedAll(FrameAssembler& assembler, const std::vector<std::uint8_t>& bytes,
                                      std::size_t chunk, Clock::time_point now = Clock::now())
{
    std::vector<std::vector<int>> frames;
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::size_t n = std::min(chunk, bytes.size() - used);
        used += assembler.Feed(bytes.data() + used, n, now);
        if (assembler.HasFrame()) {
            frames.emplace_back(assembler.Frame(), assembler.Frame() + assembler.FrameLength());
            assembler.Take();
        }
    }
    return frames;
}
}  // namespace

TEST(FrameAssembler, CutsFramesWhateverTheChunking)
{
    // Frames of length 0, 1 and 3, then one of length 255, the largest a single byte can state.
    std::vector<std::uint8_t> stream = {0x00, 0x01, 0x32, 0x03, 0xB9, 0x01, 0x02};
    std::vector<std::uint8_t> big(256);
    big[0] = 255;
    for (int i = 1; i < 256; ++i)
        big[i] = static_cast<std::uint8_t>(i);
    stream.insert(stream.end(), big.begin(), big.end());

    for (std::size_t chunk : {1u, 2u, 7u, 4096u}) {
        FrameAssembler assembler;
        const auto frames = FeedAll(assembler, stream, chunk);
        ASSERT_EQ(frames.size(), 4u) << "chunk " << chunk;
        EXPECT_EQ(frames[0], std::vector<int>({0x00}));  // length 0 is complete at once
        EXPECT_EQ(frames[1], std::vector<int>({0x01, 0x32}));
        EXPECT_EQ(frames[2], std::vector<int>({0x03, 0xB9, 0x01, 0x02}));
        EXPECT_EQ(frames[3].size(), 256u);  // the largest frame fits
        EXPECT_EQ(frames[3][255], 255);
        EXPECT_FALSE(assembler.HasPartial());
    }
}

TEST(FrameAssembler, CompletedFrameWaitsUntilTaken)
{
    FrameAssembler assembler;
    const std::uint8_t bytes[] = {0x01, 0x32, 0x01, 0x33};
    // Feed stops after the first frame's two bytes and accepts nothing while that frame waits to
    // be taken.
    EXPECT_EQ(assembler.Feed(bytes, 4, Clock::now()), 2u);
    EXPECT_EQ(assembler.Feed(bytes + 2, 2, Clock::now()), 0u);
    assembler.Take();
    EXPECT_EQ(assembler.Feed(bytes + 2, 2, Clock::now()), 2u);
    EXPECT_EQ(assembler.Frame()[1], 0x33);
}

TEST(FrameAssembler, PartialFrameDroppedOnlyAfterSilence)
{
    FrameAssembler assembler;
    const Clock::time_point t0 = Clock::now();
    const std::uint8_t head[] = {0x05, 0xB9, 0x01};
    assembler.Feed(head, 3, t0);
    // 99 ms of silence keeps the partial frame; 100 ms drops it.
    EXPECT_FALSE(assembler.DropIfStale(t0 + milliseconds(99)));
    EXPECT_TRUE(assembler.HasPartial());
    EXPECT_TRUE(assembler.DropIfStale(t0 + milliseconds(100)));
    EXPECT_FALSE(assembler.HasPartial());

    // The next bytes start a fresh frame instead of completing the lost one.
    const std::uint8_t next[] = {0x01, 0xBA};
    assembler.Feed(next, 2, t0 + milliseconds(150));
    ASSERT_TRUE(assembler.HasFrame());
    EXPECT_EQ(assembler.FrameLength(), 2u);
    EXPECT_EQ(assembler.Frame()[1], 0xBA);
}
