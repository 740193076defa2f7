#pragma once
// The test child program made ready once, from which each supervised run
// forks (child/ForkServer.h): a fresh start of the program under a
// sanitizer (loading its libraries, mapping its shadow memory, an
// operation's costly set-up) takes far longer than most runs, and the tests
// that stop an operation at each of its calls start it hundreds of times.
// What a fresh start takes from the test at that moment (its folder,
// environment, umask, limits, ignored and blocked signals) goes with each
// request; the user, group and groups cannot be taken that way (only root
// could take another's), so one server is kept for each set of them that
// the calling thread acts as (ActAsUser). The forked child becomes the test
// process's own (this makes it a subreaper; the server forks twice), leads
// a process group of its own, and is waited for and killed as one the test
// started. Any thread; servers end with the test process.
#include "support/ForkServerChannel.h"

#include <sys/types.h>

#include <chrono>
#include <string>

namespace ChildForkServer {

// The descriptors a run's child gets: its standard output and error, and
// the supervision channel.
struct Descriptors {
    int output = -1;
    int channel = -1;
};

// Forks the test child program on arguments (those after its name), with
// the test's state as it is now, entering folder (relative to the test's
// current one; empty: that one) and with the whole environment given.
// Returns 0 and the child's pid, or an error number and, in problem, what
// failed; gives up at the deadline.
int Fork(const std::vector<std::string>& arguments, const std::string& folder,
         const std::vector<std::string>& environment, Descriptors descriptors,
         std::chrono::steady_clock::time_point deadline, pid_t& pid, std::string& problem);

}  // namespace ChildForkServer
