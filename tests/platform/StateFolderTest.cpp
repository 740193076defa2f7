// The user's state folder as the XDG rules have it: $XDG_STATE_HOME when it
// is an absolute path and can be used, else ~/.local/state; each folder
// made private. Where neither can be, nothing is made and each refusal is
// told. A HOME that names the root folder is no state folder.
#include "platform/StateFolder.h"

#include "support/ActAsUser.h"
#include "support/EnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(StateFolder, FallsBackToTheHomeFolderWhereXdgStateHomeCannotBeUsed) {
    ScratchFolder scratch;
    const std::string home = scratch.File("home");
    const std::string xdg = scratch.File("xdg");
    const std::string aFile = scratch.File("a-file");
    ScratchFolder::Write(aFile, "");
    const std::string fromHome = home + "/.local/state/quorvelix";
    struct Case {
        const char* what;
        const char* xdgStateHome;  // null: unset
        const char* home;
        std::string usable;  // empty: none
    };
    const Case cases[] = {
        {"XDG_STATE_HOME set", xdg.c_str(), home.c_str(), xdg + "/quorvelix"},
        {"XDG_STATE_HOME unset", nullptr, home.c_str(), fromHome},
        {"XDG_STATE_HOME relative", "relative/state", home.c_str(), fromHome},
        {"XDG_STATE_HOME a file", aFile.c_str(), home.c_str(), fromHome},
        {"neither usable", aFile.c_str(), aFile.c_str(), std::string()},
        {"neither set", nullptr, nullptr, std::string()},
        {"HOME relative", nullptr, "home", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentVariable state("XDG_STATE_HOME", c.xdgStateHome);
        const EnvironmentVariable homeVariable("HOME", c.home);
        std::vector<FileOutcome::Place> refusals;
        const std::string usable = StateFolder::OfThisUser().Usable(refusals);
        EXPECT_EQ(c.usable, usable);
        if (!usable.empty()) {
            struct stat info;
            ASSERT_EQ(0, ::stat(usable.c_str(), &info));
            EXPECT_EQ(0700u, info.st_mode & 07777);
            EXPECT_EQ(std::vector<std::string>{usable}, StateFolder::OfThisUser().Present());
        } else {
            // Why, for each place tried: ENOTDIR under a file; no place named at all.
            ASSERT_FALSE(refusals.empty());
            for (const FileOutcome::Place& refusal : refusals)
                EXPECT_EQ(refusal.folder.empty() ? 0 : ENOTDIR, refusal.error) << refusal.folder;
        }
        std::error_code ignored;
        std::filesystem::remove_all(xdg, ignored);
        std::filesystem::remove_all(home, ignored);
    }
}

// A state folder that is there but takes no new name (its user may not
// write it): the copy and the note go to the next place the rules name.
TEST(StateFolder, FallsBackPastAFolderThatTakesNoNewName) {
    ScratchFolder scratch;
    const std::string xdg = scratch.File("xdg");
    const std::string home = scratch.File("home");
    ASSERT_EQ(0, ::mkdir(xdg.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((xdg + "/quorvelix").c_str(), 0555));
    ASSERT_EQ(0, ::chown(scratch.path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    const EnvironmentVariable state("XDG_STATE_HOME", xdg.c_str());
    const EnvironmentVariable homeVariable("HOME", home.c_str());
    std::vector<FileOutcome::Place> refusals;
    std::string usable;
    {
        ActAsUser user;
        ASSERT_TRUE(user.Active());
        usable = StateFolder::OfThisUser().Usable(refusals);
    }
    EXPECT_EQ(home + "/.local/state/quorvelix", usable);
    ASSERT_EQ(1u, refusals.size());
    EXPECT_EQ(xdg + "/quorvelix", refusals[0].folder);
    EXPECT_EQ(EACCES, refusals[0].error);
}

// Root's HOME is "/" where a service or a container gives it no other: no
// folder is made under the root folder, and the refusal says why.
TEST(StateFolder, AHomeThatNamesTheRootFolderIsNoStateFolder) {
    ScratchFolder scratch;
    const std::string xdg = scratch.File("a-file");
    ScratchFolder::Write(xdg, "");
    struct Case {
        const char* what;
        const char* xdgStateHome;
        const char* home;
        std::size_t refusedFolders;  // XDG_STATE_HOME's, before HOME's
    };
    const Case cases[] = {
        {"HOME /", nullptr, "/", 0},
        {"HOME //", nullptr, "//", 0},
        {"HOME /.", nullptr, "/.", 0},
        {"HOME / and XDG_STATE_HOME a file", xdg.c_str(), "/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentVariable state("XDG_STATE_HOME", c.xdgStateHome);
        const EnvironmentVariable homeVariable("HOME", c.home);
        const StateFolder stateFolder = StateFolder::OfThisUser();
        // Asked before anything is made: no candidate under the root folder.
        ASSERT_EQ(c.refusedFolders, stateFolder.Candidates().size());
        std::vector<FileOutcome::Place> refusals;
        EXPECT_EQ(std::string(), stateFolder.Usable(refusals));
        ASSERT_EQ(c.refusedFolders + 1, refusals.size());
        EXPECT_EQ(FileOutcome::Place::Why::kHomeIsRoot, refusals.back().why);
        EXPECT_EQ(c.home, refusals.back().folder);
        EXPECT_EQ(std::vector<std::string>{}, stateFolder.Present());
    }
}

}  // namespace
