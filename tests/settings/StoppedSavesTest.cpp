// Saves in place that stopped half way, as the next start and a load of the
// file tell them: the note and the copy are on the disk before the file is
// touched, and the file before they go; a whole save retires the stopped
// saves of its file (only what it can tell it made), through whichever name
// of the file; files of one name in two folders keep their own copies in
// one state folder; a file written since its save stopped, and a copy no
// note records, are named as what they are; and a start during a save
// decides under the file's lock, so it never names what that save removes.
#include "SaveGround.h"

#include "platform/RecordText.h"
#include "support/SaveKilledBetweenWriteAndCut.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

class StoppedSavesTest : public SupervisedSaveTest {};

const std::string kWrittenSince =
    "設定ファイルの保存が途中で止まりましたが、その後にファイルは書き換えられています。";
const std::string kUnrecorded = "設定ファイルの写しの名前のファイルがありますが、"
                                "このプログラムが使える保存の記録にはありません。いつの内容かはわかりません。";
const std::string kOlderForm = "このプログラムの以前の版の保存の記録です。この版では使いません。";

// What a load of file tells.
std::string NoticeOnLoad(const std::string& file, const std::string& stateFolder)
{
    CommonVariables settings;
    StoppedSaveNotice stopped;
    SettingsFile(wxString::FromUTF8(file), stateFolder).Load(settings, nullptr, nullptr, &stopped);
    return std::string(stopped.Text().utf8_str());
}

// What the start tells of every note in stateFolder.
std::string NoticeEverywhere(const std::string& stateFolder)
{
    StoppedSaveNotice notice;
    SettingsFile::AddEveryStoppedSave(stateFolder, notice);
    return std::string(notice.Text().utf8_str());
}

// The notes in folder.
std::vector<std::string> NotesIn(const std::string& folder)
{
    std::vector<std::string> notes;
    for (const std::string& name : ScratchFolder::EntriesOf(folder))
        if (Contains(name, ".save-note"))
            notes.push_back(folder + "/" + name);
    return notes;
}

// The note of the one stopped save in folder.
std::string NoteIn(const std::string& folder)
{
    const std::vector<std::string> notes = NotesIn(folder);
    return notes.empty() ? std::string() : notes[0];
}

// A note's text with its line that starts with key given another rest.
std::string WithLine(const std::string& note, const std::string& key, const std::string& rest)
{
    const std::size_t at = note.find("\n" + key + " ") + 1;
    const std::size_t end = note.find('\n', at);
    return note.substr(0, at) + key + " " + rest + note.substr(end);
}

// A save killed after the file was synced whole, before its copy went.
SupervisedRun StoppedBeforeItsCopyWent(const CallSupervisor& supervisor, const SaveGround& ground)
{
    const auto copyRemoved = [](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".before-save"); };
    return supervisor.Run(ground.Save(), CallPlan().On(copyRemoved, 1, CallVerdict::Kill()));
}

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
// and a load of the file still names it, as one no note records.
TEST_F(StoppedSavesTest, AWholeSaveRetiresTheStoppedSavesOfItsFileAndNothingElse)
{
    for (const Way way : {Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        SCOPED_TRACE(Named(way));
        const SaveGround ground(way);
        const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        ASSERT_TRUE(Contains(ScratchFolder::Read(ground.File()), std::string("ComportName=") + kPort));
        const std::vector<std::string> stopped = ground.Unfinished();
        ASSERT_EQ(1u, stopped.size()) << cut.Describe();
        EXPECT_TRUE(ScratchFolder::Read(stopped[0]) == kOld);
        EXPECT_EQ(stopped, ground.Everywhere());

        // Nobody's recorded copy, in the state folder under a name of the
        // file's: the note's, with a copy's tag.
        const std::string note = NoteIn(ground.CopyFolder());
        ASSERT_TRUE(Contains(note, ".save-note")) << cut.Describe();
        const std::string unrecorded = note.substr(0, note.rfind(".save-note")) + ".before-save-9";
        ScratchFolder::Write(unrecorded, kOld);
        if (ground.AsUser()) {
            ASSERT_EQ(0, ::chown(unrecorded.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup));
        }
        for (const char* port : {"COM4:", "COM5:"}) {
            const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save(port));
            ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        }
        EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished());
        const std::string notice = NoticeOnLoad(ground.File(), ground.CopyFolder());
        EXPECT_TRUE(Contains(notice, kUnrecorded) && Contains(notice, "\n" + unrecorded + "\n")) << notice;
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
        const std::vector<std::string> own = StoppedOnLoad(f.file, copyFolder);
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

// One file under two names in two folders (a hard link): a save killed
// through one name is named by a load through either, and a whole save
// through the other retires it.
TEST_F(StoppedSavesTest, OneFileUnderTwoNamesIsOneFileToItsStoppedSaves)
{
    ScratchFolder scratch;
    const std::string first = scratch.File("lab-a/Quorvelix.ini");
    const std::string second = scratch.File("lab-b/lab-setup.ini");
    const std::string state = scratch.File("state/quorvelix");
    for (const char* folder : {"lab-a", "lab-b", "state"})
        ASSERT_EQ(0, ::mkdir(scratch.File(folder).c_str(), 0755));
    ScratchFolder::Write(first, kOld);
    ASSERT_EQ(0, ::link(first.c_str(), second.c_str()));
    const SupervisedRun cut = SaveKilledBetweenWriteAndCut({"settings-save", first, state, kPort}, first);
    if (!Supervised(cut))
        GTEST_SKIP() << skipped;
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string copy = first + ".before-save";
    EXPECT_EQ(std::vector<std::string>{copy}, StoppedOnLoad(first, state));
    EXPECT_EQ(std::vector<std::string>{copy}, StoppedOnLoad(second, state)) << "a load through the other name";

    const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run({"settings-save", second, state, "COM4:"});
    ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    for (const std::string& name : {first, second}) {
        EXPECT_EQ("", NoticeOnLoad(name, state)) << name;
    }
    EXPECT_EQ("", NoticeEverywhere(state));
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, ScratchFolder::EntriesOf(scratch.File("lab-a")));
    EXPECT_EQ(std::vector<std::string>{}, ScratchFolder::EntriesOf(state));
}

// A whole save retires the stopped saves of its own file and of no other:
// not another file's, nor a note that records this file's inode under a
// name that gives another file now, nor this name's note once the name was
// given a new file while the stopped save's file lives on under another
// name (a load of that name names it still, and a load of this one says
// the file was written since).
TEST_F(StoppedSavesTest, AWholeSaveRetiresTheStoppedSavesOfNoOtherFile)
{
    {
        const SaveGround ground(Way::InPlaceCopyBeside);
        const std::string other = ground.Folder() + "/other.ini";
        ScratchFolder::Write(other, kOld);
        ASSERT_EQ(0, ::link(other.c_str(), (ground.Folder() + "/other-second.ini").c_str()));
        const SupervisedRun cut = SaveKilledBetweenWriteAndCut(ground.Save(), ground.File());
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::string ownNote = NoteIn(ground.CopyFolder());
        const SupervisedRun otherCut =
            SaveKilledBetweenWriteAndCut({"settings-save", other, ground.CopyFolder(), kPort}, other);
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, otherCut.end) << otherCut.Describe();
        std::string otherNote;
        for (const std::string& note : NotesIn(ground.CopyFolder()))
            if (note != ownNote)
                otherNote = note;
        ASSERT_FALSE(otherNote.empty());
        // The other file's note, recording this file's inode.
        struct stat file;
        ASSERT_EQ(0, ::stat(ground.File().c_str(), &file));
        const std::string forged = ground.CopyFolder() + "/forged.save-note";
        const std::string forgedText = WithLine(ScratchFolder::Read(otherNote), "file-is",
                                                std::to_string(file.st_dev) + " " + std::to_string(file.st_ino));
        ScratchFolder::Write(forged, forgedText);
        const std::string otherCopy = other + ".before-save";
        const std::string otherNoteText = ScratchFolder::Read(otherNote);

        const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save("COM4:"));
        ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished()) << "its own retired";
        EXPECT_EQ((std::vector<std::string>{forged, otherNote}), NotesIn(ground.CopyFolder()));
        EXPECT_EQ(otherNoteText, ScratchFolder::Read(otherNote));
        EXPECT_EQ(forgedText, ScratchFolder::Read(forged));
        EXPECT_TRUE(ScratchFolder::Read(otherCopy) == kOld);
        EXPECT_EQ(std::vector<std::string>{otherCopy}, StoppedOnLoad(other, ground.CopyFolder()));
    }
    {
        SCOPED_TRACE("the name given a new file");
        const SaveGround ground(Way::InPlaceCopyBeside, LongerOldText());
        const SupervisedRun cut = SaveKilledBetweenWriteAndCut(ground.Save(), ground.File());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::string copy = ground.File() + ".before-save";
        const std::string note = NoteIn(ground.CopyFolder());
        ScratchFolder::Write(ground.Folder() + "/new.tmp", kOld);
        ASSERT_EQ(0, ::rename((ground.Folder() + "/new.tmp").c_str(), ground.File().c_str()));

        const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save("COM4:"));
        ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        EXPECT_EQ(std::vector<std::string>{note}, NotesIn(ground.CopyFolder()));
        EXPECT_TRUE(ScratchFolder::Read(copy) == LongerOldText());
        EXPECT_EQ(std::vector<std::string>{copy}, StoppedOnLoad(ground.SecondName(), ground.CopyFolder()));
        const std::string notice = NoticeOnLoad(ground.File(), ground.CopyFolder());
        EXPECT_TRUE(Contains(notice, kWrittenSince + "\n" + ground.File() + "\n")) << notice;
    }
}

// A save killed between its write and its cut leaves part of each text,
// and is named as a save that did not finish. Once the file was written
// whole since (by another program, in place or by a new file in its place,
// or by another user's save once the old text was put back), the copy is no
// text from before what the file holds: the start and a load say that the
// file was written since, and offer nothing as the text from before.
TEST_F(StoppedSavesTest, AFileWrittenSinceItsSaveStoppedIsNamedSo)
{
    const std::string theirs = "[DeviceConf]\r\nComportName=COM7:\r\n; theirs\r\n";
    struct Case {
        const char* what;
        bool needsRoot;
        void (*write)(const SaveGround& ground, const std::string& theirs);
    };
    const Case cases[] = {
        {"nothing since", false, nullptr},
        {"another program wrote it in place", false,
         [](const SaveGround& ground, const std::string& text) { ScratchFolder::Write(ground.File(), text); }},
        {"another program put a new file in its place", false,
         [](const SaveGround& ground, const std::string& text) {
             ScratchFolder::Write(ground.Folder() + "/theirs.tmp", text);
             EXPECT_EQ(0, ::rename((ground.Folder() + "/theirs.tmp").c_str(), ground.File().c_str()));
         }},
        {"the old text put back, then another user saved it whole", true,
         [](const SaveGround& ground, const std::string&) {
             ScratchFolder::Write(ground.File(), ScratchFolder::Read(ground.File() + ".before-save"));
             ground.OpenToOthers();
             const std::string theirState = ground.StateHome() + "/theirs";
             EXPECT_EQ(0, ::mkdir(theirState.c_str(), 0700));
             EXPECT_EQ(0, ::chown(theirState.c_str(), ActAsUser::kOtherUser, ActAsUser::kOtherGroup));
             const SupervisedRun save = CallSupervisor(WatchedCalls()).Run(
                 {"settings-save-as", std::to_string(ActAsUser::kOtherUser), std::to_string(ActAsUser::kOtherGroup),
                  ground.File(), theirState + "/quorvelix", "COM7:"});
             EXPECT_TRUE(save.Succeeded()) << save.Describe();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !ActAsUser::Available())
            continue;  // only root acts as another user
        const SaveGround ground(Way::InPlaceCopyBeside, LongerOldText());
        const SupervisedRun cut = SaveKilledBetweenWriteAndCut(ground.Save(), ground.File());
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::string copy = ground.File() + ".before-save";
        ASSERT_EQ(std::vector<std::string>{copy}, ground.Unfinished()) << "part of each text";
        if (c.write == nullptr)
            continue;
        c.write(ground, theirs);
        for (const auto& [where, notice, named] :
             {std::tuple<const char*, std::string, std::vector<std::string>>{
                  "a load", NoticeOnLoad(ground.File(), ground.CopyFolder()), ground.Unfinished()},
              {"the start", NoticeEverywhere(ground.CopyFolder()), ground.Everywhere()}}) {
            SCOPED_TRACE(where);
            EXPECT_EQ(std::vector<std::string>{}, named) << "offered as the text from before";
            EXPECT_TRUE(Contains(notice, kWrittenSince + "\n" + ground.File() + "\n")) << notice;
            EXPECT_TRUE(Contains(notice, "\n" + copy + "\n")) << notice;
            EXPECT_FALSE(Contains(notice, "設定ファイルの保存が最後まで終わっていません")) << notice;
        }
    }
}

// A copy under a copy's name that no note records (the user's own, or one
// an earlier build left without a note) is named as what it is: a file
// under a copy's name whose time nothing tells, never a save that stopped.
TEST_F(StoppedSavesTest, ACopyNoNoteRecordsIsNamedAsWhatItIs)
{
    for (const Way way : {Way::InPlaceCopyBeside, Way::InPlaceCopyInTheUsersFolder}) {
        SCOPED_TRACE(Named(way));
        const SaveGround ground(way);
        std::string copy = ground.File() + ".before-save";
        if (way == Way::InPlaceCopyInTheUsersFolder) {
            // Where a save puts it in the state folder: as a stopped save's.
            const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
            if (!Supervised(cut))
                GTEST_SKIP() << skipped;
            ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
            ASSERT_EQ(1u, ground.Unfinished().size());
            copy = ground.Unfinished()[0];
            ASSERT_EQ(0, ::unlink(NoteIn(ground.CopyFolder()).c_str()));
        } else {
            ScratchFolder::Write(copy, "; the user's own\r\n");
        }
        EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished());
        const std::string notice = NoticeOnLoad(ground.File(), ground.CopyFolder());
        EXPECT_TRUE(Contains(notice, kUnrecorded + "\n" + ground.File() + "\n")) << notice;
        EXPECT_TRUE(Contains(notice, "\n" + copy + "\n")) << notice;
        EXPECT_FALSE(Contains(notice, "設定ファイルの保存が最後まで終わっていません")) << notice;
    }
}

// A note an earlier build wrote says nothing of the file it records but
// its path: it is named as such and never acted on; its copy, found by its
// name, is named as one no usable note records.
TEST_F(StoppedSavesTest, ANoteOfAnEarlierFormIsNamedAsSuchAndNeverActedOn)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
    if (!Supervised(cut))
        GTEST_SKIP() << skipped;
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string note = NoteIn(ground.CopyFolder());
    const std::string copy = ground.File() + ".before-save";
    // Its lines: the file, the copy and what the copy is.
    std::string earlier = "quorvelix save note 1\n";
    const std::string text = ScratchFolder::Read(note);
    for (const char* key : {"file ", "copy ", "copy-is "}) {
        const std::size_t at = text.find(std::string("\n") + key) + 1;
        earlier += text.substr(at, text.find('\n', at) + 1 - at);
    }
    ScratchFolder::Write(note, earlier);

    EXPECT_EQ(std::vector<std::string>{}, ground.Everywhere());
    const std::string start = NoticeEverywhere(ground.CopyFolder());
    EXPECT_TRUE(Contains(start, note + "\n" + kOlderForm)) << start;
    EXPECT_EQ(std::vector<std::string>{}, ground.Unfinished());
    const std::string load = NoticeOnLoad(ground.File(), ground.CopyFolder());
    EXPECT_TRUE(Contains(load, kUnrecorded + "\n" + ground.File() + "\n\n") && Contains(load, "\n" + copy + "\n"))
        << load;

    const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save("COM4:"));
    ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    EXPECT_EQ(earlier, ScratchFolder::Read(note));
    EXPECT_TRUE(ScratchFolder::Read(copy) == kOld);
}

// A start while a save is about to remove its copy: the save goes on to its
// end meanwhile. Looked at before the lock, the copy would be named though
// the file holds the whole new text and the copy is gone; the start takes
// the file's lock first, so it waits, and then finds nothing.
TEST_F(StoppedSavesTest, AStartDuringASaveDecidesUnderTheFilesLock)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    Signal saveAtItsCopysRemoval;
    Signal startAtTheLock;
    Signal saveDone;
    const auto waitFor = [](Signal& signal) { return signal.Wait(std::chrono::seconds(30)); };
    SupervisedRun save;
    std::thread saving([&] {
        const auto holdAtTheCopysRemoval = [&](const WatchedCall& call) {
            if (call.Is("unlink") && call.Touches(".before-save")) {
                saveAtItsCopysRemoval.Set();
                waitFor(startAtTheLock);
            }
            return false;
        };
        save = supervisor.Run(ground.Save(), CallPlan().On(holdAtTheCopysRemoval, 1, CallVerdict()));
        saveDone.Set();
    });
    const bool held = waitFor(saveAtItsCopysRemoval);
    SupervisedRun start;
    if (held) {
        // The start's first lock: held there until the save has ended.
        const auto holdAtTheLock = [&](const WatchedCall& call) {
            if (call.Is("flock")) {
                startAtTheLock.Set();
                waitFor(saveDone);
            }
            return false;
        };
        start = supervisor.Run({"settings-stopped", ground.File(), ground.CopyFolder()},
                               CallPlan().On(holdAtTheLock, 1, CallVerdict()));
    }
    startAtTheLock.Set();
    saving.join();
    if (!Supervised(save))
        GTEST_SKIP() << skipped;
    ASSERT_TRUE(held) << save.Describe();
    EXPECT_TRUE(save.Succeeded()) << save.Describe();
    EXPECT_TRUE(start.Succeeded()) << start.Describe();
    EXPECT_EQ("", start.output) << "named a copy the save removed\n" << start.Describe();
    EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
}

// A note read back is input like any other: edited by hand, copied from
// elsewhere, or naming a file that is not the copy it recorded. The start
// names such a note as one it cannot use, and no whole save of the file
// removes what it names.
TEST_F(StoppedSavesTest, ANoteThatIsNotTheSavesOwnIsNamedAndNeverActedOn)
{
    struct NoteCase {
        const char* what;
        // The note's text as edited; keep: a file of the user's beside.
        std::string (*edit)(const std::string& note, const std::string& keep);
        const char* why;
    };
    const NoteCase cases[] = {
        {"garbled", [](const std::string&, const std::string&) { return std::string("not a note\n"); },
         "このプログラムの保存の記録の形式ではありません。"},
        {"the copy's size edited",
         [](const std::string& note, const std::string&) {
             const std::size_t at = note.find("\ncopy-is ") + 10;
             std::vector<std::string> words = RecordText::Words(note.substr(at, note.find('\n', at) - at));
             words[2] = std::to_string(std::stoull(words[2]) + 1);
             return WithLine(note, "copy-is", words[0] + " " + words[1] + " " + words[2] + " " + words[3] + " " +
                                                  words[4]);
         },
         "記録にある写しのファイルは、記録したファイルではありません。"},
        {"naming another file of the user's, as it is",
         [](const std::string& note, const std::string& keep) {
             struct stat info;
             ::lstat(keep.c_str(), &info);
             return WithLine(WithLine(note, "copy", RecordText::Escaped(keep)), "copy-is",
                             std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
                                 std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + " " +
                                 std::to_string(info.st_mtim.tv_nsec));
         },
         "記録にある写しのファイルは、記録したファイルではありません。"},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveGround ground(Way::InPlaceCopyBeside);
        const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::string note = NoteIn(ground.CopyFolder());
        ASSERT_FALSE(note.empty()) << cut.Describe();
        const std::string copy = ground.File() + ".before-save";
        const std::string keep = ground.Folder() + "/keep.txt";
        ScratchFolder::Write(keep, "the user's own\n");
        const std::string edited = c.edit(ScratchFolder::Read(note), keep);
        ScratchFolder::Write(note, edited);

        StoppedSaveNotice start;
        SettingsFile::AddEveryStoppedSave(ground.CopyFolder(), start);
        EXPECT_EQ(std::vector<std::string>{}, start.Copies());
        EXPECT_NE(wxNOT_FOUND, start.Text().Find(wxString::FromUTF8(note + "\n" + c.why))) << start.Text();

        const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save("COM4:"));
        ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        EXPECT_EQ(edited, ScratchFolder::Read(note));
        EXPECT_TRUE(ScratchFolder::Read(copy) == kOld) << "the copy goes with its own note alone";
        EXPECT_EQ("the user's own\n", ScratchFolder::Read(keep));
    }
}

// A whole save retires a stopped save's copy by moving it aside and looking
// at it there: a file put under the copy's name between the save's look and
// that move is not the copy, and goes back under the name with its note.
TEST_F(StoppedSavesTest, AFilePutUnderTheCopysNameMeanwhileIsNotRetired)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
    if (!Supervised(cut))
        GTEST_SKIP() << skipped;
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string copy = ground.File() + ".before-save";
    const std::string note = NoteIn(ground.CopyFolder());
    bool swapped = false;
    const auto swapAtTheRetirement = [&](const WatchedCall& call) {
        if (!swapped && call.Is("rename") && call.Touches(".retired")) {
            swapped = ::unlink(copy.c_str()) == 0;
            ScratchFolder::Write(copy, "put there meanwhile\n");
        }
        return false;
    };
    const SupervisedRun whole =
        supervisor.Run(ground.Save("COM4:"), CallPlan().On(swapAtTheRetirement, CallPlan::kEvery, CallVerdict()));
    ASSERT_TRUE(swapped) << whole.Describe();
    EXPECT_TRUE(whole.Succeeded()) << whole.Describe();
    EXPECT_EQ("put there meanwhile\n", ScratchFolder::Read(copy));
    EXPECT_FALSE(NoteIn(ground.CopyFolder()).empty()) << "the note stays with what it cannot retire";
}

// A whole save killed while it retires a stopped save (moving its copy
// aside, removing it there, removing its note): the next look, a start or
// a load, finishes the retire or names what is left, never leaving a file
// that holds a text unnamed; the next whole save leaves nothing.
TEST_F(StoppedSavesTest, AWholeSaveKilledWhileRetiringLeavesNothingUnnamed)
{
    struct Case {
        const char* what;
        std::function<bool(const WatchedCall&)> call;
        int nth;
    };
    const Case cases[] = {
        {"moving the copy aside", [](const WatchedCall& call) { return call.Is("rename") && call.Touches(".retired"); },
         1},
        {"removing it aside", [](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".retired"); }, 1},
        // The save's own note goes first.
        {"removing the note", [](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".save-note"); },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveGround ground(Way::InPlaceCopyBeside);
        const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const SupervisedRun retiring = supervisor.Run(ground.Save("COM4:"), CallPlan().On(c.call, c.nth, CallVerdict::Kill()));
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, retiring.end) << retiring.Describe();

        const std::string notice =
            NoticeEverywhere(ground.CopyFolder()) + "\n" + NoticeOnLoad(ground.File(), ground.CopyFolder());
        for (const std::string& name : ground.Beside()) {
            if (Contains(name, ".save-note"))
                continue;
            const std::string path = name.rfind("quorvelix/", 0) == 0 ? ground.StateHome() + "/" + name
                                                                       : ground.Folder() + "/" + name;
            EXPECT_TRUE(Contains(notice, "\n" + path + "\n")) << path << " left unnamed\n" << notice;
        }
        const SupervisedRun whole = CallSupervisor(WatchedCalls()).Run(ground.Save("COM5:"));
        ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
        EXPECT_EQ(std::vector<std::string>{}, ground.Beside());
        EXPECT_EQ("", NoticeEverywhere(ground.CopyFolder()));
    }
}

// A retire removes only this user's files: a recorded copy that another
// user owns (before the save looks, or from the moment it is moved aside),
// one a stopped retire left aside, and a spent note another user owns all
// stay, and the copies are never moved.
TEST_F(StoppedSavesTest, ARetireRemovesOnlyThisUsersFiles)
{
    if (!ActAsUser::Available())
        GTEST_SKIP() << "needs root to give files to another user";
    const auto giveAway = [](const std::string& path) {
        EXPECT_EQ(0, ::lchown(path.c_str(), ActAsUser::kOtherUser, ActAsUser::kOtherGroup)) << path;
    };
    enum class Road { CopyBeforeTheSave, CopyAsItIsMovedAside, CopyAsideAfterAStoppedRetire, SpentNote };
    struct Case {
        const char* what;
        Road road;
    };
    const Case cases[] = {
        {"the copy another user's before the save", Road::CopyBeforeTheSave},
        {"the copy another user's as it is moved aside", Road::CopyAsItIsMovedAside},
        {"the copy another user's where a stopped retire left it", Road::CopyAsideAfterAStoppedRetire},
        {"a spent note another user's", Road::SpentNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveGround ground(Way::InPlaceCopyBeside);
        const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
        if (!Supervised(cut))
            GTEST_SKIP() << skipped;
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::string copy = ground.File() + ".before-save";
        const std::string aside = copy + ".retired";
        const std::string note = NoteIn(ground.CopyFolder());
        std::string kept = copy;  // the file that must stay, the other user's
        SupervisedRun save;
        switch (c.road) {
        case Road::CopyBeforeTheSave:
            giveAway(copy);
            save = CallSupervisor(WatchedCalls::FileWriting()).Run(ground.Save("COM4:"));
            break;
        case Road::CopyAsItIsMovedAside: {
            bool given = false;
            const auto giveAwayAtTheMove = [&](const WatchedCall& call) {
                if (!given && call.Is("rename") && !call.paths.empty() && call.paths[0] == copy) {
                    giveAway(copy);
                    given = true;
                }
                return false;
            };
            save = supervisor.Run(ground.Save("COM4:"), CallPlan().On(giveAwayAtTheMove, 1, CallVerdict()));
            break;
        }
        case Road::CopyAsideAfterAStoppedRetire: {
            const SupervisedRun retiring = supervisor.Run(
                ground.Save("COM4:"),
                CallPlan().On([](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".retired"); }, 1,
                              CallVerdict::Kill()));
            ASSERT_EQ(SupervisedRun::End::KilledByPlan, retiring.end) << retiring.Describe();
            kept = aside;
            giveAway(aside);
            const std::string notice = NoticeEverywhere(ground.CopyFolder());
            EXPECT_TRUE(Contains(notice, note + "\n写しを削除する途中で止まったファイルを削除できません (" +
                                             std::strerror(EPERM) + "):\n" + aside + "\n"))
                << notice;
            save = CallSupervisor(WatchedCalls::FileWriting()).Run(ground.Save("COM5:"));
            break;
        }
        case Road::SpentNote:
            ASSERT_EQ(0, ::unlink(copy.c_str()));
            giveAway(note);
            kept = note;
            EXPECT_EQ("", NoticeEverywhere(ground.CopyFolder()));
            save = CallSupervisor(WatchedCalls::FileWriting()).Run(ground.Save("COM4:"));
            break;
        }
        EXPECT_TRUE(save.Succeeded()) << save.Describe();
        struct stat info;
        EXPECT_TRUE(::lstat(kept.c_str(), &info) == 0 && info.st_uid == ActAsUser::kOtherUser) << kept << " removed";
        EXPECT_EQ(std::vector<std::string>{note}, NotesIn(ground.CopyFolder()));
        if (c.road == Road::CopyBeforeTheSave) {
            for (const WatchedCall* call : save.Named("rename"))
                EXPECT_TRUE(call->paths.empty() || call->paths[0] != copy)
                    << "moved another user's copy: " << call->Describe();
        }
    }
}

// A load while a save of the file holds its lock for all of the load's
// wait: the save is under way, and the stopped save its copy stands for is
// not named; once the lock is let go, the load names it.
TEST_F(StoppedSavesTest, ALoadPassesOverAStoppedSaveWhileTheFilesLockIsHeld)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    const SupervisedRun cut = StoppedBeforeItsCopyWent(supervisor, ground);
    if (!Supervised(cut))
        GTEST_SKIP() << skipped;
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::vector<std::string> load = {"settings-load", ground.File(), ground.CopyFolder()};
    const std::string stopped = "stopped " + ground.File() + ".before-save\n";
    {
        const int held = ::open(ground.File().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_LE(0, held);
        ASSERT_EQ(0, ::flock(held, LOCK_EX));
        const SupervisedRun busy = supervisor.Run(load);
        ::close(held);
        EXPECT_TRUE(Contains(busy.output, "refused 別のプログラムがこのファイルを保存しています")) << busy.Describe();
        EXPECT_FALSE(Contains(busy.output, stopped)) << busy.Describe();
    }
    const SupervisedRun after = supervisor.Run(load);
    EXPECT_TRUE(Contains(after.output, stopped)) << after.Describe();
}

// The state folder made with the folders above it that were missing: each
// folder made is synced into the one holding it, up to one that was there,
// before the note is named in it.
TEST_F(StoppedSavesTest, EachFolderMadeForTheStateFolderIsSyncedIntoTheOneAboveIt)
{
    const SaveGround ground(Way::InPlaceCopyBeside);
    const std::string above = ground.StateHome() + "/made";
    const std::string stateFolder = above + "/quorvelix";
    const SupervisedRun run = supervisor.Run({"settings-save", ground.File(), stateFolder, kPort});
    if (!Supervised(run))
        GTEST_SKIP() << skipped;
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const int noteNamed = FirstAfter(run, 0, [](const WatchedCall& call) {
        return call.Is("rename") && call.Touches(".save-note");
    });
    for (const auto& [made, holder] : {std::pair<std::string, std::string>{above, ground.StateHome()},
                                       std::pair<std::string, std::string>{stateFolder, above}}) {
        const int madeAt = FirstAfter(run, 0, [&](const WatchedCall& call) {
            return call.Is("mkdir") && !call.paths.empty() && call.paths[0] == made;
        });
        const int synced = FirstAfter(run, madeAt, [&](const WatchedCall& call) {
            return call.Is("fsync") && call.fdPath == holder;
        });
        EXPECT_NE(0, madeAt) << made << " never made\n" << run.Describe();
        EXPECT_NE(0, synced) << holder << " never synced after " << made << " was made\n" << run.Describe();
        EXPECT_LT(synced, noteNamed) << run.Describe();
    }
}

}  // namespace
