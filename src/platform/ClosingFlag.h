#pragma once
// The program's closing flag: set once by the GUI thread when the main window
// closes, read by every worker thread (beside its own stop flag) and by every
// closure a worker hands to the GUI thread. The application owns the one
// flag; each worker is handed it by reference when it is built.
//
// A worker that waits (on a condition, a descriptor) registers a ClosingWaker,
// so that setting the flag ends its wait at once.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class ClosingFlag {
public:
    ClosingFlag() = default;
    ClosingFlag(const ClosingFlag&) = delete;
    ClosingFlag& operator=(const ClosingFlag&) = delete;

    bool IsSet() const { return closing.load(std::memory_order_acquire); }
    // GUI thread (and tests): true when the program starts closing; wakes
    // every registered waiter.
    void Set(bool value)
    {
        closing.store(value, std::memory_order_release);
        if (!value)
            return;
        std::lock_guard<std::mutex> guard(wakersLock);
        for (const Waker& waker : wakers)
            waker.wake();
    }

private:
    friend class ClosingWaker;
    struct Waker {
        const void* owner;
        std::function<void()> wake;
    };

    std::atomic<bool> closing{false};
    mutable std::mutex wakersLock;
    mutable std::vector<Waker> wakers;
};

// While it lives, wake() is called (on the thread that sets the flag) each
// time the flag is set. wake() must only signal: notify a condition, write an
// event descriptor. Its destructor waits for a call under way.
class ClosingWaker {
public:
    ClosingWaker(const ClosingFlag& flag, std::function<void()> wake) : flag(flag)
    {
        std::lock_guard<std::mutex> guard(flag.wakersLock);
        flag.wakers.push_back({this, std::move(wake)});
    }
    ~ClosingWaker()
    {
        std::lock_guard<std::mutex> guard(flag.wakersLock);
        for (auto it = flag.wakers.begin(); it != flag.wakers.end(); ++it) {
            if (it->owner == this) {
                flag.wakers.erase(it);
                break;
            }
        }
    }
    ClosingWaker(const ClosingWaker&) = delete;
    ClosingWaker& operator=(const ClosingWaker&) = delete;

private:
    const ClosingFlag& flag;
};
