#pragma once
// One system call of a supervised child, as the call supervisor saw it
// before it ran, and what the plan made of it.
#include "support/CallVerdict.h"

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

struct WatchedCall {
    int order = 0;       // 1 for the run's first watched call
    std::string name;    // the system call: "openat", "renameat2"
    std::string family;  // what it does, whatever the architecture: "open", "rename"
    pid_t thread = 0;
    std::array<unsigned long long, 6> arguments{};
    // The paths it names, in argument order; a relative one joined to the
    // folder it is resolved from (the current one or a folder descriptor's)
    // where that could be read. A symbolic link's target stays as written.
    // Empty when the child's memory could not be read.
    std::vector<std::string> paths;
    int fd = -1;         // the file descriptor it acts on; -1: none
    std::string fdPath;  // what that descriptor names; "" when unknown
    CallVerdict verdict;

    // name is the call's own name or its family: Is("rename") holds for
    // rename, renameat and renameat2, Is("renameat2") for that one alone.
    bool Is(const std::string& name) const;
    // One of its paths, or its descriptor's, holds part.
    bool Touches(const std::string& part) const;
    // "#3 renameat2 /tmp/a/x.new /tmp/a/x: fail EIO".
    std::string Describe() const;
};
