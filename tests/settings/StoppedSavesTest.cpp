// Saves in place that stopped half way, as the next start and a load of the
// file tell them: the note and the copy are on the disk before the file is
// touched, and the file before they go; a whole save retires the stopped
// saves of its file (only what it can tell it made); files of one name in
// two folders keep their own copies in one state folder; and a start during
// a save decides under the file's lock, so it never names what that save
// removes.
#include "SaveGround.h"

#include "platform/BeforeSaveCopy.h"
#include "support/SaveKilledBetweenWriteAndCut.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class StoppedSavesTest : public SupervisedSaveTest {};

// The order of the first call after from (0: from the start) that match
// accepts; 0 when none.
template <typename Match>
int FirstAfter(const SupervisedRun& run, int from, Match match)
{
    for (const WatchedCall& call : run.calls)
        if (call.order > from && match(call))
            return call.order;
    return 0;
}

// A save in place, watched whole: the copy's text is synced before it takes
// its name, its name (and the note's) synced into its folder before the
// first write to the file, the file synced before the copy goes, and the
// copy's removal synced before the note's.
TEST_F(StoppedSavesTest, TheCopyAndTheNoteAreOnTheDiskBeforeTheFileIsTouchedAndTheFileBeforeTheyGo)
{
    for (const Way way : {Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        SCOPED_TRACE(Named(way));
        const SaveGround ground(way);
        const SupervisedRun run = supervisor.Run(ground.Save());
        if (!Supervised(run))
            GTEST_SKIP() << skipped;
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const std::string copyFolder = way == Way::InPlaceCopyBeside ? ground.Folder() : ground.CopyFolder();
        const auto is = [](const char* name, const std::string& part) {
            return [name, part](const WatchedCall& call) { return call.Is(name) && call.Touches(part); };
        };
        const auto syncOf = [](const std::string& path) {
            return [path](const WatchedCall& call) { return call.Is("fsync") && call.fdPath == path; };
        };
        const int folderMade = FirstAfter(run, 0, is("mkdir", ground.CopyFolder()));
        const int folderMadeSynced = FirstAfter(run, folderMade, syncOf(ground.StateHome()));
        const int noteNamed = FirstAfter(run, 0, is("rename", ".save-note"));
        const int noteSynced = FirstAfter(run, noteNamed, syncOf(ground.CopyFolder()));
        const int copyNamed = FirstAfter(run, 0, is("rename", ".before-save"));
        // The copy's text is the first written under a temporary name there.
        const int copyTextSynced = FirstAfter(run, 0, [&](const WatchedCall& call) {
            return call.Is("fsync") && call.fdPath.rfind(copyFolder + "/", 0) == 0 &&
                   call.fdPath.find(".tmp") != std::string::npos;
        });
        const int copySynced = FirstAfter(run, copyNamed, syncOf(copyFolder));
        const int fileWritten = FirstAfter(run, 0, [&](const WatchedCall& call) {
            return call.Is("write") && call.fdPath == ground.File();
        });
        const int fileSynced = FirstAfter(run, fileWritten, syncOf(ground.File()));
        const int copyRemoved = FirstAfter(run, 0, is("unlink", ".before-save"));
        const int copyRemovalSynced = FirstAfter(run, copyRemoved, syncOf(copyFolder));
        const int noteRemoved = FirstAfter(run, 0, is("unlink", ".save-note"));
        const int noteRemovalSynced = FirstAfter(run, noteRemoved, syncOf(ground.CopyFolder()));
        struct Step {
            const char* what;
            int order;
        };
        const Step made{"the state folder made", folderMade}, madeSynced{"its name synced", folderMadeSynced},
            copyText{"the copy's text synced", copyTextSynced}, note{"the note named", noteNamed},
            noteOnDisk{"the note's name synced", noteSynced}, copy{"the copy named", copyNamed},
            copyOnDisk{"the copy's name synced", copySynced}, written{"the file written", fileWritten},
            synced{"the file synced", fileSynced}, copyGone{"the copy removed", copyRemoved},
            copyGoneOnDisk{"the copy's removal synced", copyRemovalSynced}, noteGone{"the note removed", noteRemoved},
            noteGoneOnDisk{"the note's removal synced", noteRemovalSynced};
        const std::pair<Step, Step> before[] = {
            {made, madeSynced}, {madeSynced, note},     {copyText, note},         {note, noteOnDisk},
            {noteOnDisk, copy}, {copy, copyOnDisk},     {copyOnDisk, written},    {written, synced},
            {synced, copyGone}, {copyGone, copyGoneOnDisk}, {copyGoneOnDisk, noteGone}, {noteGone, noteGoneOnDisk},
        };
        for (const auto& [first, then] : before) {
            EXPECT_NE(0, first.order) << first.what << " never came\n" << run.Describe();
            EXPECT_LT(first.order, then.order) << first.what << " not before " << then.what << "\n" << run.Describe();
        }
        EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
    }
}

// Killed after the file was synced whole, before its copy went: the next
// start names the copy; two whole saves later it names nothing, and the
// copy and the note are gone. A copy at such a name that no note records
// (another's, or put there by hand) is not the save's to remove: it stays,
// and a load of the file still names it.
TEST_F(StoppedSavesTest, AWholeSaveRetiresTheStoppedSavesOfItsFileAndNothingElse)
{
    for (const Way way : {Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        SCOPED_TRACE(Named(way));
        const SaveGround ground(way);
        const auto copyRemoved = [](const WatchedCall& call) {
            return call.Is("unlink") && call.Touches(".before-save");
        };
        const SupervisedRun cut = supervisor.Run(ground.Save(), CallPlan().On(copyRemoved, 1, CallVerdict::Kill()));
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        ASSERT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
        const std::vector<std::string> stopped = ground.Unfinished();
        ASSERT_EQ(1u, stopped.size()) << cut.Describe();
        EXPECT_TRUE(ScratchFolder::Read(stopped[0]) == kOld);
        EXPECT_EQ(stopped, ground.Everywhere());

        // Nobody's recorded copy, in the state folder under a name of the file's.
        const std::string unrecorded =
            BeforeSaveCopy::InStateFolder(BeforeSaveCopy::FullPath(ground.File()), ground.CopyFolder()) +
            ".before-save-9";
        ScratchFolder::Write(unrecorded, kOld);
        if (ground.AsUser()) {
            ASSERT_EQ(0, ::chown(unrecorded.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        }
        for (const char* port : {"COM4:", "COM5:"}) {
            const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save(port));
            ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        }
        EXPECT_EQ(std::vector<std::string>{unrecorded}, ground.Unfinished());
        EXPECT_EQ(std::vector<std::string>{}, ground.Everywhere()) << "no note is left";
        EXPECT_TRUE(ScratchFolder::Read(unrecorded) == kOld);
        EXPECT_EQ(std::vector<std::string>{"quorvelix/" + unrecorded.substr(unrecorded.rfind('/') + 1)}, ground.Kept());
    }
}

// Files of one name in two folders, each written in place with its copy in
// the one state folder, both stopped: each copy holds its own file's old
// text, a load of each file names its own copy alone, and the start names
// both.
TEST_F(StoppedSavesTest, FilesOfOneNameInTwoFoldersKeepTheirOwnCopiesInOneStateFolder)
{
    ScratchFolder scratch;
    const std::string state = scratch.File("state");
    const std::string copyFolder = state + "/quorvelix";
    ASSERT_EQ(0, ::mkdir(state.c_str(), 0755));
    const bool asUser = ActAsUser::Available();
    struct Folder {
        std::string file;
        std::string old;
    };
    const std::vector<Folder> folders = {
        {scratch.File("lab-a/Quorvelix.ini"), "[DeviceConf]\r\nComportName=COM1:\r\n; lab a\r\n"},
        {scratch.File("lab-b/Quorvelix.ini"), "[DeviceConf]\r\nComportName=COM2:\r\n; lab b\r\n"},
    };
    if (asUser) {
        ASSERT_EQ(0, ::chown(scratch.path.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        ASSERT_EQ(0, ::chown(state.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
    }
    std::vector<std::string> copies;
    for (const Folder& f : folders) {
        const std::string folder = f.file.substr(0, f.file.rfind('/'));
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        ScratchFolder::Write(f.file, f.old);
        ASSERT_EQ(0, ::chmod(f.file.c_str(), 0666));
        if (asUser) {
            ASSERT_EQ(0, ::chown(folder.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
            ASSERT_EQ(0, ::chown(f.file.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        }
        ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
        std::vector<std::string> save = {"settings-save", f.file, copyFolder, kPort};
        if (asUser)
            save = {"settings-save-as", std::to_string(ActAsUser::kUser), std::to_string(ActAsUser::kUserGroup),
                    f.file, copyFolder, kPort};
        const SupervisedRun cut = SaveKilledBetweenWriteAndCut(save, f.file);
        ::chmod(folder.c_str(), 0755);
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::vector<std::string> own = SettingsFile(wxString::FromUTF8(f.file), copyFolder).StoppedSaves().Copies();
        ASSERT_EQ(1u, own.size()) << "a load of " << f.file << " names its own copy alone";
        EXPECT_EQ(copyFolder, own[0].substr(0, own[0].rfind('/')));
        EXPECT_TRUE(ScratchFolder::Read(own[0]) == f.old) << own[0];
        copies.push_back(own[0]);
    }
    EXPECT_NE(copies[0], copies[1]);
    StoppedSaveNotice everywhere;
    SettingsFile::AddEveryStoppedSave(copyFolder, everywhere);
    std::vector<std::string> named = everywhere.Copies();
    std::sort(named.begin(), named.end());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, named);
    for (const Folder& f : folders)
        EXPECT_NE(wxNOT_FOUND, everywhere.Text().Find(wxString::FromUTF8(f.file))) << everywhere.Text();
}

// A start while a save is about to remove its copy: the save goes on to its
// end meanwhile. Looked at before the lock, the copy would be named though
// the file holds the whole new text and the copy is gone; the start takes
// the file's lock first, so it waits, and then finds nothing.
TEST_F(StoppedSavesTest, AStartDuringASaveDecidesUnderTheFilesLock)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    std::mutex mutex;
    std::condition_variable changed;
    bool saveAtItsCopysRemoval = false;
    bool startAtTheLock = false;
    bool saveDone = false;
    const auto waitFor = [&](const bool& flag) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return flag; });
    };
    const auto set = [&](bool& flag) {
        std::lock_guard<std::mutex> lock(mutex);
        flag = true;
        changed.notify_all();
    };
    SupervisedRun save;
    std::thread saving([&] {
        const auto holdAtTheCopysRemoval = [&](const WatchedCall& call) {
            if (call.Is("unlink") && call.Touches(".before-save")) {
                set(saveAtItsCopysRemoval);
                waitFor(startAtTheLock);
            }
            return false;
        };
        save = supervisor.Run(ground.Save(), CallPlan().On(holdAtTheCopysRemoval, 1, CallVerdict()));
        set(saveDone);
    });
    const bool held = waitFor(saveAtItsCopysRemoval);
    SupervisedRun start;
    if (held) {
        // The start's first lock: held there until the save has ended.
        const auto holdAtTheLock = [&](const WatchedCall& call) {
            if (call.Is("flock")) {
                set(startAtTheLock);
                waitFor(saveDone);
            }
            return false;
        };
        start = supervisor.Run({"settings-stopped", ground.File(), ground.CopyFolder()},
                               CallPlan().On(holdAtTheLock, 1, CallVerdict()));
    }
    set(startAtTheLock);
    saving.join();
    if (!Supervised(save))
        GTEST_SKIP() << skipped;
    ASSERT_TRUE(held) << save.Describe();
    EXPECT_TRUE(save.Succeeded()) << save.Describe();
    EXPECT_TRUE(start.Succeeded()) << start.Describe();
    EXPECT_EQ("", start.output) << "named a copy the save removed\n" << start.Describe();
    EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
}

}  // namespace
