#include "child/ForkServer.h"

#include "child/ChildOperations.h"
#include "support/ForkServerChannel.h"
#include "support/PassedDescriptors.h"
#include "support/SupervisionChannel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A request as it came: what it asks and its descriptors.
struct Received {
    ForkRequest request;
    int folder = -1;
    int output = -1;
    int channel = -1;
    bool garbled = false;

    void Close()
    {
        for (int* fd : {&folder, &output, &channel}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};

// False once the test closed its end (or the socket failed).
bool Receive(int control, Received& received)
{
    std::string data(ForkServerChannel::kLargestRequest, '\0');
    std::vector<int> fds;
    bool truncated = false;
    const ssize_t got = PassedDescriptors::Receive(control, &data[0], data.size(), fds, truncated);
    if (got <= 0) {
        for (int fd : fds)
            ::close(fd);
        return false;
    }
    data.resize(static_cast<std::size_t>(got));
    received = Received();
    received.garbled = truncated || fds.size() != ForkServerChannel::kDescriptors || !received.request.Decode(data);
    if (fds.size() == ForkServerChannel::kDescriptors) {
        received.folder = fds[0];
        received.output = fds[1];
        received.channel = fds[2];
    } else {
        for (int fd : fds)
            ::close(fd);
    }
    return true;
}

std::string Refusal(int error, const std::string& what)
{
    return "error " + std::to_string(error) + " " + what;
}

// In the first fork: what a fresh start takes from the test, which the
// second fork inherits. Empty when all was taken; else the refusal.
std::string TakeOver(Received& received)
{
    const ForkRequest& request = received.request;
    if (::fchdir(received.folder) != 0)
        return Refusal(errno, "the test's folder could not be entered");
    if (!request.folder.empty() && ::chdir(request.folder.c_str()) != 0)
        return Refusal(errno, "the folder " + request.folder + " could not be entered");
    ::umask(request.umask);
    for (std::size_t resource = 0; resource < request.limits.size(); ++resource) {
        const rlimit& wanted = request.limits[resource];
        rlimit now{};
        const int which = static_cast<int>(resource);
        if (::getrlimit(which, &now) == 0 && now.rlim_cur == wanted.rlim_cur && now.rlim_max == wanted.rlim_max)
            continue;
        if (::setrlimit(which, &wanted) != 0)
            return Refusal(errno, "the test's limit " + std::to_string(resource) + " could not be taken");
    }
    // As over an exec: handlers fall back to the default, what is ignored
    // stays so. The C library keeps a few numbers for itself; it refuses them.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP)
            continue;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = SIG_DFL;
        for (int ignored : request.ignored)
            if (ignored == signal)
                action.sa_handler = SIG_IGN;
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t mask;
    sigemptyset(&mask);
    for (int blocked : request.blocked)
        sigaddset(&mask, blocked);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::clearenv();
    for (const std::string& entry : request.environment)
        if (entry.find('=') != std::string::npos)
            ::putenv(::strdup(entry.c_str()));
    // The supervision channel takes the number of the server's own socket,
    // which the child must not keep.
    if (::dup2(received.output, STDOUT_FILENO) < 0 || ::dup2(received.output, STDERR_FILENO) < 0 ||
        ::dup2(received.channel, SupervisionChannel::kFd) < 0)
        return Refusal(errno, "the child's descriptors could not be set");
    received.Close();
    return "";
}

void Tell(int fd, const std::string& text)
{
    ssize_t written = -1;
    do
        written = ::write(fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
}

// The answer to a request: the forked child's number, or what failed.
std::string Fork(Received& received, const std::function<int(const std::vector<std::string>&)>& run)
{
    int word[2] = {-1, -1};
    if (::pipe2(word, O_CLOEXEC) != 0)
        return Refusal(errno, "no pipe for the child's number");
    // Nothing buffered is written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t first = ::fork();
    if (first < 0) {
        const int error = errno;
        ::close(word[0]);
        ::close(word[1]);
        return Refusal(error, "the server could not fork");
    }
    if (first == 0) {
        ::close(word[0]);
        const std::string refused = TakeOver(received);
        if (!refused.empty()) {
            Tell(word[1], refused);
            ::_exit(0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(word[1]);
            ::setpgid(0, 0);
            std::exit(run(received.request.arguments));
        }
        if (child < 0) {
            Tell(word[1], Refusal(errno, "the second fork failed"));
        } else {
            // Both set it, so that it holds whichever runs first.
            ::setpgid(child, child);
            Tell(word[1], "pid " + std::to_string(child));
        }
        ::_exit(0);
    }
    ::close(word[1]);
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(word[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(word[0]);
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    return said.empty() ? Refusal(EIO, "the first fork ended without a word") : said;
}

// The operation a request names, after the supervision argument if any.
std::string OperationOf(const ForkRequest& request)
{
    for (const std::string& argument : request.arguments)
        if (argument != SupervisionChannel::kArgument)
            return argument;
    return "";
}

}  // namespace

int ForkServer::Serve(int control, const std::function<int(const std::vector<std::string>&)>& run)
{
    // The server ends with the test, even one killed.
    const pid_t test = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (::getppid() != test)
        return 0;
    ::fcntl(control, F_SETFD, FD_CLOEXEC);
    Received received;
    while (Receive(control, received)) {
        std::string answer;
        if (received.garbled) {
            answer = Refusal(EINVAL, "a garbled request");
        } else {
            ChildOperations::MakeReady(OperationOf(received.request));
            answer = Fork(received, run);
        }
        received.Close();
        ::send(control, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    return 0;
}
