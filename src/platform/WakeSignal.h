#pragma once
// What a worker thread waits on instead of sleeping: any thread may Notify
// (news: a frame, a request, the stop flag set), and setting the program's
// closing flag notifies too. News latches: a Notify that comes before the
// wait ends the next wait at once, so none is lost between a worker's last
// look and its wait. One thread waits on a signal.
#include "platform/ClosingFlag.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class WakeSignal {
public:
    using Clock = std::chrono::steady_clock;

    explicit WakeSignal(const ClosingFlag& closing);
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void Notify();

    // The waiting thread: until news (or closing), taking the news; returns
    // at once while the program is closing.
    void Wait();
    // The same, but at most until deadline; returns whether there was news
    // (closing counts as news).
    bool WaitUntil(Clock::time_point deadline);

private:
    const ClosingFlag& closing;
    std::mutex lock;
    std::condition_variable changed;
    bool news = false;
    ClosingWaker closingWaker;  // last: its wake-up uses the members above
};
