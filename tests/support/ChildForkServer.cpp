/*
 * Forks the test child program from long-lived servers instead of starting it afresh. RequestNow
 * captures the test's current state (umask, limits, ignored and blocked signals) into a
 * ForkRequest. Fork sends that request, with descriptors for the current folder, the output and
 * the channel, to the server filed under the calling thread's credentials. Under serversMutex,
 * Fork starts that server when it is not running and asks it once more if it has gone. Read then
 * turns the one-message answer into a pid or an error number. Ask polls for the answer until the
 * deadline, and stops the server when the deadline passes, so a late answer can never be taken for
 * the next request's.
 */
#include "support/ChildForkServer.h"

#include "support/CallSupervisor.h"
#include "support/ChildProcess.h"
#include "support/PassedDescriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

using Clock = std::chrono::steady_clock;

std::string Failure(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Who the calling thread acts as: a server forks children as itself.
struct Credentials {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;

    // getgroups(0, nullptr) gives the count and the second call fills the list; a failure of
    // either leaves it empty. Sorting makes the same groups in another order map to the same
    // server.
    static Credentials OfThisThread()
    {
        // Each a system call of the calling thread's own (ActAsUser changes
        // one thread's credentials).
        Credentials credentials{::geteuid(), ::getegid(), {}};
        const int count = ::getgroups(0, nullptr);
        credentials.groups.resize(static_cast<std::size_t>(std::max(count, 0)));
        if (count > 0)
            credentials.groups.resize(static_cast<std::size_t>(std::max(::getgroups(count, credentials.groups.data()), 0)));
        std::sort(credentials.groups.begin(), credentials.groups.end());
        return credentials;
    }
    // The ordering std::map needs for its key; credentials differing in any field get different
    // servers.
    bool operator<(const Credentials& other) const
    {
        return std::tie(uid, gid, groups) < std::tie(other.uid, other.gid, other.groups);
    }
};

// The umask, read without changing it (umask() both reads and sets, for
// every thread at once).
mode_t CurrentUmask()
{
    // Parses the octal value after "Umask:"; strtoul skips the tab before it.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "Umask:") == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    // Only reached when the status file has no Umask line. Setting and resetting changes the umask
    // for every thread for a moment.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

ForkRequest RequestNow(const std::vector<std::string>& arguments, const std::string& folder,
                       const std::vector<std::string>& environment)
{
    ForkRequest request;
    request.arguments = arguments;
    request.folder = folder;
    request.environment = environment;
    request.umask = CurrentUmask();
    // One limit per resource, in resource order, because the request carries them by position.
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        rlimit limit{};
        ::getrlimit(static_cast<__rlimit_resource_t>(resource), &limit);
        request.limits.push_back(limit);
    }
    sigset_t blocked;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        // Only plain handlers set to SIG_IGN are listed. With SA_SIGINFO the handler field is not
        // sa_handler, and caught signals go back to default over an exec anyway.
        if (::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
            action.sa_handler == SIG_IGN)
            request.ignored.push_back(signal);
        if (sigismember(&blocked, signal) == 1)
            request.blocked.push_back(signal);
    }
    return request;
}

// One server process and its socket.
class Server {
public:
    Server() = default;
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Running() const { return pid > 0; }

    // Empty, or what failed.
    std::string Start()
    {
        int ends[2] = {-1, -1};
        // SOCK_SEQPACKET keeps each request and each answer a single message. CLOEXEC keeps these
        // ends out of other children; the dup2 copy at kFd in the server loses the flag.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return Failure("no socket for the fork server", errno);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], ForkServerChannel::kFd);
        const int failed = SpawnInAGroupOfItsOwn(
            pid, actions, {CallSupervisor::ChildProgram(), ForkServerChannel::kArgument}, {});
        // The test's copy of the server's end is closed next. Once the server ends, recv sees end
        // of stream and send fails, which Ask reports as the server being gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (failed != 0) {
            // Resetting pid keeps Running() false after a failed spawn.
            pid = -1;
            ::close(ends[0]);
            return Failure("the fork server " + CallSupervisor::ChildProgram() + " did not start", failed);
        }
        control = ends[0];
        return "";
    }

    // Can be called repeatedly: the socket is closed first, and the server is killed and reaped
    // only while pid is set, retrying waitpid on EINTR.
    void Stop()
    {
        if (control >= 0)
            ::close(control);
        control = -1;
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
    }

    // Sends the request and waits for the answer. False when the server is
    // gone (it may be started again); else the answer, or problem set.
    bool Ask(const std::string& request, const int (&fds)[ForkServerChannel::kDescriptors],
             Clock::time_point deadline, std::string& answer, std::string& problem)
    {
        const ssize_t sent = PassedDescriptors::Send(control, request.data(), request.size(),
                                                     std::vector<int>(std::begin(fds), std::end(fds)));
        if (sent < 0) {
            // The server ended; false lets Fork stop it and start it again.
            if (errno == EPIPE || errno == ECONNRESET)
                return false;
            problem = Failure("the request could not be sent to the fork server", errno);
            return true;
        }
        for (;;) {
            // The remaining time is recomputed on each pass. Each poll waits at most 1000 ms,
            // which also keeps the cast to int in range; for example, 2500 ms left polls for 1000,
            // 1000, then 500.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                // Its answer could come later and be taken for the next.
                Stop();
                problem = "the fork server had not answered at the bound";
                return true;
            }
            pollfd ready = {control, POLLIN, 0};
            // A timeout or an interrupted poll just loops back to check the deadline again.
            if (::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0)
                continue;
            // On a SOCK_SEQPACKET socket, an answer longer than this buffer is cut to its first
            // 512 bytes.
            char text[512];
            const ssize_t got = ::recv(control, text, sizeof text, 0);
            if (got < 0 && errno == EINTR)
                continue;
            // 0 means the server closed its end; any other error is treated as the server being
            // gone too.
            if (got <= 0)
                return false;
            answer.assign(text, static_cast<std::size_t>(got));
            return true;
        }
    }

private:
    pid_t pid = -1;
    int control = -1;
};

// Guards servers and every Server in it. Holding it across Ask keeps one request in flight per
// server, so each answer reaches its own asker.
std::mutex serversMutex;
// One for each set of credentials the tests' threads asked as; kept to the
// test process's end, when each is stopped.
std::map<Credentials, std::unique_ptr<Server>> servers;

// An answer's pid, or its error number and problem.
int Read(const std::string& answer, pid_t& pid, std::string& problem)
{
    // For example, "pid 1234" sets pid to 1234 and returns 0. A pid of 0 or less falls through to
    // the protocol error below.
    if (answer.compare(0, 4, "pid ") == 0) {
        pid = static_cast<pid_t>(std::strtol(answer.c_str() + 4, nullptr, 10));
        if (pid > 0)
            return 0;
    }
    if (answer.compare(0, 6, "error ") == 0) {
        char* rest = nullptr;
        const int error = static_cast<int>(std::strtol(answer.c_str() + 6, &rest, 10));
        if (error > 0) {
            // rest points just after the number, and one space is skipped. For example, "error 13
            // open the folder" sets problem to "open the folder: " plus strerror(13) and returns
            // 13.
            problem = Failure(std::string(rest + (*rest == ' ' ? 1 : 0)), error);
            return error;
        }
    }
    // Any other answer is quoted whole in problem and reported as EPROTO.
    problem = "the fork server answered \"" + answer + "\"";
    return EPROTO;
}

}  // namespace

int ChildForkServer::Fork(const std::vector<std::string>& arguments, const std::string& folder,
                          const std::vector<std::string>& environment, Descriptors descriptors,
                          Clock::time_point deadline, pid_t& pid, std::string& problem)
{
    // A forked child whose first fork ended is handed to the nearest
    // subreaper among its forebears: this process.
    static const int subreaper = ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno;
    // The prctl runs once, on the first call; its failure is remembered and returned by every
    // later call.
    if (subreaper != 0) {
        problem = Failure("this process cannot take over the forked children", subreaper);
        return subreaper;
    }
    // An O_PATH descriptor of the test's current folder lets the child enter folder relative to
    // it, whatever the server's own folder is.
    const int here = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (here < 0) {
        const int error = errno;
        problem = Failure("the test's folder could not be opened", error);
        return error;
    }
    const std::string request = RequestNow(arguments, folder, environment).Encode();
    // The order must match the channel's: the folder, then the output, then the supervision
    // channel.
    const int fds[ForkServerChannel::kDescriptors] = {here, descriptors.output, descriptors.channel};
    std::string answer;
    {
        const std::lock_guard<std::mutex> lock(serversMutex);
        // Start runs on this thread under the lock, so a new server is spawned with the same
        // credentials it is filed under.
        std::unique_ptr<Server>& server = servers[Credentials::OfThisThread()];
        if (!server)
            server = std::make_unique<Server>();
        // A server that ended (killed by a test, say) is started again once.
        for (int attempt = 0; attempt < 2 && answer.empty() && problem.empty(); ++attempt) {
            if (!server->Running())
                problem = server->Start();
            if (problem.empty() && !server->Ask(request, fds, deadline, answer, problem))
                server->Stop();
        }
    }
    ::close(here);
    // Whatever error number is behind problem, a failure to start or to ask is reported as EPROTO.
    if (!problem.empty())
        return EPROTO;
    // Both attempts found the server gone.
    if (answer.empty()) {
        problem = "the fork server ended without answering";
        return EPROTO;
    }
    return Read(answer, pid, problem);
}
