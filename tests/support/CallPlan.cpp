/*
 * Each builder wraps its condition in a matcher and hands it to On with a count and a verdict;
 * Decide then runs every call of a run past all rules in the order they were added.
 */
#include "support/CallPlan.h"

#include <utility>

CallPlan& CallPlan::KillAt(int order)
{
    return On([order](const WatchedCall& call) { return call.order == order; }, kEvery, CallVerdict::Kill());
}

CallPlan& CallPlan::KillAtNth(const std::string& name, int nth)
{
    return On([name](const WatchedCall& call) { return call.Is(name); }, nth, CallVerdict::Kill());
}

CallPlan& CallPlan::FailNth(const std::string& name, int nth, int error)
{
    return On([name](const WatchedCall& call) { return call.Is(name); }, nth, CallVerdict::Fail(error));
}

CallPlan& CallPlan::On(std::function<bool(const WatchedCall&)> match, int nth, CallVerdict verdict)
{
    rules.push_back({std::move(match), nth, verdict, 0});
    return *this;
}

CallVerdict CallPlan::Decide(const WatchedCall& call)
{
    const Rule* striking = nullptr;
    // Every matching rule counts the call even after an earlier rule struck: with
    // FailNth("unlink", 1) then FailNth("unlink", 2), the first unlink strikes the first rule, and
    // the second unlink brings the second rule's count to 2, so it strikes.
    for (Rule& rule : rules) {
        if (!rule.match(call))
            continue;
        ++rule.seen;
        if (striking == nullptr && (rule.nth == kEvery || rule.nth == rule.seen))
            striking = &rule;
    }
    return striking != nullptr ? striking->verdict : CallVerdict::Continue();
}
