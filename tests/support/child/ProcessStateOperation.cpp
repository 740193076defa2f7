// process-state: prints, a line each, what a process takes from whoever
// starts it: its folder, umask, user, group and groups, its limits, the
// signals it ignores and those it blocks, and its environment, sorted. A
// child forked for a supervised run must print what a fresh start of the
// program prints.
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

// The process's environment array, walked entry by entry until its null end.
extern char** environ;

namespace {

std::string StateNow()
{
    std::string state;
    char folder[PATH_MAX];
    state += std::string("folder ") + (::getcwd(folder, sizeof folder) != nullptr ? folder : "?") + "\n";
    // A umask can only be read by setting one, so it is set to 0 and the old value is put straight
    // back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    state += "umask " + std::to_string(mask) + "\n";
    uid_t uid[3] = {};
    gid_t gid[3] = {};
    ::getresuid(&uid[0], &uid[1], &uid[2]);
    ::getresgid(&gid[0], &gid[1], &gid[2]);
    state += "user " + std::to_string(uid[0]) + " " + std::to_string(uid[1]) + " " + std::to_string(uid[2]) + "\n";
    state += "group " + std::to_string(gid[0]) + " " + std::to_string(gid[1]) + " " + std::to_string(gid[2]) + "\n";
    // The first call only counts the groups, the second fills them; max with 0 turns a failed
    // call's -1 into an empty list.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    // Sorted so that the order the system lists them in does not change the output.
    std::sort(groups.begin(), groups.end());
    state += "groups";
    for (gid_t group : groups)
        state += " " + std::to_string(group);
    state += "\n";
    // One line per resource number, e.g. "limit 7 1024 4096", the same numbering the fork server
    // sets the limits by.
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        rlimit limit{};
        ::getrlimit(static_cast<__rlimit_resource_t>(resource), &limit);
        state += "limit " + std::to_string(resource) + " " + std::to_string(limit.rlim_cur) + " " +
                 std::to_string(limit.rlim_max) + "\n";
    }
    sigset_t blocked;
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    std::string ignored = "ignored";
    std::string masked = "blocked";
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        // A signal whose query fails is counted as not ignored.
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            ignored += " " + std::to_string(signal);
        if (sigismember(&blocked, signal) == 1)
            masked += " " + std::to_string(signal);
    }
    state += ignored + "\n" + masked + "\n";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.push_back(*entry);
    // Sorted so that two starts setting the same entries in a different order print the same
    // lines.
    std::sort(environment.begin(), environment.end());
    for (const std::string& entry : environment)
        state += "environment " + entry + "\n";
    return state;
}

int ProcessState(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (!arguments.empty()) {
        std::fprintf(stderr, "usage: process-state\n");
        return SupervisionChannel::kUsage;
    }
    // Gathered before the watch begins, so these calls run unwatched and only the printing is
    // watched.
    const std::string state = StateNow();
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    std::fputs(state.c_str(), stdout);
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("process-state", ProcessState);

}  // namespace
