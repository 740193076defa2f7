// The lock that keeps this program's writers of one file apart and its
// readers away from a write: flock where the file system keeps it; where it
// does not (flock made to fail in a supervised child, as NFS without its
// lock service answers), a lock file stands in when the caller names one,
// and the take says it cannot guard otherwise. A lock file whose holder
// ended is broken; one whose holder may run is not, nor is another's file
// ever removed for ours.
#include "platform/FileLock.h"
#include "platform/LockFile.h"
#include "platform/ProcessMark.h"

#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kShortWait{50};

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

FileLock::Outcome Take(int fd, FileLock::Mode mode, FileLock& lock)
{
    int error = 0;
    return lock.Take(fd, mode, kShortWait, error);
}

TEST(FileLock, WritersTakeTurnsAndAReaderWaitsForAWriter)
{
    using Mode = FileLock::Mode;
    using Outcome = FileLock::Outcome;
    ScratchFolder folder;
    const std::string file = folder.File("Quorvelix.ini");
    {
        // Two opens of one file, as two instances have.
        OpenFile writer(file);
        OpenFile other(file);
        FileLock held;
        FileLock waiting;
        ASSERT_EQ(Outcome::kTaken, Take(writer.fd, Mode::kExclusive, held));
        EXPECT_EQ(Outcome::kBusy, Take(other.fd, Mode::kExclusive, waiting));
        EXPECT_EQ(Outcome::kBusy, Take(other.fd, Mode::kShared, waiting));
        EXPECT_TRUE(held.StillHeld());
    }
    {
        OpenFile reader(file);
        OpenFile otherReader(file);
        OpenFile writer(file);
        FileLock one;
        FileLock two;
        FileLock write;
        ASSERT_EQ(Outcome::kTaken, Take(reader.fd, Mode::kShared, one));
        EXPECT_EQ(Outcome::kTaken, Take(otherReader.fd, Mode::kShared, two));
        EXPECT_EQ(Outcome::kBusy, Take(writer.fd, Mode::kExclusive, write));
    }
    // Let go with the descriptors.
    OpenFile again(file);
    FileLock lock;
    EXPECT_EQ(Outcome::kTaken, Take(again.fd, Mode::kExclusive, lock));
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, folder.Names()) << "no lock file where flock works";
}

// The mark of a process of this host that has ended: a child's, taken as
// it ran.
std::string EndedProcessMark()
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::string();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string text = ProcessMark::OfThisProcess().Text();
        const ssize_t wrote = ::write(pipeEnds[1], text.data(), text.size());
        ::_exit(wrote == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string text;
    if (child > 0) {
        // The child ends at once; the bound keeps a failing run from hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char buffer[256];
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
            struct pollfd readable = {pipeEnds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
                text.clear();
                ::kill(child, SIGKILL);
                break;
            }
            const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(pipeEnds[0]);
    return text;
}

// The mark with one of its words given another value.
std::string WithField(const std::string& mark, const std::string& key, const std::string& value)
{
    const std::size_t at = mark.find(key + "=");
    const std::size_t end = mark.find(' ', at);
    return mark.substr(0, at) + key + "=" + value + (end == std::string::npos ? "" : mark.substr(end));
}

TEST(ProcessMark, TellsAProcessThatRunsFromOneThatEnded)
{
    using State = ProcessMark::State;
    const std::string own = ProcessMark::OfThisProcess().Text();
    const std::string ended = EndedProcessMark();
    ASSERT_FALSE(ended.empty());
    struct MarkCase {
        const char* what;
        std::string text;
        State state;
    };
    const MarkCase cases[] = {
        {"this process", own, State::kRunning},
        {"a child that has ended", ended, State::kEnded},
        {"this process id, a process started at another time", WithField(own, "start", "1"), State::kEnded},
        {"the same process in an earlier boot", WithField(own, "boot", "00000000-0000-0000-0000-000000000000"),
         State::kEnded},
        {"another host's process", WithField(own, "host", "elsewhere.example"), State::kElsewhere},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessMark mark;
        ASSERT_TRUE(ProcessMark::Parse(c.text, mark)) << c.text;
        EXPECT_EQ(c.state, mark.Now());
        EXPECT_EQ(c.text, mark.Text());
    }
    // The first process is root's: to an ordinary user, another user's
    // process, whose signal is refused; it runs all the same.
    const std::string initStat = ScratchFolder::Read("/proc/1/stat");
    std::istringstream fields(initStat.substr(initStat.rfind(')') + 1));
    std::string start;
    for (int field = 3; field <= 22; ++field)
        fields >> start;
    ProcessMark init;
    ASSERT_TRUE(ProcessMark::Parse(WithField(WithField(own, "pid", "1"), "start", start), init)) << initStat;
    {
        ActAsUser user;
        ASSERT_TRUE(user.Active());
        EXPECT_EQ(State::kRunning, init.Now());
    }

    const char* const notMarks[] = {
        "",
        "host=a boot=b pid=12",
        "host=a boot=b pid=12 start=3 more=4",
        "host=a boot=b pid=x start=3",
        "host=a boot=b pid=0 start=3",
        "host=a boot=b pid=99999999999 start=3",
        "boot=b host=a pid=12 start=3",
        "host= boot=b pid=12 start=3",
        "host=a boot=b pid=-12 start=3",
        "host=a boot=b pid=012 start=3",
        "host=a boot=b pid=12 start=18446744073709551616",
        "host=a  boot=b pid=12 start=3",
    };
    for (const char* text : notMarks) {
        ProcessMark mark;
        EXPECT_FALSE(ProcessMark::Parse(text, mark)) << text;
    }
}

void SetAge(const std::string& path, std::chrono::seconds age)
{
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    const struct timeval then = {now.tv_sec - static_cast<time_t>(age.count()), 0};
    const struct timeval times[2] = {then, then};
    ASSERT_EQ(0, ::utimes(path.c_str(), times));
}

TEST(LockFile, IsTakenOverOnlyFromAHolderThatEnded)
{
    using Kind = LockHolder::Kind;
    using Outcome = LockFile::Outcome;
    const std::string own = ProcessMark::OfThisProcess().Text();
    const std::string ended = EndedProcessMark();
    ASSERT_FALSE(ended.empty());
    struct Found {
        const char* what;
        std::string text;  // under the lock file's name
        std::chrono::seconds age;
        Kind kind;         // what a look finds
    };
    const Found cases[] = {
        {"a running process's mark", own + "\n", std::chrono::seconds(0), Kind::kRunning},
        {"an ended process's mark", ended + "\n", std::chrono::seconds(0), Kind::kStale},
        {"another host's mark, however old", WithField(own, "host", "elsewhere.example") + "\n",
         std::chrono::seconds(3600), Kind::kElsewhere},
        {"no mark yet, just made", "", std::chrono::seconds(0), Kind::kUnmarked},
        {"no mark, older than the grace", "", LockFile::kUnmarkedGrace + std::chrono::seconds(5), Kind::kStale},
        {"a mark cut short, older than the grace", own.substr(0, 12), LockFile::kUnmarkedGrace + std::chrono::seconds(5),
         Kind::kStale},
        {"another program's text, just written", "not a lock\n", std::chrono::seconds(0), Kind::kUnmarked},
        {"a file far larger than a mark, older than the grace", std::string(100000, 'x'),
         LockFile::kUnmarkedGrace + std::chrono::seconds(5), Kind::kStale},
    };
    for (const Found& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string path = folder.File("Quorvelix.ini.lock");
        ScratchFolder::Write(path, c.text);
        SetAge(path, c.age);
        EXPECT_EQ(c.kind, LockFile::Look(path).kind);
        LockFile lock(path);
        int error = 0;
        const bool taken = c.kind == Kind::kStale;
        ASSERT_EQ(taken ? Outcome::kTaken : Outcome::kHeld, lock.Take(error));
        if (!taken) {
            EXPECT_EQ(c.kind, lock.Holder().kind);
            EXPECT_EQ(path, lock.Holder().lockFile);
            EXPECT_EQ(c.text, ScratchFolder::Read(path)) << "a live holder's file is left as it was";
            continue;
        }
        EXPECT_EQ(own + "\n", ScratchFolder::Read(path));
        EXPECT_TRUE(lock.StillHeld());
        EXPECT_EQ(Kind::kRunning, LockFile::Look(path).kind);
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini.lock"}, folder.Names()) << "the stale file is gone whole";
        lock.Release();
        EXPECT_EQ(std::vector<std::string>{}, folder.Names());
    }
}

TEST(LockFile, LetsGoOfItsOwnFileAloneAndTakesTurns)
{
    ScratchFolder folder;
    const std::string path = folder.File("run.lock");
    LockFile first(path);
    LockFile second(path);
    int error = 0;
    ASSERT_EQ(LockFile::Outcome::kTaken, first.Take(error));
    EXPECT_EQ(LockFile::Outcome::kHeld, second.Take(error));
    EXPECT_EQ(LockHolder::Kind::kRunning, second.Holder().kind);
    first.Release();
    ASSERT_EQ(LockFile::Outcome::kTaken, second.Take(error));

    // Someone took the second's file for stale and put a lock of their own
    // under the name: the second no longer holds it, and never removes it.
    ASSERT_EQ(0, ::unlink(path.c_str()));
    ScratchFolder::Write(path, "host=elsewhere.example boot=b pid=12 start=3\n");
    EXPECT_FALSE(second.StillHeld());
    second.Release();
    EXPECT_EQ(std::vector<std::string>{"run.lock"}, folder.Names());

    // A folder that takes no file: the take fails with the reason.
    ScratchFolder closed;
    LockFile refused(closed.File("missing/run.lock"));
    EXPECT_EQ(LockFile::Outcome::kFailed, refused.Take(error));
    EXPECT_EQ(ENOENT, error);
}

std::vector<std::string> LockRun(const std::string& file, const std::string& lockFile, const char* mode,
                                 milliseconds wait)
{
    return {"file-lock", file, lockFile, mode, std::to_string(wait.count())};
}

class FileLockWithoutLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScratchFolder::Write(file, "[DeviceConf]\n");
    }

    // Whether the run could be supervised; otherwise the case skips.
    bool Supervised(const SupervisedRun& run)
    {
        skipped = run.unavailable;
        return run.unavailable.empty();
    }

    ScratchFolder folder;
    const std::string file = folder.File("Quorvelix.ini");
    const std::string lockFile = folder.File("Quorvelix.ini.lock");
    const CallSupervisor supervisor{WatchedCalls::FileWriting()};
    std::string skipped;
};

TEST_F(FileLockWithoutLocks, AWriterIsUnguardedUnlessALockFileStandsIn)
{
    const SupervisedRun alone = supervisor.Run(LockRun(file, "-", "exclusive", kShortWait), CallPlan().WithoutFlockLocks());
    if (!Supervised(alone))
        GTEST_SKIP() << skipped;
    EXPECT_EQ("unguarded: " + std::string(std::strerror(ENOLCK)) + "\n", alone.output) << alone.Describe();

    const SupervisedRun guarded = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait), CallPlan().WithoutFlockLocks());
    EXPECT_TRUE(guarded.Succeeded()) << guarded.Describe();
    EXPECT_EQ("taken\n", guarded.output);
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, folder.Names()) << "the lock file goes with its holder";
    bool made = false;
    for (const WatchedCall& call : guarded.calls)
        made = made || (call.Is("open") && call.Touches("Quorvelix.ini.lock"));
    EXPECT_TRUE(made) << guarded.Describe();
}

TEST_F(FileLockWithoutLocks, TwoInstancesTakeTurnsByTheLockFile)
{
    // The first is held once it has the lock; meanwhile a writer and a
    // reader each wait for it in vain.
    std::string meanwhile;
    const auto holdFirst = [&](const WatchedCall& call) {
        if (call.Is("ftruncate") && meanwhile.empty()) {
            meanwhile = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait), CallPlan().WithoutFlockLocks()).output +
                        supervisor.Run(LockRun(file, lockFile, "shared", kShortWait), CallPlan().WithoutFlockLocks()).output;
        }
        return false;
    };
    const SupervisedRun first = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait),
                                               CallPlan().WithoutFlockLocks().On(holdFirst, CallPlan::kEvery, CallVerdict()));
    if (!Supervised(first))
        GTEST_SKIP() << skipped;
    EXPECT_TRUE(first.Succeeded()) << first.Describe();
    EXPECT_EQ("busy by " + lockFile + ": running\nbusy by " + lockFile + ": running\n", meanwhile);
    // Once it let go, the next takes it.
    const SupervisedRun next = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait), CallPlan().WithoutFlockLocks());
    EXPECT_EQ("taken\n", next.output) << next.Describe();
}

TEST_F(FileLockWithoutLocks, AKilledHoldersLockFileIsBrokenByTheNext)
{
    const SupervisedRun killed =
        supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait), CallPlan().WithoutFlockLocks().KillAtNth("ftruncate", 1));
    if (!Supervised(killed))
        GTEST_SKIP() << skipped;
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, killed.end) << killed.Describe();
    ASSERT_EQ((std::vector<std::string>{"Quorvelix.ini", "Quorvelix.ini.lock"}), folder.Names());
    EXPECT_EQ(LockHolder::Kind::kStale, LockFile::Look(lockFile).kind) << "its holder ended";

    const SupervisedRun next = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait), CallPlan().WithoutFlockLocks());
    EXPECT_EQ("taken\n", next.output) << next.Describe();
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, folder.Names());
}

// The stale file is looked at, then moved aside to be removed: a live lock
// put under the name in between (another taker broke the stale one first
// and took the lock) is put back, never removed.
TEST_F(FileLockWithoutLocks, ALockTakenWhileAStaleOneIsBrokenStays)
{
    const std::string live = ProcessMark::OfThisProcess().Text() + "\n";
    ScratchFolder::Write(lockFile, EndedProcessMark() + "\n");
    const auto takeMeanwhile = [&](const WatchedCall& call) {
        if (call.Is("rename") && call.Touches(".stale-") && ScratchFolder::Read(lockFile) != live) {
            ::unlink(lockFile.c_str());
            ScratchFolder::Write(lockFile, live);
        }
        return false;
    };
    const SupervisedRun breaking = supervisor.Run(LockRun(file, lockFile, "exclusive", kShortWait),
                                                  CallPlan().WithoutFlockLocks().On(takeMeanwhile, CallPlan::kEvery, CallVerdict()));
    if (!Supervised(breaking))
        GTEST_SKIP() << skipped;
    EXPECT_EQ("busy by " + lockFile + ": running\n", breaking.output) << breaking.Describe();
    EXPECT_EQ(live, ScratchFolder::Read(lockFile));
    EXPECT_EQ((std::vector<std::string>{"Quorvelix.ini", "Quorvelix.ini.lock"}), folder.Names());
}

// Every road that reaches the one wait for a lock ends within its bound,
// whatever the lock file does, as root and as an ordinary user: the take
// is run in a child (flock refused where the row says, as NFS without its
// lock service answers), the child acting as an ordinary user so that the
// folder's rights decide. A stale lock file that cannot be broken (its
// rename refused) keeps a writer out for the wait alone and is named with
// why; a reader reads past it, as past none, since its holder ended.
class LockRoads : public ::testing::Test {
protected:
    enum class Folder {
        kUsers,          // the user's own, 0755
        kUsersReadOnly,  // the user's own, 0555
        kRootsShared,    // root's, 0755: a lab's shared settings file, 0666
        kRootsSticky,    // root's, 1777
    };
    enum class Holder { kNone, kThisProcess, kEnded, kAnotherHost, kUnmarkedNew, kUnmarkedOld };
    struct Road {
        const char* what;
        Folder folder;
        Holder holder;
        bool flockHeld;       // flock works, and the test holds it; otherwise flock is refused
        int renameRefused;    // the plan refuses each rename so (0: none)
        int reason;           // the errno "{reason}" stands for
        const char* exclusive;  // what the take comes to ("{lock}" the lock file)
        const char* shared;
    };

    static bool IsRoots(Folder folder) { return folder == Folder::kRootsShared || folder == Folder::kRootsSticky; }

    static std::string Expected(const char* pattern, const std::string& lockFile, int reason)
    {
        std::string text = pattern;
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{lock}", lockFile}, {"{reason}", std::strerror(reason)}}) {
            for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
                text.replace(at, key.size(), value);
        }
        return text + "\n";
    }

    // Lays the road out, runs the take in each mode, and checks what it came to.
    void Walk(const Road& road)
    {
        SCOPED_TRACE(road.what);
        if (IsRoots(road.folder) && !ActAsUser::Available()) {
            skippedRoads += std::string(road.what) + "; ";
            return;
        }
        for (const char* mode : {"exclusive", "shared"}) {
            SCOPED_TRACE(mode);
            ScratchFolder scratch;
            ASSERT_EQ(0, ::chmod(scratch.path.c_str(), 0755));
            const std::string folder = scratch.File("lab");
            const std::string file = folder + "/Quorvelix.ini";
            const std::string lockFile = file + ".lock";
            ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
            ScratchFolder::Write(file, "[DeviceConf]\n");
            ASSERT_EQ(0, ::chmod(file.c_str(), 0666));
            std::string held;
            switch (road.holder) {
            case Holder::kNone:
                break;
            case Holder::kThisProcess:
                held = ProcessMark::OfThisProcess().Text() + "\n";
                break;
            case Holder::kEnded:
                held = EndedProcessMark() + "\n";
                ASSERT_NE("\n", held);
                break;
            case Holder::kAnotherHost:
                held = "host=lab-pc-2 boot=0d9a61d4-5c0b-4bcd-a5c1-7f2f1f9d6d5e pid=4242 start=77\n";
                break;
            case Holder::kUnmarkedNew:
            case Holder::kUnmarkedOld:
                break;
            }
            if (road.holder != Holder::kNone) {
                ScratchFolder::Write(lockFile, held);
                if (road.holder == Holder::kUnmarkedOld)
                    SetAge(lockFile, LockFile::kUnmarkedGrace + std::chrono::seconds(5));
            }
            if (!IsRoots(road.folder)) {
                struct stat there;
                for (const std::string& path : {folder, file, lockFile}) {
                    if (::lstat(path.c_str(), &there) == 0) {
                        ASSERT_EQ(0, ::lchown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
                    }
                }
            }
            if (road.folder == Folder::kUsersReadOnly) {
                ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
            }
            if (road.folder == Folder::kRootsSticky) {
                ASSERT_EQ(0, ::chmod(folder.c_str(), 01777));
            }

            // Another instance's flock on the file, held for the run.
            const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            if (road.flockHeld) {
                ASSERT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
            }
            CallPlan plan = road.flockHeld ? CallPlan() : CallPlan().WithoutFlockLocks();
            if (road.renameRefused != 0)
                plan.FailNth("rename", CallPlan::kEvery, road.renameRefused);
            SupervisedRun run;
            {
                const ActAsUser user;
                ASSERT_TRUE(user.Active());
                run = supervisor.Run(LockRun(file, lockFile, mode, kRoadWait), plan, kRoadBound);
            }
            ::close(other);
            ::chmod(folder.c_str(), 0755);
            if (!run.unavailable.empty()) {
                unavailable = run.unavailable;
                return;
            }
            ASSERT_NE(SupervisedRun::End::KilledAtBound, run.end) << "the take never ended\n" << run.Describe();
            const char* pattern = std::string(mode) == "exclusive" ? road.exclusive : road.shared;
            EXPECT_EQ(Expected(pattern, lockFile, road.reason), run.output) << run.Describe();
            // Taken by a lock file of its own, where nothing was refused.
            const bool tookTheLockFile = !road.flockHeld && std::string(pattern) == "taken" && road.reason == 0;
            if (tookTheLockFile) {
                EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, ScratchFolder::EntriesOf(folder))
                    << "the stale lock file broken, and the lock file let go";
            } else if (road.holder != Holder::kNone) {
                EXPECT_EQ(held, ScratchFolder::Read(lockFile)) << "another's lock file is left as it was";
            }
        }
    }

    static constexpr milliseconds kRoadWait{300};
    // Room for a loaded machine under a sanitizer; a take that ends keeps
    // nowhere near it.
    static constexpr milliseconds kRoadBound{30000};

    const CallSupervisor supervisor{WatchedCalls::FileWriting()};
    std::string unavailable;
    std::string skippedRoads;
};

TEST_F(LockRoads, EveryRoadToTheWaitEndsWithinItsBound)
{
    using F = Folder;
    using H = Holder;
    const char* const cannotBeBroken = "busy by {lock}: cannot be broken: {reason}";
    const Road roads[] = {
        {"flock held by another instance", F::kUsers, H::kNone, true, 0, 0, "busy", "busy"},
        {"a live holder's lock file", F::kUsers, H::kThisProcess, false, 0, 0, "busy by {lock}: running",
         "busy by {lock}: running"},
        {"a lock file whose holder ended", F::kUsers, H::kEnded, false, 0, 0, "taken", "taken"},
        {"a lock file with no mark, just made", F::kUsers, H::kUnmarkedNew, false, 0, 0, "busy by {lock}: no mark",
         "busy by {lock}: no mark"},
        {"a lock file with no mark past the grace", F::kUsers, H::kUnmarkedOld, false, 0, 0, "taken", "taken"},
        {"another host's lock file", F::kUsers, H::kAnotherHost, false, 0, 0, "busy by {lock}: another host",
         "busy by {lock}: another host"},
        {"an ended holder's lock file in the user's own read-only folder", F::kUsersReadOnly, H::kEnded, false, 0,
         EACCES, cannotBeBroken, "taken"},
        {"an ended holder's lock file with no mark in the user's own read-only folder", F::kUsersReadOnly,
         H::kUnmarkedOld, false, 0, EACCES, cannotBeBroken, "taken"},
        {"an ended holder's lock file of root's in root's folder", F::kRootsShared, H::kEnded, false, 0, EACCES,
         cannotBeBroken, "taken"},
        {"an ended holder's lock file of root's in a sticky folder", F::kRootsSticky, H::kEnded, false, 0, EPERM,
         cannotBeBroken, "taken"},
        {"an ended holder's lock file on a read-only file system", F::kUsers, H::kEnded, false, EROFS, EROFS,
         cannotBeBroken, "taken"},
        {"no lock file, a folder the user may not write", F::kUsersReadOnly, H::kNone, false, 0, EACCES,
         "unguarded: {reason}", "taken"},
        {"a live holder's lock file, a folder the user may not write", F::kUsersReadOnly, H::kThisProcess, false, 0,
         0, "busy by {lock}: running", "busy by {lock}: running"},
        {"another host's lock file, a folder the user may not write", F::kUsersReadOnly, H::kAnotherHost, false, 0,
         0, "busy by {lock}: another host", "busy by {lock}: another host"},
    };
    for (const Road& road : roads) {
        Walk(road);
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
    }
    if (!skippedRoads.empty())
        std::printf("Skipped, as they need root to hand files to another user: %s\n", skippedRoads.c_str());
}

}  // namespace
