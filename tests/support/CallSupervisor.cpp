#include "support/CallSupervisor.h"

#include "support/CallReader.h"
#include "support/ChildForkServer.h"
#include "support/PassedDescriptors.h"
#include "support/SupervisionChannel.h"
#include "support/SystemCallTable.h"

#include <fcntl.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The longest a poll sleeps: what waitpid() is asked at where the system
// gives no descriptor for a child's end.
constexpr int kTickMs = 50;

std::string Failure(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables)
{
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const bool replaced = std::any_of(variables.begin(), variables.end(),
                                          [&](const std::string& variable) { return nameOf(variable) == nameOf(text); });
        if (!replaced)
            all.push_back(text);
    }
    all.insert(all.end(), variables.begin(), variables.end());
    return all;
}

// One child from its start to its end, on the test's thread: its process
// (leading a group of its own), the channel of the hand-over, its output,
// and the listener once it came.
class ChildUnderWatch {
public:
    ChildUnderWatch(SupervisedRun& run, Clock::time_point deadline) : run(run), deadline(deadline) {}
    ~ChildUnderWatch()
    {
        if (pid > 0 && !reaped) {
            KillGroup();
            Reap();
        }
        for (int fd : {channel, output, listener, pidfd})
            if (fd >= 0)
                ::close(fd);
    }
    ChildUnderWatch(const ChildUnderWatch&) = delete;
    ChildUnderWatch& operator=(const ChildUnderWatch&) = delete;

    // Forks the child program (ChildForkServer) on arguments, those after
    // its name.
    bool Start(const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& environment);
    // Sends the filter and waits for the listener; false when the child
    // ended (or was ended) without its watch.
    bool HandOver(const std::vector<sock_filter>& program);
    // Answers the child's calls (when the listener came) until its end.
    void Follow(CallPlan& plan);

private:
    void Receive(CallReader& reader, CallPlan& plan);
    // Whether the child said that its operation ended.
    bool OperationEnded();
    // Reads what the output holds; false when nothing more came.
    bool KeepOutput(int timeoutMs);
    void TryReap(int options);
    void Reap() { TryReap(0); }
    void KillGroup() { ::kill(-pid, SIGKILL); }
    int MillisecondsLeft() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, kTickMs));
    }

    SupervisedRun& run;
    const Clock::time_point deadline;
    pid_t pid = -1;
    bool reaped = false;
    bool killedByPlan = false;
    bool killedAtBound = false;
    bool operationEnded = false;
    int channel = -1;
    int output = -1;
    int listener = -1;
    int pidfd = -1;
};

bool ChildUnderWatch::Start(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::vector<std::string>& environment)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        run.problem = Failure("no socket for the hand-over", errno);
        return false;
    }
    channel = ends[0];
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.problem = Failure("no pipe for the child's output", errno);
        ::close(ends[1]);
        return false;
    }
    output = pipeEnds[0];
    // What the test wrote so far comes before what the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    std::string problem;
    const int failed =
        ChildForkServer::Fork(arguments, folder, environment, {pipeEnds[1], ends[1]}, deadline, pid, problem);
    ::close(pipeEnds[1]);
    ::close(ends[1]);
    if (failed != 0) {
        pid = -1;
        run.problem = "the child program did not start: " + problem;
        return false;
    }
    pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return true;
}

bool ChildUnderWatch::HandOver(const std::vector<sock_filter>& program)
{
    // The socket keeps the program until the child's set-up is done. A
    // child that has ended already refuses it; its end tells why.
    if (::send(channel, program.data(), program.size() * sizeof(sock_filter), MSG_NOSIGNAL) < 0 && errno != EPIPE &&
        errno != ECONNRESET) {
        run.problem = Failure("the filter could not be sent", errno);
        // The child, waiting for it, learns that none comes.
        ::shutdown(channel, SHUT_RDWR);
        return false;
    }
    while (!reaped) {
        pollfd ready[] = {{channel, POLLIN, 0}, {output, POLLIN, 0}, {pidfd, POLLIN, 0}};
        ::poll(ready, 3, MillisecondsLeft());
        if (ready[1].revents != 0)
            KeepOutput(0);
        if (ready[0].revents != 0) {
            char data[512];
            std::vector<int> fds;
            bool truncated = false;
            const ssize_t got = PassedDescriptors::Receive(channel, data, sizeof data, fds, truncated);
            if (got > 0 && fds.size() == 1) {
                listener = fds[0];
                run.watched = true;
                return true;
            }
            for (int fd : fds)
                ::close(fd);
            const std::string said(data, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            const std::string unavailable = SupervisionChannel::kUnavailable;
            if (said.compare(0, unavailable.size(), unavailable) == 0)
                run.unavailable = said.substr(unavailable.size());
            else
                run.problem = "the child ended before its watch began";
            return false;
        }
        TryReap(WNOHANG);
        if (!reaped && Clock::now() >= deadline) {
            run.problem = "the child's watch had not begun at the bound";
            killedAtBound = true;
            KillGroup();
            Reap();
        }
    }
    if (run.problem.empty())
        run.problem = "the child ended before its watch began";
    return false;
}

void ChildUnderWatch::Follow(CallPlan& plan)
{
    CallReader reader;
    bool listening = listener >= 0;
    while (!reaped) {
        pollfd ready[] = {{listening ? listener : -1, POLLIN, 0}, {output, POLLIN, 0}, {pidfd, POLLIN, 0}};
        ::poll(ready, 3, MillisecondsLeft());
        if ((ready[0].revents & POLLIN) != 0)
            Receive(reader, plan);
        else if (ready[0].revents != 0)
            listening = false;  // no thread under the filter is left
        if (ready[1].revents != 0)
            KeepOutput(0);
        TryReap(WNOHANG);
        if (!reaped && Clock::now() >= deadline) {
            killedAtBound = true;
            KillGroup();
            Reap();
        }
    }
    // What it wrote last; a process it started and left running may hold
    // the pipe open, so the pipe's end is not waited for past the bound.
    while (output >= 0 && KeepOutput(0) && Clock::now() < deadline) {
    }
    run.pathsUnread = reader.Refusal();
}

void ChildUnderWatch::Receive(CallReader& reader, CallPlan& plan)
{
    seccomp_notif notification;
    std::memset(&notification, 0, sizeof notification);
    // ENOENT: the caller was killed since it asked.
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &notification) != 0)
        return;
    seccomp_notif_resp response;
    std::memset(&response, 0, sizeof response);
    response.id = notification.id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    // The child says that its operation ended before it makes another
    // call, so the word is there by the time that call is.
    if (OperationEnded()) {
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
        return;
    }
    WatchedCall call = reader.Read(notification);
    // What was read came from the caller only while it still waits.
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &notification.id) != 0 || killedByPlan)
        return;
    call.order = static_cast<int>(run.calls.size()) + 1;
    call.verdict = plan.Decide(call);
    run.calls.push_back(call);
    switch (call.verdict.kind) {
    case CallVerdict::Kind::Continue:
        break;
    case CallVerdict::Kind::Fail:
        response.flags = 0;
        response.error = -call.verdict.error;
        break;
    case CallVerdict::Kind::Kill:
        // The call waits for an answer it never gets: SIGKILL ends it
        // before it runs.
        killedByPlan = true;
        KillGroup();
        return;
    }
    // ENOENT: the caller was killed meanwhile.
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
}

bool ChildUnderWatch::OperationEnded()
{
    char said[64];
    ssize_t got = 0;
    while (!operationEnded && (got = ::recv(channel, said, sizeof said, MSG_DONTWAIT)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        operationEnded = std::string(said, static_cast<std::size_t>(got)) == SupervisionChannel::kEnded;
    }
    return operationEnded;
}

bool ChildUnderWatch::KeepOutput(int timeoutMs)
{
    pollfd waiting = {output, POLLIN, 0};
    if (output < 0 || ::poll(&waiting, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = ::read(output, buffer, sizeof buffer);
    if (got > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && errno == EINTR)
        return true;
    ::close(output);
    output = -1;
    return false;
}

void ChildUnderWatch::TryReap(int options)
{
    int status = 0;
    pid_t ended = -1;
    do
        ended = ::waitpid(pid, &status, options);
    while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return;
    reaped = true;
    if (ended < 0) {
        run.problem = Failure("the child's end could not be learnt", errno);
        return;
    }
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    if (killedByPlan)
        run.end = SupervisedRun::End::KilledByPlan;
    else if (killedAtBound)
        run.end = SupervisedRun::End::KilledAtBound;
    else
        run.end = WIFEXITED(status) ? SupervisedRun::End::Exited : SupervisedRun::End::Signalled;
}

}  // namespace

CallSupervisor::CallSupervisor(WatchedCalls watched) : watched(std::move(watched)) {}

CallSupervisor& CallSupervisor::InFolder(std::string folderToStartIn)
{
    folder = std::move(folderToStartIn);
    return *this;
}

CallSupervisor& CallSupervisor::WithEnvironment(std::vector<std::string> variables)
{
    environment = std::move(variables);
    return *this;
}

SupervisedRun CallSupervisor::Run(const std::vector<std::string>& operation, CallPlan plan,
                                  std::chrono::milliseconds bound) const
{
    SupervisedRun run;
    if (!SystemCallTable::Available(run.unavailable))
        return run;
    if (!watched.Problem().empty()) {
        run.problem = watched.Problem();
        return run;
    }
    if (operation.empty()) {
        run.problem = "no operation named";
        return run;
    }
    std::vector<std::string> arguments = {SupervisionChannel::kArgument};
    arguments.insert(arguments.end(), operation.begin(), operation.end());
    ChildUnderWatch child(run, Clock::now() + bound);
    if (!child.Start(arguments, folder, EnvironmentWith(environment)))
        return run;
    child.HandOver(watched.Filter());
    child.Follow(plan);
    return run;
}

std::string CallSupervisor::ChildProgram()
{
    return QUORVELIX_TEST_CHILD;
}
