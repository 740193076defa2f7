#pragma once
// A test that waits for a thread of its own (a std::async call) cannot give
// it up: the future's destructor joins it. When the thread has not ended
// within its bound, the test fails and the process ends, saying why, instead
// of hanging until CTest's own limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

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

}  // namespace ThreadEnd
