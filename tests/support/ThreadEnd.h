#pragma once
// A test that waits for a thread of its own (a std::async call, a thread it
// joins) cannot give it up: the future's destructor joins it too. When the
// thread has not ended within its bound, the test fails and the process ends,
// saying why, instead of hanging until CTest's own limit.
#include <gtest/gtest.h>
#include <wx/thread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

namespace ThreadEnd {

template <typename Value>
void Within(std::future<Value>& future, std::chrono::milliseconds bound, const char* what)
{
    if (future.wait_for(bound) == std::future_status::ready)
        return;
    ADD_FAILURE() << what << " did not end within " << bound.count() << " ms";
    std::fflush(stdout);
    std::fprintf(stderr, "%s did not end: the test stops here\n", what);
    std::abort();
}

// A thread of a test's own that may block in the code under test: started
// as a std::thread is, and joined within its bound (as Within) by Join, or
// by the destructor when an assertion has returned early.
class Thread {
public:
    template <typename Body>
    Thread(std::chrono::milliseconds bound, const char* what, Body body)
        : bound(bound), what(what), end(std::async(std::launch::async, std::move(body)))
    {
    }
    Thread(Thread&&) = default;
    ~Thread()
    {
        if (end.valid())
            Within(end, bound, what);
    }

    // Rethrows what the thread threw.
    void Join()
    {
        Within(end, bound, what);
        end.get();
    }

private:
    std::chrono::milliseconds bound;
    const char* what;
    std::future<void> end;
};

// Spins until done() holds, for at most bound; the same end when it never does.
template <typename Done>
void SpinUntil(Done done, std::chrono::milliseconds bound, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << what << " did not happen within " << bound.count() << " ms";
            std::fflush(stdout);
            std::fprintf(stderr, "%s did not happen: the test stops here\n", what);
            std::abort();
        }
        std::this_thread::yield();
    }
}

// A joinable thread of the code under test, which ends by itself on its
// stop or closing flag: joined once it has ended. When it has not within
// bound, the same end as SpinUntil's (Wait() alone would block on).
inline void Join(wxThread& thread, std::chrono::milliseconds bound, const char* what)
{
    SpinUntil([&thread] { return !thread.IsAlive(); }, bound, what);
    thread.Wait();
}

}  // namespace ThreadEnd
