#pragma once
// Turns a seccomp notification into a WatchedCall: the call's name and
// family, and the paths and descriptor it names, read from the child's
// memory and its /proc entries while the call waits. Reading another
// process's memory takes ptrace access; where the system refuses it (Yama's
// ptrace_scope 2 or 3, a child that made itself undumpable), the calls are
// still recorded, without paths, and Refusal() says why. The supervisor's
// thread.
#include "support/WatchedCall.h"

#include <linux/seccomp.h>

#include <string>

class CallReader {
public:
    WatchedCall Read(const seccomp_notif& notification);

    // Why paths were not read; empty while they were.
    const std::string& Refusal() const { return refusal; }

private:
    enum class Outcome { Read, Refused, Gone };

    // The NUL-ended text at address in the process; "" for a null address.
    Outcome Text(pid_t pid, unsigned long long address, std::string& text);
    // A path as the call resolves it: joined to its folder when relative.
    std::string Resolved(pid_t pid, const std::string& path, int folder);
    std::string LinkOf(const std::string& procEntry);

    std::string refusal;
};
