#pragma once
// Runs the test child program (tests/support/child) on one of its
// operations, forked from a server of that program made ready once
// (ChildForkServer.h), and stops it at chosen system calls: each call of a watched
// set waits, before it runs, for the plan's verdict (run, fail with an
// errno, or kill the child with SIGKILL), and is recorded with the paths
// and the descriptor it names. The child does its operation's set-up
// unwatched, then installs a seccomp filter with a listener (no privilege
// needed: PR_SET_NO_NEW_PRIVS) and hands the listener over; the watch ends
// when the operation returns. So neither the child's start-up and exit nor
// a sanitizer's calls then are seen, nor the calls of threads started
// before the watch began; the ready-made set leaves out writes to the
// standard streams. Every wait is bounded: a child still running at the
// bound is killed with its process group and reported so. The test's
// thread.
//
// Killing an operation at each of its file-writing calls in turn:
//
//     const CallSupervisor supervisor(WatchedCalls::FileWriting());
//     const std::vector<std::string> save = {"write-file", folder.File("a.ini"), "one\ntwo\n"};
//     const SupervisedRun whole = supervisor.Run(save);
//     if (!whole.unavailable.empty())
//         GTEST_SKIP() << whole.unavailable;
//     ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
//     for (const WatchedCall& call : whole.calls) {
//         // ... lay the folder out as before the save ...
//         const SupervisedRun cut = supervisor.Run(save, CallPlan().KillAt(call.order));
//         ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
//         // ... what the folder holds; what the next start says, through
//         // an operation that loads, run with nothing watched:
//         // CallSupervisor(WatchedCalls()).Run({"<its name>", ...}).output
//     }
//
// Failing chosen calls (WatchedCall::Is takes a call's name or its family,
// "rename" for rename, renameat and renameat2):
//
//     CallPlan().FailNth("unlink", 2, EIO).FailNth("fsync", CallPlan::kEvery, EIO)
//     CallPlan().On([](const WatchedCall& call) { return call.Is("rename") && call.Touches("_005.csv"); },
//                   1, CallVerdict::Fail(EBUSY))
//
// The child's operations register themselves by name, each in a file of
// its own in tests/support/child/ (ChildOperations.h says how).
#include "support/CallPlan.h"
#include "support/SupervisedRun.h"
#include "support/WatchedCalls.h"

#include <chrono>
#include <string>
#include <vector>

class CallSupervisor {
public:
    // Room for a loaded machine under a sanitizer; a child that ends sooner
    // is not waited for.
    static constexpr std::chrono::milliseconds kDefaultBound{60000};

    explicit CallSupervisor(WatchedCalls watched);

    // The folder the child starts in; by default the test's current one.
    CallSupervisor& InFolder(std::string folder);
    // "NAME=value" entries that the child's environment takes over the
    // test's own. Forked, the child has loaded already: what the loader
    // and a sanitizer read as a program starts (LD_*, *SAN_OPTIONS) is the
    // test's.
    CallSupervisor& WithEnvironment(std::vector<std::string> variables);

    // Runs the child on operation (its name, then its arguments) with plan
    // deciding each watched call, and waits for its end, at most bound.
    SupervisedRun Run(const std::vector<std::string>& operation, CallPlan plan = CallPlan(),
                      std::chrono::milliseconds bound = kDefaultBound) const;

    // The child program of this build tree, for a test that starts it
    // itself (ChildProcess): unsupervised, its operations run unwatched.
    static std::string ChildProgram();

private:
    WatchedCalls watched;
    std::string folder;
    std::vector<std::string> environment;
};
