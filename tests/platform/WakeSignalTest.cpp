// A worker's wait for news: news latches, a wait ends on news, on its
// deadline and at once on the program's closing flag.
#include "platform/ClosingFlag.h"
#include "platform/WakeSignal.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The two Notify calls latch as one piece of news. A deadline already reached still takes it, so
// the first WaitUntil returns true and the second finds none and returns false.
TEST(WakeSignal, NewsBeforeTheWaitEndsItAtOnceAndIsTakenOnce)
{
    ClosingFlag closing;
    WakeSignal signal(closing);
    signal.Notify();
    signal.Notify();
    EXPECT_TRUE(signal.WaitUntil(WakeSignal::Clock::now()));
    EXPECT_FALSE(signal.WaitUntil(WakeSignal::Clock::now()));
}

// The 50 ms timeout shows that Wait blocks while there is no news. A Notify from this thread must
// then end it within 5 s.
TEST(WakeSignal, NewsFromAnotherThreadEndsAWaitWithoutLimit)
{
    ClosingFlag closing;
    WakeSignal signal(closing);
    auto waiting = std::async(std::launch::async, [&] { signal.Wait(); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    signal.Notify();
    ThreadEnd::Within(waiting, 5s, "the wait");
}

// Both signals watch one flag, so a single Set(true) ends both waits, and the one with an
// hour-long deadline reports true. The flag stays set, so later waits on either signal return at
// once.
TEST(WakeSignal, ClosingEndsEveryWaitAndLaterOnesReturnAtOnce)
{
    ClosingFlag closing;
    WakeSignal first(closing);
    WakeSignal second(closing);
    auto waitingFirst = std::async(std::launch::async, [&] { first.Wait(); });
    auto waitingSecond =
        std::async(std::launch::async, [&] { return second.WaitUntil(WakeSignal::Clock::now() + 1h); });
    EXPECT_EQ(waitingFirst.wait_for(50ms), std::future_status::timeout);
    closing.Set(true);
    ThreadEnd::Within(waitingFirst, 5s, "the first wait");
    ThreadEnd::Within(waitingSecond, 5s, "the second wait");
    EXPECT_TRUE(waitingSecond.get());
    first.Wait();  // closing: no wait at all
    EXPECT_TRUE(second.WaitUntil(WakeSignal::Clock::now() + 1h));
}

// Only Set(true) calls the waker: once for the first, and again after a Set(false). Once the
// waker's scope ends, Set(true) no longer reaches it and the count stays at 2.
TEST(ClosingWaker, IsCalledForEachSetToTrueWhileItLives)
{
    ClosingFlag closing;
    std::atomic<int> calls{0};
    {
        ClosingWaker waker(closing, [&] { ++calls; });
        closing.Set(false);
        EXPECT_EQ(calls.load(), 0);
        closing.Set(true);
        EXPECT_EQ(calls.load(), 1);
        closing.Set(false);
        closing.Set(true);
        EXPECT_EQ(calls.load(), 2);
    }
    closing.Set(true);
    EXPECT_EQ(calls.load(), 2);
}

}  // namespace
