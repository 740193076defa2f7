#pragma once
// What a run of the child under the call supervisor came to: the watched
// calls in the order they came, how the child ended, and what it wrote.
#include "support/WatchedCall.h"

#include <string>
#include <vector>

struct SupervisedRun {
    enum class End {
        NotStarted,    // see problem or unavailable
        Exited,        // by itself: exitStatus
        Signalled,     // by a signal not the supervisor's: signal
        KilledByPlan,  // at the last call recorded, before it ran
        KilledAtBound,  // still running when the bound passed
    };

    // Not empty: this system cannot supervise system calls (another
    // architecture, no seccomp listener); a test skips with this reason.
    std::string unavailable;
    // Not empty: the run did not go as planned (the set names an unknown
    // call, the child could not start or ended before its watch began).
    std::string problem;
    // The child's operation got as far as its watch.
    bool watched = false;
    std::vector<WatchedCall> calls;
    End end = End::NotStarted;
    int exitStatus = -1;
    int signal = 0;
    // Not empty: the paths of calls were not read, and why.
    std::string pathsUnread;
    // The child's standard output and error, as they came.
    std::string output;

    // Exited by itself with status 0.
    bool Succeeded() const { return end == End::Exited && exitStatus == 0; }
    // The first call that the plan did not let run; null when none.
    const WatchedCall* Struck() const;
    // The calls that are name (WatchedCall::Is), in order.
    std::vector<const WatchedCall*> Named(const std::string& name) const;
    // Everything above, a line a call, for a failed assertion's message.
    std::string Describe() const;
};
