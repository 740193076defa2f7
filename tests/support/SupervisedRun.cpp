/*
 * Reads back a finished supervised run. It finds the first call the plan stopped, picks out calls
 * by name through WatchedCall::Is, and renders the whole run as text for a failed assertion's
 * message. Each of these walks calls in recorded order, so the first match is always the earliest
 * call.
 */
#include "support/SupervisedRun.h"

#include <cstring>

// Any verdict other than Continue counts as struck. The pointer points into calls, so it stays
// valid only while that vector is left unchanged.
const WatchedCall* SupervisedRun::Struck() const
{
    for (const WatchedCall& call : calls)
        if (call.verdict.kind != CallVerdict::Kind::Continue)
            return &call;
    return nullptr;
}

std::vector<const WatchedCall*> SupervisedRun::Named(const std::string& name) const
{
    std::vector<const WatchedCall*> named;
    for (const WatchedCall& call : calls)
        if (call.Is(name))
            named.push_back(&call);
    return named;
}

std::string SupervisedRun::Describe() const
{
    std::string text;
    if (!unavailable.empty())
        text += "unavailable: " + unavailable + "\n";
    if (!problem.empty())
        text += "problem: " + problem + "\n";
    // The end adds exactly one line. The unavailable and problem lines come before it, so a
    // NotStarted run shows its reason above "not started".
    switch (end) {
    case End::NotStarted:
        text += "not started\n";
        break;
    case End::Exited:
        text += "exited with status " + std::to_string(exitStatus) + "\n";
        break;
    case End::Signalled: {
        // sigabbrev_np gives the name without its SIG prefix, and null for a number it does not
        // know. So signal 9 reads SIGKILL, while an unknown signal shows only its number.
        const char* name = sigabbrev_np(signal);
        text += "ended by signal " + (name != nullptr ? "SIG" + std::string(name) : std::to_string(signal)) + "\n";
        break;
    }
    case End::KilledByPlan:
        text += "killed by the plan\n";
        break;
    case End::KilledAtBound:
        text += "killed at the bound\n";
        break;
    }
    if (!pathsUnread.empty())
        text += "paths not read: " + pathsUnread + "\n";
    text += watched ? "calls watched:\n" : "the watch never began\n";
    for (const WatchedCall& call : calls)
        text += "  " + call.Describe() + "\n";
    return text + "output:\n" + output;
}
