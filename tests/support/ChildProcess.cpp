/*
 * Starts programs through posix_spawnp, each as the leader of its own process group, and waits for
 * them. WaitForEnd checks with a non-blocking waitpid every 20 ms, draining the kept-output pipe
 * between checks, and kills the whole group once the bound passes. Kill, WaitForEnd and the
 * destructor all set reaped, so a pid is never waited for after it has been reaped, and status is
 * read only after it.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace {

// The interval between checks, which is also how late a passed deadline can be noticed.
constexpr int kPollMs = 20;

// The pointers point into texts, so texts must outlive them. The trailing null ends argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int SpawnInAGroupOfItsOwn(pid_t& pid, const posix_spawn_file_actions_t& actions, std::vector<std::string> arguments,
                          std::vector<std::string> environment)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of 0 makes the child's group id its own pid, so kill(-pid) also reaches
    // whatever it starts.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    // What the test wrote so far comes before what the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
                                      environment.empty() ? environ : envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed;
}

ChildProcess::ChildProcess(std::vector<std::string> arguments, Output output, std::vector<std::string> environment)
{
    if (arguments.empty())
        return;
    int pipeEnds[2] = {-1, -1};
    // CLOEXEC keeps the read end out of the child. The dup2 copies on its output and error do not
    // carry the flag.
    if (output == Output::Kept && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Kept) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    pid_t started = 0;
    const int failed = SpawnInAGroupOfItsOwn(started, actions, std::move(arguments), std::move(environment));
    posix_spawn_file_actions_destroy(&actions);
    if (output == Output::Kept) {
        // Closing the test's write end lets read see end of file once the child and everything it
        // started have closed theirs.
        close(pipeEnds[1]);
        outputPipe = pipeEnds[0];
    }
    // A failed spawn leaves pid at -1, so Started() is false. A kept pipe is still closed by the
    // destructor.
    if (failed == 0)
        pid = started;
}

ChildProcess::~ChildProcess()
{
    if (Started() && !reaped)
        Kill();
    if (outputPipe >= 0)
        close(outputPipe);
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds bound)
{
    if (!Started())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!reaped) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as no such child, also ends the wait; status then keeps
        // what it held.
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            reaped = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // Kill reaps the program, so status holds its killed end and Succeeded() is false.
            Kill();
            return false;
        }
        if (outputPipe >= 0)
            KeepWhatIsWaiting(kPollMs);
        else
            poll(nullptr, 0, kPollMs);
    }
    // What it wrote last; a program it started and left running may still
    // hold the pipe open, so the pipe's end is not waited for.
    while (outputPipe >= 0 && KeepWhatIsWaiting(0) && std::chrono::steady_clock::now() < deadline) {
    }
    return true;
}

bool ChildProcess::Succeeded() const
{
    // False before the program has been reaped, and after a kill, since the status shows a signal
    // rather than an exit.
    return reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ChildProcess::KeepWhatIsWaiting(int timeoutMs)
{
    pollfd waiting = {outputPipe, POLLIN, 0};
    // Nothing ready within timeoutMs, or a poll error, means nothing came.
    if (poll(&waiting, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = read(outputPipe, buffer, sizeof buffer);
    if (got > 0) {
        kept.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // An interrupted read counts as progress so the caller tries again. End of file or any other
    // error closes the pipe.
    if (got < 0 && errno == EINTR)
        return true;
    close(outputPipe);
    outputPipe = -1;
    return false;
}

void ChildProcess::Kill()
{
    // The negative pid sends SIGKILL to the whole group, then the leader is reaped, retrying on
    // EINTR.
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
}
