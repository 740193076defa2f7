#pragma once
// What the call supervisor does at each watched call of a child: a list of
// rules, each a test of the call, which of the calls it accepts it strikes
// (the nth, or every one), and the verdict it gives then. Every rule sees
// every call and counts the calls it accepts, whatever the rules before it
// said; the first rule that strikes decides, and a call no rule strikes
// runs. The supervisor's thread.
#include "support/CallVerdict.h"
#include "support/WatchedCall.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

class CallPlan {
public:
    static constexpr int kEvery = 0;

    // Kills the child before its order-th watched call runs (1: the first),
    // counting every call the set watches.
    CallPlan& KillAt(int order);
    // The nth call (1: the first) that name is (WatchedCall::Is): the child
    // is killed before it runs, or it fails with error; kEvery: each one.
    CallPlan& KillAtNth(const std::string& name, int nth);
    CallPlan& FailNth(const std::string& name, int nth, int error);
    // The nth call (kEvery: each one) that match accepts gets verdict.
    CallPlan& On(std::function<bool(const WatchedCall&)> match, int nth, CallVerdict verdict);
    // A file system that keeps no flock locks: every flock fails with
    // ENOLCK, as NFS without its lock service answers it.
    CallPlan& WithoutFlockLocks() { return FailNth("flock", kEvery, ENOLCK); }

    // The verdict for the next call of the run.
    CallVerdict Decide(const WatchedCall& call);

private:
    struct Rule {
        std::function<bool(const WatchedCall&)> match;
        int nth;
        CallVerdict verdict;
        int seen;
    };
    std::vector<Rule> rules;
};
