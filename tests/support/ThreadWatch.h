#pragma once
// What the kernel says a thread of this process is doing, for a test that
// must know a worker has reached its wait (a blocked read, a lock, an empty
// queue) before it acts, instead of sleeping and hoping it got there.
// Linux only: it reads /proc/self/task.
//
//     // the worker named itself with NameThisThread("qv-log")
//     ASSERT_TRUE(Toolkit::WaitFor([] { return ThreadWatch::IsAsleep(ThreadWatch::ThreadNamed("qv-log")); }));
//
//     // a thread of the test's own, blocked on a lock the test holds
//     std::atomic<int> id{0};
//     std::thread t([&] { id = ThreadWatch::CurrentThreadId(); std::lock_guard<std::mutex> l(m); });
//     ASSERT_TRUE(Toolkit::WaitFor([&] { return ThreadWatch::IsBlockedOnLock(id, &m); }));
#include <string>

namespace ThreadWatch {

// The calling thread's id (never 0), for another thread to watch it by.
int CurrentThreadId();

// The id of the one thread of this process that carries this name; 0 while
// there is none, or more than one.
int ThreadNamed(const std::string& name);

// Whether the thread sleeps in the kernel (in a wait, a poll, on a lock):
// neither running nor ready to run. False for id 0 and for a thread that has
// ended.
bool IsAsleep(int threadId);

// Whether the thread sleeps waiting for the lock at `lock` (a std::mutex
// that another thread holds): it waits on the lock's first word.
bool IsBlockedOnLock(int threadId, const void* lock);

}  // namespace ThreadWatch
