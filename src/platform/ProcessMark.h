#pragma once
// Who holds a lock file (LockFile), written into it so that another
// instance can tell a holder that still runs from one that ended (a kill, a
// power cut) without the file system's locks: the host, the boot, the
// process id, and the process's start time, which tells the process from a
// later one given the same id. One line of text. Any thread.
#include <string>

class ProcessMark {
public:
    enum class State {
        kRunning,    // this host's, and the process still runs
        kEnded,      // this host's, and its boot is over or its process gone
        kElsewhere,  // another host's, whose processes cannot be asked
        kUnknown,    // this host's, but its process cannot be looked at
    };

    static ProcessMark OfThisProcess();

    // "host=<name> boot=<id> pid=<n> start=<ticks>", without a line end.
    std::string Text() const;
    // False for a text that is no whole mark.
    static bool Parse(const std::string& text, ProcessMark& mark);

    State Now() const;

    const std::string& Host() const { return host; }
    long Pid() const { return pid; }

private:
    std::string host;
    std::string boot;
    long pid = 0;
    unsigned long long start = 0;
};
