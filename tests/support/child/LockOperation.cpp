// The file lock as the settings writer takes it, for the lock's own tests:
// taken on a file, held over one watched call that changes nothing (the
// point at which a test holds the child, or kills it), then let go as the
// program ends.
#include "child/ChildOperations.h"
#include "support/SupervisionChannel.h"

#include "platform/FileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* Word(FileLock::Outcome outcome)
{
    switch (outcome) {
    case FileLock::Outcome::kTaken:
        return "taken";
    case FileLock::Outcome::kBusy:
        return "busy";
    case FileLock::Outcome::kUnguarded:
        return "unguarded";
    case FileLock::Outcome::kFailed:
        break;
    }
    return "failed";
}

// What kept the lock out: its lock file and what kind of holder it has.
std::string Holder(const LockHolder& holder)
{
    using Kind = LockHolder::Kind;
    if (holder.lockFile.empty())
        return std::string();
    std::string kind;
    switch (holder.kind) {
    case Kind::kNone:
        kind = "none";
        break;
    case Kind::kRunning:
        kind = "running";
        break;
    case Kind::kElsewhere:
        kind = "another host";
        break;
    case Kind::kHidden:
        kind = "hidden";
        break;
    case Kind::kUnmarked:
        kind = "no mark";
        break;
    case Kind::kStale:
        kind = "stale";
        break;
    case Kind::kUnbreakable:
        kind = std::string("cannot be broken: ") + std::strerror(holder.breakError);
        break;
    }
    return " by " + holder.lockFile + ": " + kind;
}

// file-lock FILE LOCK-FILE shared|exclusive WAIT-MS: prints what the take
// came to ("taken", "busy", "busy by <lock file>: <its holder's kind>",
// "unguarded: <reason>", "failed: <reason>"); once taken, cuts FILE to its
// own length (a watched call) and ends. LOCK-FILE "-": none.
int TakeFileLock(const std::vector<std::string>& arguments, WatchStart& watch)
{
    if (arguments.size() != 4 || (arguments[2] != "shared" && arguments[2] != "exclusive")) {
        std::fprintf(stderr, "usage: file-lock FILE LOCK-FILE shared|exclusive WAIT-MS\n");
        return SupervisionChannel::kUsage;
    }
    const int fd = ::open(arguments[0].c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "file-lock: open: %s\n", std::strerror(errno));
        return 1;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const auto mode = arguments[2] == "shared" ? FileLock::Mode::kShared : FileLock::Mode::kExclusive;
    const std::chrono::milliseconds wait(std::stol(arguments[3]));
    FileLock lock(arguments[1] == "-" ? std::string() : arguments[1]);
    if (!watch.Begin())
        return SupervisionChannel::kWatchRefused;
    int error = 0;
    const FileLock::Outcome outcome = lock.Take(fd, mode, wait, error);
    std::printf("%s", Word(outcome));
    if (outcome == FileLock::Outcome::kFailed || outcome == FileLock::Outcome::kUnguarded)
        std::printf(": %s", std::strerror(error));
    if (outcome == FileLock::Outcome::kBusy)
        std::printf("%s", Holder(lock.KeptOutBy()).c_str());
    std::printf("\n");
    std::fflush(stdout);
    if (outcome != FileLock::Outcome::kTaken)
        return 1;
    if (::ftruncate(fd, size) != 0)
        return 1;
    lock.Release();
    ::close(fd);
    return 0;
}

[[maybe_unused]] const bool registered = ChildOperations::Register("file-lock", TakeFileLock);

}  // namespace
