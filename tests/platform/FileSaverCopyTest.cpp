// The copy of the old text that a save in place makes first: named after
// the file with ".before-save", never over an earlier one, beside the file
// where its folder lets names change, else in the user's own folder (made
// 0700) under a name that says whose copy it is, else the old text is kept
// in memory alone; removed once the new text is in whole, and found by the
// next start while no save of the file is under way. A folder that takes no
// new name (the user may not write it, it is append-only or immutable) gets
// no file from a save, and the file in it is written in place.
#include "SaveOnce.h"

#include "platform/BeforeSaveCopy.h"
#include "platform/FileSaver.h"
#include "platform/SaveNote.h"
#include "platform/StoppedSaves.h"
#include "support/ActAsUser.h"
#include "support/EnvironmentVariable.h"
#include "support/FileSizeLimit.h"
#include "support/RefuseTruncation.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kOld = "[DeviceConf]\r\nComportName=COM1:\r\n";
const std::string kNew = "[DeviceConf]\r\nComportName=COM2:\r\n[DisplayControl]\r\nGridX=10\r\n";

ino_t InodeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileSaverCopyTest : public ::testing::Test {
protected:
    FileSaverCopyTest() {
        // The folders are the ordinary user's, whoever runs the tests.
        for (const std::string& path : {scratch.path, state.path})
            EXPECT_EQ(0, ::chown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    }
    ~FileSaverCopyTest() override {
        // Removable again, whoever runs.
        ::chmod(Locked().c_str(), 0755);
    }

    // An ordinary user's part: kUser's under root, the test's own otherwise.
    static std::unique_ptr<ActAsUser> AsTheUser() {
        auto user = std::make_unique<ActAsUser>();
        EXPECT_TRUE(user->Active());
        return user;
    }

    std::string Locked() const { return scratch.File("locked"); }
    // A folder of the user's own that they may not write, holding a file
    // anyone may write.
    std::string FileInALockedFolder() const {
        const std::string file = Locked() + "/Quorvelix.ini";
        EXPECT_EQ(0, ::mkdir(Locked().c_str(), 0755));
        ScratchFolder::Write(file, kOld);
        EXPECT_EQ(0, ::chmod(file.c_str(), 0666));
        for (const std::string& path : {Locked(), file})
            EXPECT_EQ(0, ::chown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
        EXPECT_EQ(0, ::chmod(Locked().c_str(), 0555));
        return file;
    }
    // Where the program keeps its copies in the user's state folder: not
    // made yet.
    std::string CopyFolder() const { return state.File("quorvelix"); }

    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other tests in this program
    ScratchFolder scratch;
    ScratchFolder state;
};

// A save stopped earlier left its copy: the next save in place leaves it as
// it is, and takes the next free name for its own.
TEST_F(FileSaverCopyTest, AnEarlierCopyIsNeverWrittenOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = scratch.File("Quorvelix.ini");
    const std::string earlier = scratch.File("Quorvelix.ini.before-save");
    const std::string earlierText = "[DeviceConf]\r\nComportName=COM0:\r\n";
    ScratchFolder::Write(file, kOld);
    ScratchFolder::Write(earlier, earlierText);
    ASSERT_EQ(0, ::link(file.c_str(), scratch.File("second-name.ini").c_str()));

    // A write that fails and cannot be put back keeps the copy: the second name.
    const auto saveWithAFailingDisk = [&] {
        if (!RefuseTruncation()) {
            std::fputs("no seccomp filter", stderr);
            std::_Exit(2);
        }
        FileSaver::Outcome outcome;
        std::string wrong;
        if (SaveOnce(file, kNew, outcome, CopyFolder()) || !outcome.partlyWritten)
            wrong += "not said to be part written; ";
        if (outcome.oldTextCopy != earlier + "-2" || ScratchFolder::Read(outcome.oldTextCopy) != kOld)
            wrong += "copy \"" + outcome.oldTextCopy + "\"; ";
        if (ScratchFolder::Read(earlier) != earlierText)
            wrong += "the earlier copy changed; ";
        if (BeforeSaveCopy::Left(file, std::string()) != std::vector<std::string>{earlier, earlier + "-2"})
            wrong += "the start-up would not find both; ";
        std::fputs(wrong.c_str(), stderr);
        std::filesystem::remove_all(scratch.path);
        std::filesystem::remove_all(state.path);
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(saveWithAFailingDisk(), ::testing::ExitedWithCode(0), "");

    // A save that completes removes its own copy only.
    FileSaver::Outcome outcome;
    EXPECT_TRUE(SaveOnce(file, kNew, outcome, CopyFolder())) << std::strerror(outcome.error);
    EXPECT_EQ(kNew, ScratchFolder::Read(file));
    EXPECT_EQ(earlierText, ScratchFolder::Read(earlier));
    EXPECT_EQ((std::vector<std::string>{"Quorvelix.ini", "Quorvelix.ini.before-save", "second-name.ini"}),
              scratch.Names());
}

// Root's 0755 folder that holds a 0666 file for a lab stands here as a
// folder of the user's own that they may not write: a plain write of the
// file succeeds, and so does the save, with nothing made in the folder:
// the copy goes to the user's state folder. Without one, nothing is written
// until the user consents to a write without a copy; the outcome says why
// no copy could be made, place by place.
TEST_F(FileSaverCopyTest, AFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
    for (const bool copyFolderGiven : {true, false}) {
        SCOPED_TRACE(copyFolderGiven ? "with the user's copy folder" : "without one: asked first");
        const std::string file = FileInALockedFolder();
        const ino_t before = InodeOf(file);
        FileSaver::Outcome outcome;
        {
            const auto user = AsTheUser();
            const bool saved = SaveOnce(file, kNew, outcome, copyFolderGiven ? CopyFolder() : std::string());
            EXPECT_EQ(copyFolderGiven, saved) << std::strerror(outcome.error);
            if (!copyFolderGiven) {
                EXPECT_EQ(FileSaver::Outcome::Kind::ConsentNeeded, outcome.kind);
                EXPECT_TRUE(outcome.asked.withoutCopy);
                EXPECT_FALSE(outcome.asked.withoutLock);
                ASSERT_EQ(2u, outcome.noCopy.size());
                EXPECT_EQ(Locked(), outcome.noCopy[0].folder);
                EXPECT_EQ(EACCES, outcome.noCopy[0].error) << std::strerror(outcome.noCopy[0].error);
                EXPECT_EQ(std::string(), outcome.noCopy[1].folder) << "no state folder named";
                EXPECT_EQ(kOld, ScratchFolder::Read(file));
                SaveConsent consent;
                consent.withoutCopy = true;
                EXPECT_TRUE(SaveOnce(file, kNew, outcome, StateFolder(), consent)) << std::strerror(outcome.error);
            }
        }
        EXPECT_EQ(kNew, ScratchFolder::Read(file));
        EXPECT_EQ(before, InodeOf(file));
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, ScratchFolder::EntriesOf(Locked()));
        // The copy and the note went to the user's folder, made private, and are gone.
        EXPECT_EQ(std::vector<std::string>{}, ScratchFolder::EntriesOf(CopyFolder()));
        struct stat info;
        EXPECT_EQ(copyFolderGiven, ::stat(CopyFolder().c_str(), &info) == 0);
        if (copyFolderGiven) {
            EXPECT_EQ(0700u, info.st_mode & 07777);
        }
        ::chmod(Locked().c_str(), 0755);
        std::filesystem::remove_all(Locked());
        std::filesystem::remove_all(CopyFolder());
    }
}

TEST_F(FileSaverCopyTest, WhenTheOldTextCannotGoBackItsCopyInTheUsersFolderIsNamedAndFound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = FileInALockedFolder();
    const auto saveWithAFailingDisk = [&] {
        if (!RefuseTruncation()) {
            std::fputs("no seccomp filter", stderr);
            std::_Exit(2);
        }
        const auto user = AsTheUser();
        FileSaver::Outcome outcome;
        std::string wrong;
        if (SaveOnce(file, kNew, outcome, CopyFolder()) || !outcome.partlyWritten)
            wrong += "not said to be part written; ";
        const std::string& copy = outcome.oldTextCopy;
        const std::string name = copy.substr(copy.rfind('/') + 1);
        // The file's name, a hash of its full path, and what it is.
        if (copy.rfind(CopyFolder() + "/Quorvelix.ini.", 0) != 0 || name.size() != 14 + 8 + 12 ||
            name.substr(22) != ".before-save" || ScratchFolder::Read(copy) != kOld)
            wrong += "copy \"" + copy + "\"; ";
        if (BeforeSaveCopy::Left(file, CopyFolder()) != std::vector<std::string>{copy})
            wrong += "the start-up would not find it; ";
        if (ScratchFolder::EntriesOf(Locked()) != std::vector<std::string>{"Quorvelix.ini"})
            wrong += "a file made in the locked folder; ";
        std::fputs(wrong.c_str(), stderr);
        ::chmod(Locked().c_str(), 0755);
        std::filesystem::remove_all(scratch.path);
        std::filesystem::remove_all(state.path);
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(saveWithAFailingDisk(), ::testing::ExitedWithCode(0), "");
}

// A file with a second name in the user's own folder takes its copy beside
// it, but a copy whose note cannot go to a state folder is one no start in
// another folder would name: where there is no usable state folder, in
// each of its forms, the save asks as where no copy can be made, naming
// why for each place, and leaves nothing; once the user consents it writes
// the file without a copy.
TEST_F(FileSaverCopyTest, WithoutAStateFolderForItsNoteASaveInPlaceAsksFirst) {
    using Why = FileOutcome::Place::Why;
    const std::string aFile = state.File("a-file");
    const std::string readOnly = state.File("read-only");
    const std::string readOnlyState = state.File("read-only-state");
    ScratchFolder::Write(aFile, "");
    for (const std::string& folder : {readOnly, readOnlyState})
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((readOnlyState + "/quorvelix").c_str(), 0755));
    for (const std::string& path : {aFile, readOnly, readOnlyState, readOnlyState + "/quorvelix"})
        ASSERT_EQ(0, ::chown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0555));
    ASSERT_EQ(0, ::chmod((readOnlyState + "/quorvelix").c_str(), 0555));
    struct Refusal {
        std::string folder;
        int error;
        Why why;
    };
    struct Case {
        const char* what;
        bool fromTheEnvironment;  // else no state folder given at all
        const char* xdgStateHome;
        const char* home;
        std::vector<Refusal> refusals;
    };
    const Case cases[] = {
        {"none given", false, nullptr, nullptr, {{"", 0, Why::kNoneNamed}}},
        {"HOME unset", true, nullptr, nullptr, {{"", 0, Why::kNoneNamed}}},
        {"HOME relative", true, nullptr, "home", {{"", 0, Why::kNoneNamed}}},
        {"HOME the root folder", true, nullptr, "/", {{"/", 0, Why::kHomeIsRoot}}},
        {"both a file", true, aFile.c_str(), aFile.c_str(),
         {{aFile + "/quorvelix", ENOTDIR, Why::kRefused}, {aFile + "/.local/state/quorvelix", ENOTDIR, Why::kRefused}}},
        {"the state folder a file", true, nullptr, state.path.c_str(),
         {{state.path + "/.local/state/quorvelix", ENOTDIR, Why::kRefused}}},
        {"both under a folder the user may not write", true, readOnly.c_str(), readOnly.c_str(),
         {{readOnly + "/quorvelix", EACCES, Why::kRefused},
          {readOnly + "/.local/state/quorvelix", EACCES, Why::kRefused}}},
        {"the state folder one the user may not write", true, readOnlyState.c_str(), nullptr,
         {{readOnlyState + "/quorvelix", EACCES, Why::kRefused}}},
    };
    // "the state folder a file": HOME's state folder is a file.
    ASSERT_EQ(0, ::mkdir(state.File(".local").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(state.File(".local/state").c_str(), 0755));
    ScratchFolder::Write(state.File(".local/state/quorvelix"), "");
    for (const std::string& path : {state.File(".local"), state.File(".local/state"), state.File(".local/state/quorvelix")})
        ASSERT_EQ(0, ::chown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    const std::string file = scratch.File("Quorvelix.ini");
    const std::string secondName = scratch.File("second-name.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder::Write(file, kOld);
        ASSERT_EQ(0, ::link(file.c_str(), secondName.c_str()));
        ASSERT_EQ(0, ::chown(file.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
        const EnvironmentVariable xdg("XDG_STATE_HOME", c.xdgStateHome);
        const EnvironmentVariable home("HOME", c.home);
        const StateFolder stateFolder = c.fromTheEnvironment ? StateFolder::OfThisUser() : StateFolder();
        FileSaver::Outcome outcome;
        {
            const auto user = AsTheUser();
            EXPECT_FALSE(SaveOnce(file, kNew, outcome, stateFolder));
        }
        EXPECT_EQ(FileSaver::Outcome::Kind::ConsentNeeded, outcome.kind);
        EXPECT_TRUE(outcome.asked.withoutCopy);
        ASSERT_EQ(c.refusals.size(), outcome.noCopy.size());
        for (std::size_t i = 0; i < c.refusals.size(); ++i) {
            EXPECT_EQ(c.refusals[i].folder, outcome.noCopy[i].folder);
            EXPECT_EQ(c.refusals[i].error, outcome.noCopy[i].error) << std::strerror(outcome.noCopy[i].error);
            EXPECT_EQ(c.refusals[i].why, outcome.noCopy[i].why);
        }
        EXPECT_EQ(kOld, ScratchFolder::Read(file));
        EXPECT_EQ((std::vector<std::string>{"Quorvelix.ini", "second-name.ini"}), ScratchFolder::EntriesOf(scratch.path));
        SaveConsent consent;
        consent.withoutCopy = true;
        {
            const auto user = AsTheUser();
            EXPECT_TRUE(SaveOnce(file, kNew, outcome, stateFolder, consent)) << std::strerror(outcome.error);
        }
        EXPECT_EQ(kNew, ScratchFolder::Read(secondName));
        EXPECT_EQ((std::vector<std::string>{"Quorvelix.ini", "second-name.ini"}), ScratchFolder::EntriesOf(scratch.path));
        ::unlink(secondName.c_str());
    }
    ::chmod(readOnly.c_str(), 0755);
    ::chmod((readOnlyState + "/quorvelix").c_str(), 0755);
}

// With no copy anywhere (the user consented), a write that fails still puts
// the old text back.
TEST_F(FileSaverCopyTest, WithNoPlaceForACopyAFailedWriteStillPutsTheOldTextBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = FileInALockedFolder();
    const auto saveUnderALimit = [&] {
        const FileSizeLimit small(40);  // the old text fits, the new one does not
        const auto user = AsTheUser();
        FileSaver::Outcome outcome;
        std::string wrong;
        SaveConsent consent;
        consent.withoutCopy = true;
        if (SaveOnce(file, kNew, outcome, StateFolder(), consent) || outcome.error != EFBIG || outcome.partlyWritten)
            wrong += std::string("outcome ") + std::strerror(outcome.error) + "; ";
        if (ScratchFolder::Read(file) != kOld)
            wrong += "the old text is not back; ";
        std::fputs(wrong.c_str(), stderr);
        ::chmod(Locked().c_str(), 0755);
        std::filesystem::remove_all(scratch.path);
        std::filesystem::remove_all(state.path);
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderALimit(), ::testing::ExitedWithCode(0), "");
}

// A folder that would keep any file made in it for good (chattr +a), or
// refuses every new name (+i): the save makes nothing there.
TEST_F(FileSaverCopyTest, AnAppendOnlyOrImmutableFolderGetsNoFile) {
    const std::string folder = scratch.File("kept");
    const std::string file = folder + "/Quorvelix.ini";
    for (const int flag : {FS_APPEND_FL, FS_IMMUTABLE_FL}) {
        SCOPED_TRACE(flag == FS_APPEND_FL ? "append-only" : "immutable");
        std::filesystem::remove_all(folder);
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
        ScratchFolder::Write(file, kOld);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            ::close(fd);
            GTEST_SKIP() << "the scratch file system keeps no folder attributes: " << std::strerror(errno);
        }
        flags |= flag;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
            const int error = errno;
            ::close(fd);
            GTEST_SKIP() << "setting the attribute needs root (CAP_LINUX_IMMUTABLE) and a file system that keeps it: "
                         << std::strerror(error);
        }
        const ino_t before = InodeOf(file);
        FileSaver::Outcome outcome;
        const bool saved = SaveOnce(file, kNew, outcome, CopyFolder());
        flags &= ~flag;
        ASSERT_EQ(0, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) << std::strerror(errno);
        ::close(fd);
        EXPECT_TRUE(saved) << std::strerror(outcome.error);
        EXPECT_EQ(kNew, ScratchFolder::Read(file));
        EXPECT_EQ(before, InodeOf(file));
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, ScratchFolder::EntriesOf(folder));
        EXPECT_EQ(std::vector<std::string>{}, ScratchFolder::EntriesOf(CopyFolder()));
    }
}

// A note and its copy while another instance saves the file are that
// save's own, under way: no sign of a save that stopped. The start-up
// decides under the file's lock, and names the save once the lock is free.
TEST_F(FileSaverCopyTest, TheStartUpNamesAStoppedSaveOnlyWhileNoSaveIsUnderWay) {
    const std::string file = BeforeSaveCopy::FullPath(scratch.File("Quorvelix.ini"));
    const std::string copy = file + ".before-save";
    ScratchFolder::Write(file, kOld);
    ScratchFolder::Write(copy, kOld);
    struct stat copyInfo;
    ASSERT_EQ(0, ::stat(copy.c_str(), &copyInfo));
    ASSERT_EQ(0, ::mkdir(CopyFolder().c_str(), 0700));
    struct stat fileInfo;
    ASSERT_EQ(0, ::stat(file.c_str(), &fileInfo));
    SaveNote::Content content;
    content.file = file;
    content.fileIs = SaveNote::FileIs::Of(fileInfo);
    content.written = TextBlocks(kNew, kOld.size());
    content.copy = copy;
    content.copyIs = BeforeSaveCopy::Identity::From(copyInfo);
    SaveNote note;
    int error = 0;
    ASSERT_TRUE(note.Write(content, CopyFolder(), error)) << std::strerror(error);
    const auto named = [this] {
        std::vector<std::string> copies;
        for (const StoppedSaves::Save& save : StoppedSaves::Everywhere(CopyFolder(), std::chrono::milliseconds(50)).saves)
            copies.push_back(save.copy);
        return copies;
    };
    EXPECT_EQ(std::vector<std::string>{copy}, named());
    {
        FileSaver saving(wxString::FromUTF8(file), CopyFolder());
        ASSERT_TRUE(saving.Open(1 << 20));
        EXPECT_EQ(std::vector<std::string>{}, named());
    }
    EXPECT_EQ(std::vector<std::string>{copy}, named());
}

}  // namespace
