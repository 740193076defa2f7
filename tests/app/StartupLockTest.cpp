// The real program's start where the settings file's folder keeps no flock
// locks (flock refused in the supervised child, as NFS without its lock
// service answers) and a lock file left beside the settings file by a
// program that ended cannot be removed (its rename refused, as in root's
// folder of a lab or a sticky one): the start never waits past its bound,
// and since the lock file's holder ended, it reads the file and the window
// opens with its settings.
#include "platform/ProcessMark.h"
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

// Room for a start under a sanitizer on a loaded machine.
constexpr std::chrono::milliseconds kBound{60000};

TEST(StartupLockTest, TheWindowOpensBesideALockFileThatCannotBeBroken)
{
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("Quorvelix.ini"), "[DeviceConf]\r\nComportName=COM7:\r\n");
    // This process's mark with another start time: a process of this host
    // that ended, whose id this process has now.
    const std::string own = ProcessMark::OfThisProcess().Text();
    const std::string ended = own.substr(0, own.rfind(" start=")) + " start=1\n";
    ScratchFolder::Write(folder.File("Quorvelix.ini.lock"), ended);

    CallSupervisor supervisor(WatchedCalls().Add("flock").Add("rename"));
    supervisor.InFolder(folder.path);
    const SupervisedRun run = supervisor.Run(
        {"program-start"}, CallPlan().WithoutFlockLocks().FailNth("rename", CallPlan::kEvery, EACCES), kBound);
    if (!run.unavailable.empty())
        GTEST_SKIP() << run.unavailable;
    ASSERT_NE(SupervisedRun::End::KilledAtBound, run.end) << "the program never opened its window\n" << run.Describe();
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ("window opened COM7:\n", run.output) << run.Describe();
    EXPECT_EQ(ended, ScratchFolder::Read(folder.File("Quorvelix.ini.lock")));
}

}  // namespace
