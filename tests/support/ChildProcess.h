#pragma once
// A program that a test starts and waits for, within a bound: one that has
// not ended by then is killed, with whatever it started (it leads a process
// group of its own), and reported as not ended. One still running when this
// object goes is killed too, so a failed assertion leaves no program behind.
// The test's thread.
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcess {
public:
    enum class Output { Shared, Kept };

    // Starts arguments[0] (looked up in PATH unless it holds a '/'). Shared:
    // its output goes where the test's goes; Kept: its standard output and
    // error are kept for Output(). environment: the child's whole
    // environment; empty: the test's own.
    ChildProcess(std::vector<std::string> arguments, Output output, std::vector<std::string> environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }

    // Waits for the program's end; after the bound it is killed and the
    // answer is false.
    bool WaitForEnd(std::chrono::milliseconds bound);
    // Ended by itself, with exit status 0.
    bool Succeeded() const;
    const std::string& KeptOutput() const { return kept; }

private:
    // Reads what the pipe holds, waiting up to timeoutMs for it; false when
    // nothing came.
    bool KeepWhatIsWaiting(int timeoutMs);
    void Kill();

    pid_t pid = -1;
    int outputPipe = -1;
    bool reaped = false;
    int status = 0;
    std::string kept;
};

// Starts arguments[0] (looked up in PATH unless it holds a '/') with the
// given file actions, as the leader of a process group of its own: a kill
// of the group reaches what it started as well. environment: the child's
// whole environment; empty: the test's own. Returns 0 or the error number.
int SpawnInAGroupOfItsOwn(pid_t& pid, const posix_spawn_file_actions_t& actions, std::vector<std::string> arguments,
                          std::vector<std::string> environment);
