// Saves and loads of one file on a file system that keeps no flock locks
// (flock fails with ENOLCK in the supervised child, as NFS without its lock
// service answers) and on one that does: two saves take turns by a lock
// file beside the file, a load waits for a save under way and never reads
// it half way, a save whose lock file was broken before its write does not
// write under it, and where no lock file can be made the save asks first.
#include "SaveGround.h"
#include "platform/ProcessMark.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class SaveLockTest : public SupervisedSaveTest {
protected:
    // The plan of a child on the file system the case stands for.
    CallPlan Plan(bool flockWorks) const { return flockWorks ? CallPlan() : CallPlan().WithoutFlockLocks(); }

    // A save or a load that waits for a lock gives up at FileSaver::kLockWait;
    // this leaves room for a loaded machine under a sanitizer.
    static constexpr std::chrono::milliseconds kBound{30000};
};

// The first save is held between its write and its cut while a second
// instance saves the file (or, on the second round, loads it): the second
// waits, and then saves over the first's whole text, or reads it.
TEST_F(SaveLockTest, ASecondSaveOrALoadWaitsForASaveUnderWay) {
    for (const bool flockWorks : {true, false}) {
        for (const bool secondLoads : {false, true}) {
            SCOPED_TRACE(std::string(flockWorks ? "flock works" : "no flock: a lock file") +
                         (secondLoads ? ", a load meanwhile" : ", a save meanwhile"));
            const SaveGround ground(Way::InPlaceCopyBeside, LongerOldText());
            Signal secondStarted;
            SupervisedRun second;
            std::thread meanwhile;
            const auto holdFirst = [&](const WatchedCall& call) {
                if (call.Is("ftruncate") && call.fdPath == ground.File() && !meanwhile.joinable()) {
                    meanwhile = std::thread([&] {
                        const std::vector<std::string> operation =
                            secondLoads ? std::vector<std::string>{"settings-load", ground.File(), ground.CopyFolder()}
                                        : ground.Save("COM4:");
                        secondStarted.Set();
                        second = CallSupervisor(WatchedCalls::FileWriting()).Run(operation, Plan(flockWorks));
                    });
                    secondStarted.Wait(std::chrono::seconds(30));
                    // Time for the second to read or write now, were it not held back.
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
                return false;
            };
            const SupervisedRun first =
                supervisor.Run(ground.Save(), Plan(flockWorks).On(holdFirst, CallPlan::kEvery, CallVerdict()));
            if (meanwhile.joinable())
                meanwhile.join();
            if (!Supervised(first))
                GTEST_SKIP() << skipped;
            EXPECT_TRUE(first.Succeeded()) << first.Describe();
            EXPECT_TRUE(second.Succeeded()) << second.Describe();
            const std::string left = ScratchFolder::Read(ground.File());
            if (secondLoads) {
                EXPECT_EQ(std::string("loaded ") + kPort + "\n", second.output) << second.Describe();
                EXPECT_TRUE(Contains(left, std::string("ComportName=") + kPort)) << left;
            } else {
                EXPECT_EQ("saved\n", second.output) << second.Describe();
                EXPECT_TRUE(Contains(left, "ComportName=COM4:")) << left;
                EXPECT_TRUE(Contains(left, "[Tool]\r\nKey=1\r\n")) << left;
                EXPECT_EQ(std::string::npos, left.find('\0')) << "NUL bytes after the text";
            }
            EXPECT_EQ(ScratchFolder::Read(ground.File()), ScratchFolder::Read(ground.SecondName()));
            EXPECT_EQ(std::vector<std::string>{}, ground.Beside()) << "no copy, note or lock file left";
        }
    }
}

// No flock, and the folder takes no lock file: nothing keeps another save
// out. The save writes nothing and says so, then saves with the user's
// consent.
TEST_F(SaveLockTest, WhereNothingKeepsOtherSavesOutTheSaveAsksFirst) {
    const SaveGround ground(Way::InPlaceCopyInTheUsersFolder);
    const SupervisedRun asked = supervisor.Run(ground.Save(), CallPlan().WithoutFlockLocks());
    if (!Supervised(asked))
        GTEST_SKIP() << skipped;
    EXPECT_TRUE(Contains(asked.output, "kind ConsentNeeded\n") && Contains(asked.output, "asks without-lock\n"))
        << asked.Describe();
    EXPECT_TRUE(Contains(asked.output, ground.File() + ".lock")) << asked.output;
    EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
    std::vector<std::string> save = ground.Save();
    save.push_back("without-lock");
    const SupervisedRun consented = supervisor.Run(save, CallPlan().WithoutFlockLocks());
    EXPECT_TRUE(consented.Succeeded()) << consented.Describe();
    EXPECT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
}

// A lock file left by a program of another host that has ended (the state
// of a process elsewhere cannot be asked): the save waits, writes nothing,
// and names the lock file and its holder so that the user can remove it.
TEST_F(SaveLockTest, ALockFileAnotherHostsProgramLeftIsNamed) {
    const SaveGround ground(Way::Rename);
    const std::string lockFile = ground.File() + ".lock";
    ScratchFolder::Write(lockFile, "host=lab-pc-2 boot=0d9a61d4-5c0b-4bcd-a5c1-7f2f1f9d6d5e pid=4242 start=77\n");
    const SupervisedRun busy = supervisor.Run(ground.Save(), CallPlan().WithoutFlockLocks());
    if (!Supervised(busy))
        GTEST_SKIP() << skipped;
    EXPECT_TRUE(Contains(busy.output, "kind Busy\n")) << busy.Describe();
    EXPECT_TRUE(Contains(busy.output, "ロックファイル " + lockFile + " は、コンピューター lab-pc-2 のプロセス 4242 が持っています。"))
        << busy.output;
    EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
    EXPECT_TRUE(Contains(ScratchFolder::Read(lockFile), "host=lab-pc-2")) << "another host's lock is never broken";
}

// A lock file whose holder ended but that this user may not remove (its
// rename refused, as in root's folder of a lab or a sticky one): a save
// gives up within its wait, writes nothing, and names the file, its holder
// and what to do; a load reads past it, since its holder ended.
TEST_F(SaveLockTest, ALockFileThatCannotBeBrokenIsNamedAndALoadReadsPastIt) {
    const SaveGround ground(Way::Rename);
    const std::string lockFile = ground.File() + ".lock";
    // This process's mark, with another start time: a process of this host
    // that ended, whose id this process has now.
    const std::string own = ProcessMark::OfThisProcess().Text();
    const std::string ended = own.substr(0, own.rfind(" start=")) + " start=1\n";
    ScratchFolder::Write(lockFile, ended);
    const CallPlan refused = CallPlan().WithoutFlockLocks().FailNth("rename", CallPlan::kEvery, EACCES);
    const SupervisedRun save = supervisor.Run(ground.Save(), refused, kBound);
    if (!Supervised(save))
        GTEST_SKIP() << skipped;
    ASSERT_NE(SupervisedRun::End::KilledAtBound, save.end) << "the save never gave up\n" << save.Describe();
    EXPECT_TRUE(Contains(save.output, "kind Busy\n")) << save.Describe();
    EXPECT_TRUE(Contains(save.output, "reason このファイルのロックを取れませんでした。\nロックファイル " + lockFile +
                                          " は、コンピューター " + ProcessMark::OfThisProcess().Host() + " のプロセス " +
                                          std::to_string(::getpid()) +
                                          " が持っていましたが、そのプロセスは終わっています。"
                                          "このプログラムには、このファイルを削除できません (" +
                                          std::strerror(EACCES) +
                                          ")。\nこのフォルダーでファイルを削除できるユーザーが、このファイルを削除してください。\n"))
        << save.output;
    EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
    EXPECT_EQ(ended, ScratchFolder::Read(lockFile)) << "a lock file that cannot be broken is left as it is";

    const SupervisedRun load = supervisor.Run({"settings-load", ground.File(), ground.CopyFolder()}, refused, kBound);
    ASSERT_NE(SupervisedRun::End::KilledAtBound, load.end) << "the load never ended\n" << load.Describe();
    EXPECT_EQ("loaded COM1:\n", load.output) << load.Describe();
    EXPECT_EQ(ended, ScratchFolder::Read(lockFile));
}

// The save's lock file is taken from it (someone broke it for stale) after
// its read, before its write: it writes nothing under it, reads the file
// again under a lock of its own, and only then writes.
TEST_F(SaveLockTest, ASaveWhoseLockFileWasBrokenDoesNotWriteUnderIt) {
    const SaveGround ground(Way::InPlaceCopyBeside);
    const std::string lockFile = ground.File() + ".lock";
    bool broken = false;
    const auto breakTheLock = [&](const WatchedCall& call) {
        if (!broken && call.Is("fsync") && Contains(call.fdPath, ".tmp")) {
            broken = ::unlink(lockFile.c_str()) == 0;
        }
        return false;
    };
    const SupervisedRun run = supervisor.Run(ground.Save(), CallPlan().WithoutFlockLocks().On(breakTheLock, CallPlan::kEvery, CallVerdict()));
    if (!Supervised(run))
        GTEST_SKIP() << skipped;
    ASSERT_TRUE(broken) << run.Describe();
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    std::vector<int> locksMade;
    int firstWrite = 0;
    for (const WatchedCall& call : run.calls) {
        if (call.Is("open") && call.Touches(".lock"))
            locksMade.push_back(call.order);
        if (firstWrite == 0 && call.Is("write") && call.fdPath == ground.File())
            firstWrite = call.order;
    }
    ASSERT_EQ(2u, locksMade.size()) << run.Describe();
    EXPECT_LT(locksMade[1], firstWrite) << "written under the broken lock\n" << run.Describe();
    EXPECT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
    EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
}

}  // namespace
