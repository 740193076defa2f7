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
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"
#include "settings/StoppedSaveNotice.h"
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kOld = "; the lab's settings\r\n[DeviceConf]\r\nComportName=COM1:\r\n[Tool]\r\nKey=1\r\n";
const char* const kPort = "COM3:";

ino_t InodeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The ways a save takes, by how the file and its folder are laid out.
enum class Way { Rename, InPlaceCopyBeside, InPlaceCopyInTheUsersFolder };

const char* Named(Way way) {
    switch (way) {
    case Way::Rename:
        return "by a rename";
    case Way::InPlaceCopyBeside:
        return "in place (a second name), the copy beside";
    case Way::InPlaceCopyInTheUsersFolder:
        return "in place (a folder the user may not write), the copy in the user's folder";
    }
    return "?";
}

// One save's ground: the user's folder with the settings file, and the
// user's state folder. A run as root saves as an ordinary user where the
// folder's rights must decide.
class SaveGround {
public:
    explicit SaveGround(Way way, const std::string& old = kOld) : way(way) {
        EXPECT_EQ(0, ::mkdir(Folder().c_str(), 0755));
        EXPECT_EQ(0, ::mkdir(scratch.File("state").c_str(), 0755));
        ScratchFolder::Write(File(), old);
        EXPECT_EQ(0, ::chmod(File().c_str(), 0666));
        if (way == Way::InPlaceCopyBeside) {
            EXPECT_EQ(0, ::link(File().c_str(), SecondName().c_str()));
        }
        if (AsUser()) {
            for (const std::string& path : {scratch.path, Folder(), File(), scratch.File("state")})
                EXPECT_EQ(0, ::chown(path.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        }
        if (way == Way::InPlaceCopyInTheUsersFolder) {
            EXPECT_EQ(0, ::chmod(Folder().c_str(), 0555));
        }
    }
    ~SaveGround() { ::chmod(Folder().c_str(), 0755); }

    std::string Folder() const { return scratch.File("home"); }
    std::string File() const { return scratch.File("home/Quorvelix.ini"); }
    std::string SecondName() const { return scratch.File("home/second-name.ini"); }
    std::string CopyFolder() const { return scratch.File("state/quorvelix"); }
    bool AsUser() const { return way == Way::InPlaceCopyInTheUsersFolder && ActAsUser::Available(); }

    // The child's operation: a save of the built-in settings with port.
    std::vector<std::string> Save(const char* port = kPort) const {
        if (AsUser())
            return {"settings-save-as", std::to_string(ActAsUser::kUser), std::to_string(ActAsUser::kUserGroup),
                    File(), CopyFolder(), port};
        return {"settings-save", File(), CopyFolder(), port};
    }
    // What the next start names.
    std::vector<std::string> Unfinished() const {
        return SettingsFile(wxString::FromUTF8(File()), CopyFolder()).StoppedSaves().Copies();
    }
    // The copies and notes in the folder and the user's copy folder, by
    // name: what a kill leaves besides its temporary files.
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (const std::string& name : Beside())
            if (Contains(name, ".before-save") || Contains(name, ".save-note"))
                kept.push_back(name);
        return kept;
    }
    // The files the folder holds besides the settings file (and its second
    // name), and those in the user's copy folder.
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        for (const std::string& name : ScratchFolder::EntriesOf(Folder()))
            if (name != "Quorvelix.ini" && name != "second-name.ini")
                names.push_back(name);
        for (const std::string& name : ScratchFolder::EntriesOf(CopyFolder()))
            names.push_back("quorvelix/" + name);
        return names;
    }

private:
    Way way;
    ScratchFolder scratch;
};

// Every key of this program's with blanks after its value, which a load
// passes over and a save drops: the new text is shorter than the old, so a
// write in place stopped before its cut leaves the old text's end behind
// the new one.
std::string LongerOldText() {
    const ScratchFolder scratch;
    const std::string file = scratch.File("built-in.ini");
    CommonVariables settings;
    settings.GetDeviceConf().ComportName = "COM1:";
    EXPECT_TRUE(SettingsFile(wxString::FromUTF8(file), std::string()).Save(settings));
    std::string padded = "; the lab's settings\r\n";
    const std::string text = ScratchFolder::Read(file);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        padded += line + (line[0] == '[' ? "" : std::string(40, ' ')) + "\r\n";
        start = end + 2;
    }
    return padded + "[Tool]\r\nKey=1\r\n";
}

class SettingsSaveStopTest : public ::testing::Test {
protected:
    // Skips the test where the system cannot watch a child's calls.
    bool Supervised(const SupervisedRun& run) {
        if (!run.unavailable.empty()) {
            skipped = run.unavailable;
            return false;
        }
        return true;
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other tests in this program
    CallSupervisor supervisor{WatchedCalls::FileWriting()};
    std::string skipped;
};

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
