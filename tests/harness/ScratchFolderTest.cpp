// A test's scratch folder goes with everything in it, also what the test
// closed to its user: a folder left in /tmp after every run fills the disk.
#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

TEST(ScratchFolderTest, GoesWithFoldersItsUserCannotListOrEnter) {
    // Made and removed by an ordinary user, whom modes stop.
    const ActAsUser user;
    ASSERT_TRUE(user.Active());
    // Another folder of the user's, which links name.
    ScratchFolder linked;
    ASSERT_EQ(0, ::chmod(linked.path.c_str(), 0500));
    std::string path;
    {
        ScratchFolder scratch;
        path = scratch.path;
        ASSERT_FALSE(path.empty());
        // Each closed folder inside the one before it, the innermost first
        // closed; a link to a folder beside each, which must not be opened.
        const mode_t closedModes[] = {0, 0300, 0600, 0500};
        std::vector<std::string> folders;
        std::string folder = path;
        for (std::size_t i = 0; i < std::size(closedModes); ++i) {
            ScratchFolder::Write(folder + "/file", "text");
            ASSERT_EQ(0, ::symlink(linked.path.c_str(), (folder + "/link").c_str()));
            folder += "/inner";
            ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
            folders.push_back(folder);
        }
        for (std::size_t i = folders.size(); i-- > 0;) {
            ASSERT_EQ(0, ::chmod(folders[i].c_str(), closedModes[i]));
        }
    }
    EXPECT_FALSE(Exists(path)) << path;
    struct stat info;
    ASSERT_EQ(0, ::stat(linked.path.c_str(), &info));
    EXPECT_EQ(0500u, info.st_mode & 07777);
    ASSERT_EQ(0, ::chmod(linked.path.c_str(), 0700));
}

}  // namespace
