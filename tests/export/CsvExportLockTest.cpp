// Where the file system keeps no locks, an export's lock is a lock file
// beside its record. One whose holder ended but that this user may not
// remove (its rename refused, as in a sticky folder of root's or a folder
// this user may not write) keeps the export out without a wait that never
// ends, and the message says the lock could not be taken, names the file,
// its holder and who may remove it, and that nothing was written.
#include "ExportChild.h"

#include "platform/ProcessMark.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CsvExportLockTest : public CsvExportChildTest {};

TEST_F(CsvExportLockTest, ALockFileThatCannotBeBrokenIsNamedAndNothingIsWritten)
{
    const std::string base = "run";
    const std::string lockName = "run.csv.export-lock";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    const std::string lockFile = folder.File(lockName);
    // This process's mark with another start time: a process of this host
    // that ended, whose id this process has now.
    const std::string own = ProcessMark::OfThisProcess().Text();
    const std::string ended = own.substr(0, own.rfind(" start=")) + " start=1\n";
    ScratchFolder::Write(lockFile, ended);
    const auto breaksTheLock = [&](const WatchedCall& call) { return call.Is("rename") && call.Touches(lockName); };
    const SupervisedRun run =
        Export(folder.path, base, kStopped, true,
               CallPlan().WithoutFlockLocks().On(breaksTheLock, CallPlan::kEvery, CallVerdict::Fail(EACCES)),
               WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_NE(SupervisedRun::End::KilledAtBound, run.end) << "the export never gave up\n" << run.Describe();
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const std::vector<Shown> shown = MessagesOf(run.output);
    ASSERT_EQ(2u, shown.size()) << run.output;
    EXPECT_EQ(U("データを保存できませんでした。同じ名前のデータのロックを取れませんでした。\n") +
                  folder.File(RecordName(base)) + "\n" + U("ロックファイル ") + lockFile + U(" は、コンピューター ") +
                  ProcessMark::OfThisProcess().Host() + U(" のプロセス ") + std::to_string(::getpid()) +
                  U(" が持っていましたが、そのプロセスは終わっています。このプログラムには、このファイルを削除できません (") +
                  std::strerror(EACCES) +
                  U(")。\nこのフォルダーでファイルを削除できるユーザーが、このファイルを削除してください。\n\n"
                    "何も書き込んでいません。"),
              shown[1].text);
    EXPECT_EQ((std::vector<std::string>{lockName, "run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv",
                                        "run_005.csv"}),
              ScratchFolder::EntriesOf(folder.path));
    EXPECT_EQ(ended, ScratchFolder::Read(lockFile));
}

}  // namespace
