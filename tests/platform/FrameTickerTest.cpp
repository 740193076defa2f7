// The display frames' tick on the main loop: it repeats until stopped, and a
// tick may stop or restart its own ticker without a tick too many or a tick
// left behind.
#include "platform/FrameTicker.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>

namespace {

class FrameTickerTest : public ::testing::Test {
protected:
    ToolkitScope toolkit{Toolkit::Mode::Gui};

    // A ticker that only counts, started after the one under test stopped:
    // a source still left for that one would be due no later than the
    // witness's, so it would have ticked by the time the witness has.
    struct Witness {
        explicit Witness(int milliseconds) { ticker.Start(milliseconds); }
        bool WaitForTicks(int count)
        {
            return Toolkit::WaitFor([&] { return ticks >= count; }, 2000);
        }
        int ticks = 0;
        FrameTicker ticker{[this] { ++ticks; }};
    };
};

TEST_F(FrameTickerTest, TicksRepeatUntilStopped)
{
    int ticks = 0;
    FrameTicker ticker([&] { ++ticks; });
    EXPECT_FALSE(ticker.IsRunning());
    ticker.Start(5);
    EXPECT_TRUE(ticker.IsRunning());
    ASSERT_TRUE(Toolkit::WaitFor([&] { return ticks >= 3; }, 2000));
    ticker.Stop();
    EXPECT_FALSE(ticker.IsRunning());
    const int stoppedAt = ticks;
    Witness witness(5);
    ASSERT_TRUE(witness.WaitForTicks(3));
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(FrameTickerTest, ATickThatStopsItsTickerIsTheLast)
{
    int ticks = 0;
    std::unique_ptr<FrameTicker> ticker;
    ticker = std::make_unique<FrameTicker>([&] {
        ++ticks;
        ticker->Stop();
    });
    ticker->Start(5);
    ASSERT_TRUE(Toolkit::WaitFor([&] { return ticks == 1; }, 2000));
    Witness witness(5);
    ASSERT_TRUE(witness.WaitForTicks(3));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(ticker->IsRunning());
}

// As the display tick does when news arrives just as it rests: stop, then
// start again within the same tick. The ticker must keep one source, so the
// ticks keep their pace rather than doubling.
TEST_F(FrameTickerTest, ATickThatRestartsItsTickerKeepsOnePace)
{
    int ticks = 0;
    std::unique_ptr<FrameTicker> ticker;
    ticker = std::make_unique<FrameTicker>([&] {
        ++ticks;
        ticker->Stop();
        ticker->Start(20);
    });
    ticker->Start(20);
    ASSERT_TRUE(Toolkit::WaitFor([&] { return ticks >= 1; }, 2000));
    EXPECT_TRUE(ticker->IsRunning());
    const int from = ticks;
    const auto start = std::chrono::steady_clock::now();
    // A plain ticker at the same pace beside it: a tick restarts the next
    // interval from itself, so it never runs ahead of the witness.
    Witness witness(20);
    ASSERT_TRUE(witness.WaitForTicks(10));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // One tick per 20 ms at most; two sources would give twice as many.
    EXPECT_GE(ticks - from, 2);
    EXPECT_LE(ticks - from, witness.ticks + 1);
    EXPECT_LE(ticks - from, elapsed / 20 + 1);
}

TEST_F(FrameTickerTest, ADestroyedTickerLeavesNoTickBehind)
{
    int ticks = 0;
    {
        FrameTicker ticker([&] { ++ticks; });
        ticker.Start(1);
        // Due, but not yet run: the main loop does not turn meanwhile. The
        // clock alone makes it due, so this sleep assumes no interleaving.
        wxMilliSleep(5);
    }
    Witness witness(1);
    ASSERT_TRUE(witness.WaitForTicks(3));
    EXPECT_EQ(ticks, 0);
}

}  // namespace
