/*
 * A condition variable with a latched flag: Notify sets news under the lock and wakes the waiter,
 * the closing waker calls Notify once the flag is set, and each wait clears news on the way out.
 */
#include "platform/WakeSignal.h"

WakeSignal::WakeSignal(const ClosingFlag& closingFlag)
    : closing(closingFlag), closingWaker(closingFlag, [this] { Notify(); })
{
}

void WakeSignal::Notify()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        news = true;
    }
    changed.notify_one();
}

void WakeSignal::Wait()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return news || closing.IsSet(); });
    // Several Notify calls before one wait end only that wait.
    news = false;
}

bool WakeSignal::WaitUntil(Clock::time_point deadline)
{
    std::unique_lock<std::mutex> guard(lock);
    // False only when the deadline passes with neither news nor closing.
    const bool woken = changed.wait_until(guard, deadline, [this] { return news || closing.IsSet(); });
    news = false;
    return woken;
}
