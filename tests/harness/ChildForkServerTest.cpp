// A child forked for a supervised run (support/ChildForkServer.h) starts as
// a fresh start of the test child program would, with what the test has at
// that moment: its folder, umask, limits, ignored and blocked signals, user
// and environment, whatever the runs forked before it had. The oracle is a
// fresh start of the program (ChildProcess), asked the same.
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ChildProcess.h"
#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kBound{60000};

// A change of the test's state, undone when the held object goes.
using Held = std::shared_ptr<void>;

Held Undo(std::function<void()> undo)
{
    return Held(nullptr, [undo](void*) { undo(); });
}

struct Road {
    const char* name;
    std::function<Held(const std::string& scratch)> change;
};

const Road kRoads[] = {
    {"as the test is", [](const std::string&) { return Held(); }},
    {"another umask",
     [](const std::string&) {
         const mode_t previous = ::umask(077);
         return Undo([previous] { ::umask(previous); });
     }},
    {"a lower limit on a file's size",
     [](const std::string&) {
         rlimit previous{};
         ::getrlimit(RLIMIT_FSIZE, &previous);
         rlimit lower = previous;
         lower.rlim_cur = 4096;
         ::setrlimit(RLIMIT_FSIZE, &lower);
         return Undo([previous] { ::setrlimit(RLIMIT_FSIZE, &previous); });
     }},
    {"SIGXFSZ ignored",
     [](const std::string&) {
         struct sigaction ignore {};
         ignore.sa_handler = SIG_IGN;
         auto previous = std::make_shared<struct sigaction>();
         ::sigaction(SIGXFSZ, &ignore, previous.get());
         return Undo([previous] { ::sigaction(SIGXFSZ, previous.get(), nullptr); });
     }},
    {"SIGUSR1 blocked on the calling thread",
     [](const std::string&) {
         sigset_t usr1;
         sigemptyset(&usr1);
         sigaddset(&usr1, SIGUSR1);
         ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
         return Undo([usr1] { ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr); });
     }},
    {"another current folder",
     [](const std::string& scratch) {
         char previous[PATH_MAX];
         if (::getcwd(previous, sizeof previous) == nullptr || ::chdir(scratch.c_str()) != 0)
             ADD_FAILURE() << "the folder could not be changed";
         const std::string back = previous;
         return Undo([back] { EXPECT_EQ(0, ::chdir(back.c_str())); });
     }},
    {"a variable set",
     [](const std::string&) { return Held(std::make_shared<EnvironmentVariable>("QUORVELIX_PROBE", "forked")); }},
    // One the server had when it started.
    {"a variable unset", [](const std::string&) { return Held(std::make_shared<EnvironmentVariable>("HOME", nullptr)); }},
    {"acting as an ordinary user",
     [](const std::string&) {
         auto user = std::make_shared<ActAsUser>();
         EXPECT_TRUE(user->Active());
         return Held(user);
     }},
    // Nothing of the rows before stays with the server.
    {"as the test is, again", [](const std::string&) { return Held(); }},
};

TEST(ChildForkServer, AForkedChildTakesWhatAFreshStartTakesFromTheTest)
{
    ScratchFolder scratch;
    ASSERT_EQ(0, ::chmod(scratch.path.c_str(), 0755));
    const CallSupervisor supervisor{WatchedCalls()};
    for (const Road& road : kRoads) {
        const Held held = road.change(scratch.path);
        ChildProcess fresh({CallSupervisor::ChildProgram(), "process-state"}, ChildProcess::Output::Kept);
        ASSERT_TRUE(fresh.Started()) << road.name;
        ASSERT_TRUE(fresh.WaitForEnd(kBound)) << road.name;
        ASSERT_TRUE(fresh.Succeeded()) << road.name << "\n" << fresh.KeptOutput();
        const SupervisedRun forked = supervisor.Run({"process-state"}, CallPlan(), kBound);
        if (!forked.unavailable.empty())
            GTEST_SKIP() << forked.unavailable;
        ASSERT_TRUE(forked.Succeeded()) << road.name << "\n" << forked.Describe();
        EXPECT_EQ(fresh.KeptOutput(), forked.output) << road.name;
    }
}

// The fork servers this process started: its children whose command line
// holds the server's argument.
std::vector<pid_t> ForkServers()
{
    std::vector<pid_t> servers;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return servers;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        std::ifstream command("/proc/" + std::string(entry->d_name) + "/cmdline");
        const std::string arguments((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
        if (parent == ::getpid() && arguments.find("--fork-server") != std::string::npos)
            servers.push_back(pid);
    }
    ::closedir(proc);
    return servers;
}

// A server killed between two runs (by a test's kill of everything, say)
// is started again for the next run, which runs as if nothing happened.
TEST(ChildForkServer, ARunAfterItsServerWasKilledStartsAnother)
{
    const CallSupervisor supervisor{WatchedCalls()};
    const SupervisedRun first = supervisor.Run({"process-state"}, CallPlan(), kBound);
    if (!first.unavailable.empty())
        GTEST_SKIP() << first.unavailable;
    ASSERT_TRUE(first.Succeeded()) << first.Describe();
    const std::vector<pid_t> servers = ForkServers();
    ASSERT_FALSE(servers.empty());
    for (pid_t server : servers)
        ASSERT_EQ(0, ::kill(server, SIGKILL));
    const SupervisedRun second = supervisor.Run({"process-state"}, CallPlan(), kBound);
    ASSERT_TRUE(second.Succeeded()) << second.Describe();
    EXPECT_EQ(first.output, second.output);
    EXPECT_NE(servers, ForkServers());
}

}  // namespace
