// The user's state folder as the XDG rules have it: $XDG_STATE_HOME when it
// is an absolute path and can be used, else ~/.local/state; each folder
// made private. Where neither can be, nothing is made and each refusal is
// told.
#include "platform/StateFolder.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Sets (or, for null, unsets) an environment variable while it lives.
class Environment {
public:
    Environment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            hadOne = true;
            previous = old;
        }
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        if (hadOne)
            ::setenv(name, previous.c_str(), 1);
        else
            ::unsetenv(name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name;
    bool hadOne = false;
    std::string previous;
};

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
        const Environment state("XDG_STATE_HOME", c.xdgStateHome);
        const Environment homeVariable("HOME", c.home);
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

}  // namespace
