// The call supervisor, which the tests of the settings save and the CSV
// export stop at chosen system calls: a child killed before a call leaves
// what a kill there leaves, a call made to fail returns the errno given to
// the child, each watched call is recorded with the paths it names, and a
// child that never ends is killed at the bound.
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The target's bytes before each run; a run cut short before the rename leaves them.
const std::string kOld = "old\n";
// Three lines, written by the write-file operation in three write calls, so a kill between them
// leaves the new file partly written.
const std::string kText = "one\ntwo\nthree\n";

using Contents = std::map<std::string, std::string>;

// Every file of the folder with its bytes.
Contents ContentsOf(const std::string& folder)
{
    // Keyed by file name alone, so a comparison ignores the order the folder lists its entries in;
    // subfolders are not entered.
    Contents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        contents[entry.path().filename().string()] = ScratchFolder::Read(entry.path().string());
    return contents;
}

std::string Canonical(const std::string& path)
{
    // Resolves links in the scratch path, so the paths the tests expect compare equal to the ones
    // the supervisor records.
    return std::filesystem::canonical(path).string();
}

TEST(CallSupervisor, RecordsEachFileWritingCallWithThePathsItNames)
{
    // The target named whole, and relative to the folder the child starts
    // in, which the supervisor joins to it.
    for (const bool relative : {false, true}) {
        ScratchFolder scratch;
        const std::string folder = Canonical(scratch.path);
        const std::string target = folder + "/a.ini";
        const std::string fresh = target + ".new";
        ScratchFolder::Write(target, kOld);
        const SupervisedRun run = CallSupervisor(WatchedCalls::FileWriting())
                                      .InFolder(folder)
                                      .Run({"write-file", relative ? "a.ini" : target, kText});
        // A run the platform cannot supervise, or whose paths could not be read from the child,
        // skips: this test checks paths.
        if (!run.unavailable.empty())
            GTEST_SKIP() << run.unavailable;
        if (!run.pathsUnread.empty())
            GTEST_SKIP() << run.pathsUnread;
        ASSERT_TRUE(run.Succeeded()) << run.Describe();

        // Per call, its family, the paths it names and the file behind its descriptor, empty where
        // it uses none.
        struct Expected {
            const char* family;
            std::vector<std::string> paths;
            std::string fdPath;
        };
        // Neither the folder's opening for its sync (read only) nor what
        // the child writes on its standard output and error.
        const Expected expected[] = {
            {"open", {fresh}, ""},
            {"write", {}, fresh},
            {"write", {}, fresh},
            {"write", {}, fresh},
            {"fsync", {}, fresh},
            {"rename", {fresh, target}, ""},
            {"fsync", {}, folder},
        };
        // Exactly the seven calls of the table, numbered from 1 in the order made.
        ASSERT_EQ(std::size(expected), run.calls.size()) << run.Describe();
        for (std::size_t i = 0; i < run.calls.size(); ++i) {
            const WatchedCall& call = run.calls[i];
            SCOPED_TRACE(call.Describe() + (relative ? ", relative" : ", whole"));
            EXPECT_EQ(static_cast<int>(i) + 1, call.order);
            EXPECT_TRUE(call.Is(expected[i].family));
            EXPECT_EQ(expected[i].paths, call.paths);
            EXPECT_EQ(expected[i].fdPath, call.fdPath);
            // With no plan, every watched call is let through.
            EXPECT_EQ(CallVerdict::Kind::Continue, call.verdict.kind);
        }
        EXPECT_EQ(kText, ScratchFolder::Read(target));
        EXPECT_NE(std::string::npos, run.output.find("write-file: done")) << run.output;
    }
}

TEST(CallSupervisor, AKillBeforeEachCallLeavesWhatAKillThereLeaves)
{
    struct Case {
        int order;
        const char* call;
        Contents left;
    };
    // KillAt(n) kills the child before its nth watched call runs, so the folder holds what the
    // first n-1 calls made: at 3, the second write, a.ini.new holds only "one\n"; at 6 the rename
    // never ran and both files stay; at 7 only the folder's fsync is missed and a.ini already
    // holds the new text.
    const Case cases[] = {
        {1, "open", {{"a.ini", kOld}}},
        {2, "first write", {{"a.ini", kOld}, {"a.ini.new", ""}}},
        {3, "second write", {{"a.ini", kOld}, {"a.ini.new", "one\n"}}},
        {4, "third write", {{"a.ini", kOld}, {"a.ini.new", "one\ntwo\n"}}},
        {5, "fsync", {{"a.ini", kOld}, {"a.ini.new", kText}}},
        {6, "rename", {{"a.ini", kOld}, {"a.ini.new", kText}}},
        {7, "folder's fsync", {{"a.ini", kText}}},
    };
    // One supervisor serves every case; each case gets a fresh folder and plan.
    const CallSupervisor supervisor(WatchedCalls::FileWriting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ScratchFolder scratch;
        ScratchFolder::Write(scratch.File("a.ini"), kOld);
        const SupervisedRun run = supervisor.Run({"write-file", scratch.File("a.ini"), kText}, CallPlan().KillAt(c.order));
        if (!run.unavailable.empty())
            GTEST_SKIP() << run.unavailable;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, run.end) << run.Describe();
        EXPECT_EQ(SIGKILL, run.signal);
        // The struck call is recorded too, as the last: n calls for a kill at n.
        ASSERT_EQ(static_cast<std::size_t>(c.order), run.calls.size()) << run.Describe();
        // Struck gives the call the plan acted on.
        ASSERT_NE(nullptr, run.Struck());
        EXPECT_EQ(c.order, run.Struck()->order);
        EXPECT_EQ(CallVerdict::Kind::Kill, run.calls.back().verdict.kind);
        EXPECT_EQ(c.left, ContentsOf(scratch.path));
    }
}

TEST(CallSupervisor, AFailedCallReturnsTheErrnoGivenAndTheOthersRun)
{
    struct Case {
        const char* what;
        std::vector<std::string> operation;  // file names, joined to the folder
        std::function<CallPlan()> plan;
        bool byPath;  // the plan chooses by path
        std::string said;
        Contents left;
    };
    // Each failure is checked against what the operation does next: with the second unlink
    // failing, x and z still go and y stays, so the run goes on past the failed call; a failed
    // rename or fsync stops write-file before any rename, leaving a.ini old beside the full
    // a.ini.new.
    const Case cases[] = {
        {"the second unlink",
         {"remove-files", "x", "y", "z"},
         [] { return CallPlan().FailNth("unlink", 2, EIO); },
         false,
         "y: Input/output error",
         {{"a.ini", kOld}, {"y", "y"}}},
        {"the rename, busy",
         {"write-file", "a.ini", kText},
         [] { return CallPlan().FailNth("rename", 1, EBUSY); },
         false,
         "write-file: rename: Device or resource busy",
         {{"a.ini", kOld}, {"a.ini.new", kText}, {"x", "x"}, {"y", "y"}, {"z", "z"}}},
        {"every fsync",
         {"write-file", "a.ini", kText},
         [] { return CallPlan().FailNth("fsync", CallPlan::kEvery, EIO); },
         false,
         "write-file: fsync: Input/output error",
         {{"a.ini", kOld}, {"a.ini.new", kText}, {"x", "x"}, {"y", "y"}, {"z", "z"}}},
        {"the new file's second write, by its path",
         {"write-file", "a.ini", kText},
         [] {
             // Counts only the writes whose path is a.ini.new and fails the second, so the first
             // line is left in the new file; this needs the paths, hence byPath.
             return CallPlan().On([](const WatchedCall& call) { return call.Is("write") && call.Touches("a.ini.new"); },
                                  2, CallVerdict::Fail(ENOSPC));
         },
         true,
         "write-file: write: No space left on device",
         {{"a.ini", kOld}, {"a.ini.new", "one\n"}, {"x", "x"}, {"y", "y"}, {"z", "z"}}},
    };
    const CallSupervisor supervisor(WatchedCalls::FileWriting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        ScratchFolder::Write(scratch.File("a.ini"), kOld);
        // Files each holding its own name, left alone by write-file and removed in part by
        // remove-files.
        for (const char* name : {"x", "y", "z"})
            ScratchFolder::Write(scratch.File(name), name);
        // The operation's name is kept, file names are joined to the fresh folder and the text to
        // write is passed as it is.
        std::vector<std::string> operation = {c.operation[0]};
        for (std::size_t i = 1; i < c.operation.size(); ++i)
            operation.push_back(c.operation[i] == kText ? kText : scratch.File(c.operation[i]));
        const SupervisedRun run = supervisor.Run(operation, c.plan());
        if (!run.unavailable.empty())
            GTEST_SKIP() << run.unavailable;
        // Plans that count calls by family work without paths; only a plan that picks by path must
        // skip.
        if (c.byPath && !run.pathsUnread.empty())
            GTEST_SKIP() << "the plan chooses by path: " << run.pathsUnread;
        ASSERT_EQ(SupervisedRun::End::Exited, run.end) << run.Describe();
        // A failed call makes the child exit with status 1 and print the errno's message, which
        // the case's said text matches.
        EXPECT_EQ(1, run.exitStatus);
        EXPECT_NE(std::string::npos, run.output.find(c.said)) << run.Describe();
        ASSERT_NE(nullptr, run.Struck()) << run.Describe();
        EXPECT_EQ(CallVerdict::Kind::Fail, run.Struck()->verdict.kind);
        EXPECT_EQ(c.left, ContentsOf(scratch.path));
    }
}

TEST(CallSupervisor, OnlyTheFcntlCommandsThatSetALockAreWatched)
{
    ScratchFolder scratch;
    const std::string file = Canonical(scratch.path) + "/locked";
    ScratchFolder::Write(file, "");
    const SupervisedRun run = CallSupervisor(WatchedCalls::FileWriting()).Run({"lock-file", file});
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // Only the lock-setting calls are recorded: the two fcntl set-lock commands and the flock.
    ASSERT_EQ(3u, run.calls.size()) << run.Describe();
    EXPECT_EQ("fcntl", run.calls[0].name);
    // The second argument of fcntl is its command.
    EXPECT_EQ(static_cast<unsigned long long>(F_SETLK), run.calls[0].arguments[1]);
    EXPECT_EQ("fcntl", run.calls[1].name);
    EXPECT_EQ(static_cast<unsigned long long>(F_OFD_SETLK), run.calls[1].arguments[1]);
    EXPECT_EQ("flock", run.calls[2].name);
    for (const WatchedCall& call : run.calls) {
        // The descriptor's path can only be checked when the child's paths were readable.
        if (run.pathsUnread.empty()) {
            EXPECT_EQ(file, call.fdPath) << call.Describe();
        }
    }
}

TEST(CallSupervisor, ASetOfATestsOwnWatchesItsCallsAlone)
{
    ScratchFolder scratch;
    const std::string folder = Canonical(scratch.path);
    const std::string target = folder + "/a.ini";
    // Every opening, read only too; and the syncs.
    const SupervisedRun run =
        CallSupervisor(WatchedCalls().Add("open").Add("fsync")).Run({"write-file", target, kText});
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The new file's opening and sync, then the folder's read-only opening and its sync.
    const std::vector<std::string> families = {"open", "fsync", "open", "fsync"};
    ASSERT_EQ(families.size(), run.calls.size()) << run.Describe();
    for (std::size_t i = 0; i < families.size(); ++i)
        EXPECT_TRUE(run.calls[i].Is(families[i])) << run.calls[i].Describe();
    if (run.pathsUnread.empty()) {
        // The folder's opening names the folder itself.
        EXPECT_EQ(std::vector<std::string>{folder}, run.calls[2].paths);
    }
}

TEST(CallSupervisor, TheWatchEndsWhenTheOperationReturns)
{
    // What runs at the child's exit (a sanitizer's leak check, its report)
    // is no call of the operation's.
    ScratchFolder scratch;
    const SupervisedRun run = CallSupervisor(WatchedCalls::FileWriting()).Run({"create-at-exit", scratch.File("late")});
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The child was watched, yet the file made at its exit shows up with no call recorded.
    EXPECT_TRUE(run.watched);
    EXPECT_TRUE(run.calls.empty()) << run.Describe();
    EXPECT_EQ(std::vector<std::string>{"late"}, scratch.Names());
}

TEST(CallSupervisor, ARunThatCannotBeWatchedSaysWhy)
{
    const SupervisedRun unknownCall =
        CallSupervisor(WatchedCalls().Add("frobnicate")).Run({"remove-files", "/nonexistent/frobnicate"});
    EXPECT_EQ(SupervisedRun::End::NotStarted, unknownCall.end);
    EXPECT_NE(std::string::npos, unknownCall.problem.find("frobnicate")) << unknownCall.Describe();

    // An operation the child does not know runs unwatched and exits; its output carries
    // write-file, and the problem is set.
    const SupervisedRun unknownOperation = CallSupervisor(WatchedCalls::FileWriting()).Run({"frobnicate"});
    if (!unknownOperation.unavailable.empty())
        GTEST_SKIP() << unknownOperation.unavailable;
    EXPECT_FALSE(unknownOperation.watched);
    EXPECT_EQ(SupervisedRun::End::Exited, unknownOperation.end) << unknownOperation.Describe();
    EXPECT_NE("", unknownOperation.problem);
    EXPECT_NE(std::string::npos, unknownOperation.output.find("write-file")) << unknownOperation.Describe();
}

TEST(CallSupervisor, AChildThatNeverEndsIsKilledAtTheBound)
{
    // Short, for a quick test; on a loaded machine the watch may not even
    // have begun by then, and the child is killed all the same.
    const SupervisedRun run =
        CallSupervisor(WatchedCalls::FileWriting()).Run({"hang"}, CallPlan(), std::chrono::milliseconds(1500));
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    EXPECT_EQ(SupervisedRun::End::KilledAtBound, run.end) << run.Describe();
    EXPECT_EQ(SIGKILL, run.signal);
}

TEST(CallSupervisor, AChildWhoseMemoryMayNotBeReadIsStillWatchedWithoutPaths)
{
    ScratchFolder scratch;
    // The folder is handed to the ordinary user, so the child acting as that user may write in it.
    ASSERT_EQ(0, ::chown(scratch.path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    // Root may read any process's memory: only an ordinary user meets a
    // child it may not read, and the child is that user's too.
    const ActAsUser user;
    ASSERT_TRUE(user.Active());
    const std::string target = scratch.File("a.ini");
    ScratchFolder::Write(target, kOld);
    const CallSupervisor supervisor(WatchedCalls::FileWriting());
    // This operation's memory may not be read, so paths are not known: calls are still recorded by
    // family, with no paths.
    const SupervisedRun run = supervisor.Run({"write-file-undumpable", target, kText});
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_NE("", run.pathsUnread);
    const std::vector<std::string> families = {"open", "write", "write", "write", "fsync", "rename", "fsync"};
    ASSERT_EQ(families.size(), run.calls.size()) << run.Describe();
    for (std::size_t i = 0; i < families.size(); ++i) {
        EXPECT_TRUE(run.calls[i].Is(families[i])) << run.calls[i].Describe();
        EXPECT_TRUE(run.calls[i].paths.empty()) << run.calls[i].Describe();
    }
    // A plan that counts by family still works: killed at its first rename, the target keeps the
    // text of the run before.
    const SupervisedRun cut = supervisor.Run({"write-file-undumpable", target, "new\n"}, CallPlan().KillAtNth("rename", 1));
    EXPECT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    EXPECT_EQ(kText, ScratchFolder::Read(target));

    // Calls that name no path: their descriptors are as closed to the test.
    std::filesystem::remove(target + ".new");
    // Only fsync is watched; the first of its two calls shows no descriptor path either.
    const SupervisedRun syncs = CallSupervisor(WatchedCalls().Add("fsync")).Run({"write-file-undumpable", target, kText});
    ASSERT_TRUE(syncs.Succeeded()) << syncs.Describe();
    EXPECT_NE("", syncs.pathsUnread);
    ASSERT_EQ(2u, syncs.calls.size()) << syncs.Describe();
    EXPECT_EQ("", syncs.calls[0].fdPath);
}

}  // namespace
