#pragma once
// Keeps one thread at a chosen point (a pause, a write, an owner's call)
// until the test releases it, so that a test can act while that thread is
// known to stand there. The held thread calls Arrive; the test waits until
// it is held, acts, then releases it.
#include <chrono>
#include <condition_variable>
#include <mutex>

class ThreadHold {
public:
    // The held thread: waits here until Release.
    void Arrive()
    {
        std::unique_lock<std::mutex> guard(lock);
        held = true;
        changed.notify_all();
        changed.wait(guard, [this] { return released; });
    }
    // The bound only keeps a failing test from hanging.
    bool WaitUntilHeld(std::chrono::seconds bound)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, bound, [this] { return held; });
    }
    bool IsHeld()
    {
        std::lock_guard<std::mutex> guard(lock);
        return held;
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};
