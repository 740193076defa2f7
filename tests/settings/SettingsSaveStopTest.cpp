// The settings save in a child program stopped at its system calls (the
// call supervisor): killed at each call that writes a file, on each of its
// ways (a rename; in place with the old text's copy beside the file; in
// place with the copy in the user's folder), it leaves the old text or the
// whole new one, or the next start names a file that holds exactly the old
// text, which a later save leaves as it is; a save that completes leaves
// nothing. Another program's change made during a save is kept, two saves
// of one file take turns, and a save goes in place where the system refuses
// a rename (a single-file bind mount), room for a second copy, or the
// file's attributes on a new file.
#include "SaveGround.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class SettingsSaveStopTest : public SupervisedSaveTest {};

TEST_F(SettingsSaveStopTest, AKilledSaveLeavesTheOldTextOrTheNewOneOrACopyTheNextStartNames) {
    const std::string old = LongerOldText();
    bool mixed = false;  // some kill left part of each text
    for (const Way way : {Way::Rename, Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        SCOPED_TRACE(Named(way));
        std::string whole;  // what a save that completes writes
        int calls = 0;
        {
            const SaveGround ground(way, old);
            const ino_t before = InodeOf(ground.File());
            const SupervisedRun run = supervisor.Run(ground.Save());
            if (!Supervised(run))
                GTEST_SKIP() << skipped;
            ASSERT_TRUE(run.Succeeded()) << run.Describe();
            whole = ScratchFolder::Read(ground.File());
            ASSERT_TRUE(Contains(whole, std::string("ComportName=") + kPort)) << whole;
            ASSERT_TRUE(Contains(whole, "[Tool]\r\nKey=1\r\n")) << whole;
            ASSERT_LT(whole.size(), old.size());
            EXPECT_EQ(way == Way::Rename, InodeOf(ground.File()) != before);
            // A save that completes leaves nothing beside the file.
            EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
            EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished());
            calls = static_cast<int>(run.calls.size());
            ASSERT_GT(calls, 3) << run.Describe();
        }
        for (int order = 1; order <= calls; ++order) {
            SCOPED_TRACE("killed at call " + std::to_string(order));
            const SaveGround ground(way, old);
            const SupervisedRun cut = supervisor.Run(ground.Save(), CallPlan().KillAt(order));
            ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
            const std::string left = ScratchFolder::Read(ground.File());
            const std::vector<std::string> copies = ground.Unfinished();
            for (const std::string& copy : copies)
                EXPECT_TRUE(ScratchFolder::Read(copy) == old) << copy << "\n" << cut.Describe();
            if (left != old && left != whole) {
                mixed = true;
                EXPECT_FALSE(copies.empty()) << "the file holds part of each text and nothing says so\n"
                                             << cut.Describe();
            }
            // A later save that refuses the mixed file leaves every copy as
            // it is; one that saves the file whole retires the stopped save:
            // its copy (recorded in its note) and its note go.
            const SupervisedRun later = CallSupervisor(WatchedCalls()).Run(ground.Save("COM4:"));
            if (later.Succeeded()) {
                EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished());
                EXPECT_EQ(std::vector<std::string>{}, ground.Kept()) << cut.Describe();
            } else {
                EXPECT_TRUE(Contains(later.output, "kind ExistingRefused")) << later.Describe();
                for (const std::string& copy : copies)
                    EXPECT_TRUE(ScratchFolder::Read(copy) == old) << copy;
                EXPECT_EQ(copies, ground.Unfinished());
            }
        }
    }
    // The kills met the state the copy is for.
    EXPECT_TRUE(mixed);
}

// The note of a save in place is what lets the next start, in whatever
// folder, name the copy: where it cannot be written whole (its text, its
// sync, its name, its folder's sync), the save writes nothing, leaves
// neither copy nor note, and asks as where no copy can be made, naming the
// state folder and why; with the user's consent it writes the file without
// a copy.
TEST_F(SettingsSaveStopTest, ASaveInPlaceWhoseNoteCannotBeWrittenAsksFirst) {
    for (const Way way : {Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        // In the user's folder the copy's text is the first file written there.
        const int noteFile = way == Way::InPlaceCopyBeside ? 1 : 2;
        struct Case {
            const char* what;
            std::function<CallPlan(const SaveGround&)> plan;
            int error;
        };
        // The note file's call failed: the noteFile-th such call on a file
        // in the state folder.
        const auto onTheNoteFile = [noteFile](const char* name, int error) {
            return [noteFile, name, error](const SaveGround& ground) {
                const std::string inState = ground.CopyFolder() + "/";
                return CallPlan().On([inState, name](const WatchedCall& call) {
                    return call.Is(name) && call.fdPath.rfind(inState, 0) == 0;
                }, noteFile, CallVerdict::Fail(error));
            };
        };
        const Case cases[] = {
            {"the note's text", onTheNoteFile("write", ENOSPC), ENOSPC},
            {"the note's sync", onTheNoteFile("fsync", EIO), EIO},
            {"the note's name",
             [](const SaveGround&) {
                 return CallPlan().On([](const WatchedCall& call) {
                     return call.Is("rename") && call.Touches(".save-note");
                 }, 1, CallVerdict::Fail(EIO));
             },
             EIO},
            {"the state folder's sync once the note has its name",
             [](const SaveGround& ground) {
                 const auto named = std::make_shared<bool>(false);
                 const std::string folder = ground.CopyFolder();
                 return CallPlan().On([named, folder](const WatchedCall& call) {
                     if (call.Is("rename") && call.Touches(".save-note"))
                         *named = true;
                     return *named && call.Is("fsync") && call.fdPath == folder;
                 }, 1, CallVerdict::Fail(EIO));
             },
             EIO},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Named(way)) + ", " + c.what);
            const SaveGround ground(way);
            const SupervisedRun asked = supervisor.Run(ground.Save(), c.plan(ground));
            if (!Supervised(asked))
                GTEST_SKIP() << skipped;
            EXPECT_NE(nullptr, asked.Struck()) << asked.Describe();
            EXPECT_TRUE(Contains(asked.output, "kind ConsentNeeded\n") && Contains(asked.output, "asks without-copy\n") &&
                        Contains(asked.output, ground.CopyFolder() + " (" + std::strerror(c.error) + ")"))
                << asked.Describe();
            EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
            EXPECT_EQ(std::vector<std::string>{}, ground.Beside());

            std::vector<std::string> withoutCopy = ground.Save();
            withoutCopy.push_back("without-copy");
            const SupervisedRun consented = supervisor.Run(withoutCopy, c.plan(ground));
            EXPECT_TRUE(consented.Succeeded()) << consented.Describe();
            EXPECT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
            EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
        }
    }
}

// Every name a copy may take is taken just before the copy takes its own:
// the save writes its note once, not once for each name, leaves neither
// copy nor note, and asks, naming the folder and why.
TEST_F(SettingsSaveStopTest, WhenEveryCopyNameIsTakenMeanwhileTheSaveAsksNamingWhy) {
    const SaveGround ground(Way::InPlaceCopyBeside);
    std::vector<std::string> taken;
    const auto takeEveryName = [&](const WatchedCall& call) {
        if (taken.empty() && call.Is("rename") && call.Touches(".before-save")) {
            for (int serial = 1; serial <= 100; ++serial) {
                taken.push_back(ground.File() + ".before-save" + (serial == 1 ? "" : "-" + std::to_string(serial)));
                ScratchFolder::Write(taken.back(), "someone else's\n");
            }
        }
        return false;
    };
    const SupervisedRun run = supervisor.Run(ground.Save(), CallPlan().On(takeEveryName, CallPlan::kEvery, CallVerdict()));
    if (!Supervised(run))
        GTEST_SKIP() << skipped;
    ASSERT_FALSE(taken.empty()) << run.Describe();
    EXPECT_TRUE(Contains(run.output, "kind ConsentNeeded\n") && Contains(run.output, "asks without-copy\n") &&
                Contains(run.output, ground.Folder() + " (" + std::strerror(EEXIST) + ")"))
        << run.Describe();
    int notesNamed = 0;
    for (const WatchedCall* call : run.Named("rename"))
        notesNamed += call->Touches(".save-note") ? 1 : 0;
    EXPECT_EQ(1, notesNamed) << run.Describe();
    EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
    std::vector<std::string> left;
    for (const std::string& name : ground.Beside())
        if (!Contains(name, ".before-save"))
            left.push_back(name);
    EXPECT_EQ(std::vector<std::string>{}, left);
    for (const std::string& path : taken)
        EXPECT_EQ("someone else's\n", ScratchFolder::Read(path));
}

// Another program adds its group while the save writes: the save reads the
// file again and keeps it, or, when the file keeps changing, gives up and
// says so.
TEST_F(SettingsSaveStopTest, AChangeAnotherProgramMakesDuringTheSaveIsKept) {
    const std::string theirs = kOld + "[NewTool]\r\nMode=7\r\n";
    for (const Way way : {Way::Rename, Way::InPlaceCopyBeside}) {
        for (const bool everyTime : {false, true}) {
            SCOPED_TRACE(std::string(Named(way)) + (everyTime ? ", changed at every try" : ", changed once"));
            const SaveGround ground(way);
            int changes = 0;
            // Just before the save's new file (or the old text's copy) is
            // synced: after the read, before the text takes the file's place.
            const auto change = [&](const WatchedCall& call) {
                if (call.Is("fsync") && Contains(call.fdPath, ".tmp") && call.fdPath.rfind(ground.Folder(), 0) == 0 &&
                    (everyTime || changes == 0)) {
                    ++changes;
                    const std::string text = theirs + "; change " + std::to_string(changes) + "\r\n";
                    if (way == Way::Rename) {
                        ScratchFolder::Write(ground.File() + ".theirs", text);
                        ::rename((ground.File() + ".theirs").c_str(), ground.File().c_str());
                    } else {
                        ScratchFolder::Write(ground.File(), text);
                    }
                }
                return false;
            };
            const SupervisedRun run = supervisor.Run(ground.Save(), CallPlan().On(change, CallPlan::kEvery, CallVerdict()));
            if (!Supervised(run))
                GTEST_SKIP() << skipped;
            const std::string left = ScratchFolder::Read(ground.File());
            EXPECT_TRUE(Contains(left, "[NewTool]\r\nMode=7\r\n")) << left;
            if (everyTime) {
                EXPECT_EQ(SettingsFile::kSaveAttempts, changes);
                EXPECT_EQ(SupervisedRun::End::Exited, run.end) << run.Describe();
                EXPECT_TRUE(Contains(run.output, "refused\n") && Contains(run.output, "kind Changed\n") &&
                            Contains(run.output, "保存する間に、別のプログラムがファイルを変更し続けました。"))
                    << run.output;
                EXPECT_FALSE(Contains(left, kPort)) << left;
            } else {
                EXPECT_EQ(1, changes);
                EXPECT_TRUE(run.Succeeded()) << run.Describe();
                EXPECT_TRUE(Contains(left, std::string("ComportName=") + kPort)) << left;
            }
            EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
        }
    }
}

// Two instances save one file in place: the second, in this process, comes
// while the first is held between its write and its cut. It waits, then
// writes over the first's whole text; had it not, the first's cut would
// take the end of its text, and both would report success.
TEST_F(SettingsSaveStopTest, TwoSavesOfOneFileTakeTurns) {
    const SaveGround ground(Way::InPlaceCopyBeside);
    const wxString title = "A title longer than the built-in one, so the second text is the longer";
    CommonVariables second;
    second.GetDeviceConf().ComportName = "COM4:";
    second.GetApplTitle().Title = title;
    std::atomic<bool> secondDone{false};
    bool secondSaved = false;
    SettingsSaveProblem secondProblem;
    std::thread secondSave;
    const auto holdFirst = [&](const WatchedCall& call) {
        if (call.Is("ftruncate") && !secondSave.joinable()) {
            secondSave = std::thread([&] {
                secondSaved = SettingsFile(wxString::FromUTF8(ground.File()), ground.CopyFolder())
                                  .Save(second, &secondProblem);
                secondDone = true;
            });
            // Time for the second to write now, were it not held back.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!secondDone && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const SupervisedRun first = supervisor.Run(ground.Save(), CallPlan().On(holdFirst, CallPlan::kEvery, CallVerdict()));
    if (secondSave.joinable())
        secondSave.join();
    if (!Supervised(first))
        GTEST_SKIP() << skipped;
    EXPECT_TRUE(first.Succeeded()) << first.Describe();
    EXPECT_TRUE(secondSaved) << secondProblem.reason;

    // What the two saves make one after the other.
    const SaveGround apart(Way::Rename);
    CommonVariables firstSettings;
    firstSettings.GetDeviceConf().ComportName = kPort;
    ASSERT_TRUE(SettingsFile(wxString::FromUTF8(apart.File()), std::string()).Save(firstSettings));
    ASSERT_TRUE(SettingsFile(wxString::FromUTF8(apart.File()), std::string()).Save(second));
    EXPECT_EQ(ScratchFolder::Read(apart.File()), ScratchFolder::Read(ground.File()));
    EXPECT_EQ(ScratchFolder::Read(ground.File()), ScratchFolder::Read(ground.SecondName()));
    EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
}

// Where a plain write of the file succeeds, so does the save: a rename the
// system refuses (a file bind-mounted alone), an attribute the new file
// cannot be given, and a disk with no room for a second copy of the file,
// where the old text's copy finds none either: that one is written in
// place only once the user consents to a write without a copy.
struct RefusalCase {
    const char* what;
    CallPlan plan;
    bool withoutCopy;  // no copy can be made: asked first
};

void ExpectWrittenInPlace(const CallSupervisor& supervisor, const RefusalCase& c, const SaveGround& ground,
                          std::string& skipped)
{
    const ino_t before = InodeOf(ground.File());
    if (c.withoutCopy) {
        const SupervisedRun asked = supervisor.Run(ground.Save(), c.plan);
        if (!asked.unavailable.empty()) {
            skipped = asked.unavailable;
            return;
        }
        EXPECT_TRUE(Contains(asked.output, "kind ConsentNeeded\n") && Contains(asked.output, "asks without-copy\n"))
            << asked.Describe();
        EXPECT_TRUE(ScratchFolder::Read(ground.File()) == kOld);
    }
    std::vector<std::string> save = ground.Save();
    if (c.withoutCopy)
        save.push_back("without-copy");
    const SupervisedRun run = supervisor.Run(save, c.plan);
    if (!run.unavailable.empty()) {
        skipped = run.unavailable;
        return;
    }
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_NE(nullptr, run.Struck()) << run.Describe();
    EXPECT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
    EXPECT_EQ(before, InodeOf(ground.File()));
    EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
}

TEST_F(SettingsSaveStopTest, WhereTheSystemRefusesTheRenameTheFileIsWrittenInPlace) {
    const auto toTemporary = [](const WatchedCall& call) { return call.Is("write") && Contains(call.fdPath, ".tmp"); };
    const RefusalCase cases[] = {
        {"the rename over the file: EBUSY", CallPlan().FailNth("rename", 1, EBUSY), false},
        {"every write of a new file: ENOSPC", CallPlan().On(toTemporary, CallPlan::kEvery, CallVerdict::Fail(ENOSPC)),
         true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveGround ground(Way::Rename);
        ExpectWrittenInPlace(supervisor, c, ground, skipped);
        if (!skipped.empty())
            GTEST_SKIP() << skipped;
    }
}

TEST_F(SettingsSaveStopTest, WhereTheNewFileCannotTakeTheAclTheFileIsWrittenInPlaceAndKeepsIt) {
    const SaveGround ground(Way::Rename);
    ChildProcess setfacl({"setfacl", "-m", "u:4712:r", ground.File()}, ChildProcess::Output::Kept);
    if (!setfacl.WaitForEnd(std::chrono::seconds(10)) || !setfacl.Succeeded())
        GTEST_SKIP() << "setfacl is missing (tools/setup.sh installs acl) or the scratch file system takes no ACL";
    const auto acl = [&ground] {
        char value[256];
        const ssize_t size = ::getxattr(ground.File().c_str(), "system.posix_acl_access", value, sizeof value);
        return std::string(value, size > 0 ? static_cast<size_t>(size) : 0);
    };
    const std::string aclBefore = acl();
    ASSERT_FALSE(aclBefore.empty());
    ExpectWrittenInPlace(supervisor, {"the ACL on the new file: EPERM",
                                      CallPlan().FailNth("fsetxattr", CallPlan::kEvery, EPERM), false},
                         ground, skipped);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(aclBefore, acl());
}

}  // namespace
