// The sample store: capacity, high-water counts, sequential reads, the test
// pattern, scaling and the START reset.
#include "settings/CommonVariables.h"
#include "store/GraphControl.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Tests for GraphControl, a store with two channels of kCapacity samples each. Each channel keeps
// a high-water count that SetAt, SetRange and Append raise and never lower. ReadNext reads on from
// the position SetReadPos sets and stops at that count. Clear with fill rewrites the slots and
// zeroes the count, while ResetHighWater zeroes the counts but leaves the slots as they are. The
// later tests pair ResetHighWater with Clear in that order and check that Clear still reaches
// every slot written before.
constexpr unsigned kCapacity = 1048576;

TEST(SampleStore, StartsWithTheCosineTestPattern) {
    GraphControl store;
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(store.GetHighWater(ch), 100000u);
        EXPECT_DOUBLE_EQ(store.GetAt(ch, 0), 0.5);
        // Slots from the count up hold 1.0e6, the same value a filled Clear leaves in the test
        // below.
        EXPECT_EQ(store.GetAt(ch, 100000), 1.0e6);
        EXPECT_EQ(store.GetAt(ch, kCapacity - 1), 1.0e6);
    }
    EXPECT_NEAR(store.GetAt(0, 25), 0.0, 1e-12);
    EXPECT_NEAR(store.GetAt(0, 50), -0.5, 1e-12);   // 100 samples per cycle
    // 125 samples make 1.5 cycles here, so channel 1 has about 83.3 samples per cycle against
    // channel 0's 100.
    EXPECT_NEAR(store.GetAt(1, 125), 0.5 * std::cos(2 * M_PI * 1.5), 1e-9);  // 12 kHz
    EXPECT_EQ(store.GetPeriod().Code(), 0x16);
    EXPECT_FALSE(store.GetStartTime().IsValid());
    EXPECT_EQ(GraphControl::GetCapacity(), kCapacity);
}

TEST(SampleStore, SetAtRaisesTheHighWaterCountOnly) {
    GraphControl store;
    // Clearing with fill zeroes the count, so writing slot 5 lifts it to 6 and leaves slots 0 to 4
    // at the fill value.
    store.Clear(0, true);
    EXPECT_TRUE(store.SetAt(0, 5, 0.25));
    EXPECT_EQ(store.GetHighWater(0), 6u);
    store.SetReadPos(0, 0);
    double v = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.ReadNext(0, &v));
        EXPECT_EQ(v, 1.0e6);
    }
    ASSERT_TRUE(store.ReadNext(0, &v));
    EXPECT_EQ(v, 0.25);
    EXPECT_FALSE(store.ReadNext(0, &v));
    EXPECT_TRUE(store.SetAt(0, 2, 1.0));
    EXPECT_EQ(store.GetHighWater(0), 6u);  // never lowered
}

TEST(SampleStore, CapacityEdges) {
    GraphControl store;
    EXPECT_TRUE(store.SetAt(1, kCapacity - 1, 3.0));
    EXPECT_EQ(store.GetHighWater(1), kCapacity);
    EXPECT_FALSE(store.SetAt(1, kCapacity, 4.0));
    // A read past the last slot gives 0.0 rather than failing.
    EXPECT_EQ(store.GetAt(1, kCapacity), 0.0);
    // Append returns the count, which stays at kCapacity when the channel is full.
    EXPECT_EQ(store.Append(1, 9.0), kCapacity);  // full: nothing stored
    EXPECT_EQ(store.GetAt(1, kCapacity - 1), 3.0);
}

TEST(SampleStore, ClearWithoutFillKeepsValuesButEndsReads) {
    GraphControl store;
    store.Clear(0, false);
    EXPECT_DOUBLE_EQ(store.GetAt(0, 0), 0.5);
    // With the count at zero there is nothing to read, so a null destination is never written.
    EXPECT_FALSE(store.ReadNext(0, nullptr));
    EXPECT_EQ(store.SetReadPos(0, 0), 0u);
    // A position past the count leaves the old position in place, and the call returns that old
    // position.
    EXPECT_EQ(store.SetReadPos(0, 1), 0u);  // beyond the count: ignored
}

TEST(SampleStore, ReadPositionRules) {
    GraphControl store;
    EXPECT_EQ(store.SetReadPos(0, 100000), 100000u);
    EXPECT_FALSE(store.ReadNext(0, nullptr));
    // 100001 is one past the count, so the position stays at 100000.
    EXPECT_EQ(store.SetReadPos(0, 100001), 100000u);
    EXPECT_EQ(store.SetReadPos(0, 10), 10u);
    double v = 0;
    ASSERT_TRUE(store.ReadNext(0, &v));  // reads on from the position set
    EXPECT_EQ(v, store.GetAt(0, 10));
    EXPECT_EQ(store.GetChannel(0)->GetReadPos(), 11u);
}

TEST(SampleStore, DeviceRunReadsBackInOrderAcrossBlocks) {
    GraphControl store;
    store.Clear(0, true);
    // Three whole blocks and 17 more, so the reads cross three block boundaries and end inside a
    // partial block.
    const unsigned n = 3 * ChannelControl::kBlockSize + 17;
    for (unsigned i = 0; i < n; ++i) store.SetAt(0, i, i * 0.5);
    EXPECT_EQ(store.GetHighWater(0), n);
    store.SetReadPos(0, 0);
    double v = 0;
    for (unsigned i = 0; i < n; ++i) {
        ASSERT_TRUE(store.ReadNext(0, &v));
        ASSERT_EQ(v, i * 0.5);
    }
    EXPECT_FALSE(store.ReadNext(0, &v));
}

TEST(SampleStore, StartResetsHighWaterCountsSoOldDataCannotCompleteARun) {
    GraphControl store;
    store.ResetHighWater();
    EXPECT_EQ(store.GetHighWater(0), 0u);
    EXPECT_EQ(store.GetHighWater(1), 0u);
    EXPECT_DOUBLE_EQ(store.GetAt(0, 0), 0.5);  // slots untouched
}

TEST(SampleStore, ScalingComesFromTheRangeElement) {
    CommonVariables settings;
    RangeControlElement& element = settings.rangeControl[1].Elements[3];
    element.Polarity = 1;
    element.SignedData = 0;
    element.AttnRatio1 = 10;
    element.AttnRatio2 = 1;
    element.AttnRatio3 = 1;
    element.AmpGain1 = 2;
    element.AmpGain2 = 1;
    element.AmpGain3 = 1;
    settings.rangeControl[1].Vref = 2.5;
    settings.SetRangePosition(1, 3);
    GraphControl store;
    store.GetChannel(1)->UpdateScaling(settings);
    // Polarity 1 gives sign -1, and SignedData 0 marks the data as unsigned.
    EXPECT_EQ(store.GetSign(1), -1.0);
    EXPECT_TRUE(store.IsUnsigned(1));
    // 12.5 is Vref 2.5 times the attenuation of 10, divided by the gain of 2.
    EXPECT_DOUBLE_EQ(store.GetFullScale(1), 12.5);
    EXPECT_EQ(store.GetRangeLabel(1), settings.GetRangeParam(1, 3).Label);
}

TEST(SampleStore, ReaderSeesOnlyPublishedValues) {
    // Writer and reader on two threads: every value below the count a
    // reader sees must already be stored (checked under ThreadSanitizer).
    GraphControl store;
    store.Clear(0, true);
    const unsigned n = 200000;
    ThreadEnd::Thread writer(std::chrono::seconds(30), "the writer", [&] {
        for (unsigned i = 0; i < n; ++i) store.SetAt(0, i, static_cast<double>(i));
    });
    unsigned seen = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen < n) {
        // The deadline makes a stalled writer fail the test with the count reached, instead of
        // hanging it.
        ASSERT_TRUE(std::chrono::steady_clock::now() < giveUp) << "the count stopped at " << seen;
        // The count is read before the values below it, so each value checked must already have
        // been stored when that count was published.
        const unsigned count = store.GetHighWater(0);
        for (; seen < count; ++seen) ASSERT_EQ(store.GetAt(0, seen), static_cast<double>(seen));
    }
    writer.Join();
}

TEST(SampleStore, SetRangeStoresABlockAndRaisesTheCountOnce) {
    GraphControl store;
    store.Clear(0, true);
    // Across a 4096-slot block boundary, and cut at the capacity.
    std::vector<double> values(300);
    for (unsigned i = 0; i < values.size(); ++i) values[i] = i * 0.25;
    // Of the 300 values, 100 land at the end of one block and 200 at the start of the next.
    const unsigned start = ChannelControl::kBlockSize - 100;
    EXPECT_EQ(store.SetRange(0, start, values.data(), 300), 300u);
    EXPECT_EQ(store.GetHighWater(0), start + 300);
    for (unsigned i = 0; i < 300; ++i) ASSERT_EQ(store.GetAt(0, start + i), i * 0.25) << i;
    EXPECT_EQ(store.GetAt(0, start - 1), ChannelControl::kFillValue);
    EXPECT_EQ(store.SetRange(0, 0, values.data(), 10), 10u);
    EXPECT_EQ(store.GetHighWater(0), start + 300);  // never lowered
    // Only 4 slots remain before the capacity, so only values[0..3] are stored, and the last of
    // them is 3 × 0.25 = 0.75.
    EXPECT_EQ(store.SetRange(0, kCapacity - 4, values.data(), 10), 4u);
    EXPECT_EQ(store.GetHighWater(0), kCapacity);
    EXPECT_EQ(store.GetAt(0, kCapacity - 1), 0.75);
    // Starting at the capacity stores nothing and returns 0.
    EXPECT_EQ(store.SetRange(0, kCapacity, values.data(), 10), 0u);
}

TEST(SampleStore, ClearingLeavesEverySlotThatNoSampleOfTheRunWroteAtTheFillValue) {
    // Runs as the handler makes them: START resets the counts without
    // touching the slots, the first block of a run clears with fill. Each
    // run writes slots [from, to) of both channels.
    struct Run {
        unsigned from;
        unsigned to;
    };
    // The runs shrink after a long one, sit apart in the middle, write nothing, end at the
    // capacity and write a single slot. Each later Clear must wipe the slots an earlier run wrote,
    // even after the count has been reset.
    const Run runs[] = {{0, 60000}, {0, 500}, {0, 5000}, {70000, 70010}, {0, 0},
                        {kCapacity - 10, kCapacity}, {0, 1}};
    GraphControl store;  // the test pattern: 100,000 slots written
    std::vector<double> block(250, 0.125);
    for (const Run& run : runs) {
        store.ResetHighWater();
        store.Clear(0, true);
        store.Clear(1, true);
        for (int ch = 0; ch < 2; ++ch) {
            // Writes go in chunks of at most 250. A run such as 70000..70010 takes a single chunk
            // of 10.
            for (unsigned i = run.from; i < run.to; i += 250)
                store.SetRange(ch, i, block.data(), std::min(250u, run.to - i));
        }
        for (int ch = 0; ch < 2; ++ch) {
            for (unsigned i = 0; i < kCapacity; ++i) {
                const bool written = i >= run.from && i < run.to;
                // A slot outside the current run must hold the fill value, even when an earlier
                // run or the starting test pattern wrote it.
                ASSERT_EQ(store.GetAt(ch, i), written ? 0.125 : ChannelControl::kFillValue)
                    << "channel " << ch << " slot " << i << " run " << run.from << ".." << run.to;
            }
        }
    }
    // Appended and single samples count as written too.
    store.Clear(0, true);
    store.Append(0, 2.0);
    store.SetAt(0, 900000, 3.0);
    // After this reset the count is 0, yet the Clear that follows must still reach slot 900000.
    store.ResetHighWater();
    store.Clear(0, true);
    EXPECT_EQ(store.GetAt(0, 0), ChannelControl::kFillValue);
    EXPECT_EQ(store.GetAt(0, 900000), ChannelControl::kFillValue);
}

}  // namespace
