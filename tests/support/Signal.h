#pragma once
// Something that happens once, which another thread waits for with a bound
// (so that a failing test never hangs): set by one thread, waited for by
// any. Any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

class Signal {
public:
    void Set()
    {
        std::lock_guard<std::mutex> lock(mutex);
        set = true;
        changed.notify_all();
    }
    // False when the bound passed first.
    bool Wait(std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, bound, [this] { return set; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};
