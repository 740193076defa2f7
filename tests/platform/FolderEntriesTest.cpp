// A folder's list of names as a writer needs it: the name under which the
// folder holds a file that a look-up found (a file system that ignores case
// finds DATA_001.CSV for data_001.csv), and its names made durable also in a
// folder that may be entered but not read.
#include "platform/FolderEntries.h"
#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Entries = std::vector<FolderEntries::Entry>;

TEST(FolderEntries, NamesAFileByTheNameTheFolderHoldsItUnder) {
    struct Case {
        const char* what;
        Entries entries;
        std::string expected;
    };
    const Case cases[] = {
        {"the name asked for", {{"data_001.csv", 7}, {"data_002.csv", 8}}, "data_001.csv"},
        {"held in other case", {{"DATA_001.CSV", 7}, {"data_002.csv", 8}}, "DATA_001.CSV"},
        {"in part other case", {{"Data_001.Csv", 7}}, "Data_001.Csv"},
        // Another name of the same file (a hard link) is not the page's.
        {"a link under another name", {{"copy.csv", 7}, {"data_001.csv", 7}}, "data_001.csv"},
        {"a link under another name, the page's in other case", {{"copy.csv", 7}, {"DATA_001.CSV", 7}},
         "DATA_001.CSV"},
        {"only another name of the file", {{"copy.csv", 7}}, "data_001.csv"},
        // The entry the name shows is another file (a mount over it): the
        // file found is the one under the other-case name.
        {"the name over another file", {{"data_001.csv", 9}, {"DATA_001.CSV", 7}}, "DATA_001.CSV"},
        {"two names in other case", {{"DATA_001.CSV", 7}, {"Data_001.csv", 7}}, "data_001.csv"},
        {"not in the list", {{"other.csv", 8}}, "data_001.csv"},
        {"an empty list (not read)", {}, "data_001.csv"},
        {"a longer name in other case", {{"DATA_001.CSVX", 7}}, "data_001.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FolderEntries::OwnName("data_001.csv", 7, c.entries)) << c.what;
}

TEST(FolderEntries, ReadsEachNameWithTheFileItNames) {
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("one"), "1");
    ASSERT_EQ(0, ::link(folder.File("one").c_str(), folder.File("ONE").c_str()));
    ASSERT_EQ(0, ::mkdir(folder.File("sub").c_str(), 0700));
    Entries entries;
    int error = 0;
    ASSERT_TRUE(FolderEntries::ReadFolder(folder.path, entries, error)) << std::strerror(error);
    std::vector<std::string> names;
    for (const FolderEntries::Entry& entry : entries) {
        if (entry.name == "." || entry.name == "..")
            continue;
        names.push_back(entry.name);
        struct stat named {};
        ASSERT_EQ(0, ::lstat(folder.File(entry.name).c_str(), &named)) << entry.name;
        EXPECT_EQ(named.st_ino, entry.inode) << entry.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"ONE", "one", "sub"}), names);
    EXPECT_FALSE(FolderEntries::ReadFolder(folder.File("missing"), entries, error));
    EXPECT_EQ(ENOENT, error);
    EXPECT_TRUE(entries.empty());
}

// Mode 0300: the user may make and rename files there, not list them, so the
// folder cannot be opened to be synced; its file system is, through a file
// of the user's in it. Root passes by every mode: the test acts as a user.
TEST(FolderEntries, SyncsTheNamesOfAFolderThatCannotBeRead) {
    ScratchFolder scratch;
    const std::string folder = scratch.File("drop");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, ::chmod(scratch.path.c_str(), 0711));
    if (ActAsUser::Available()) {
        ASSERT_EQ(0, ::chown(folder.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
    }
    {
        ActAsUser user;
        ASSERT_TRUE(user.Active());
        ScratchFolder::Write(folder + "/mine.csv", "page");
        ASSERT_EQ(0, ::chmod((folder + "/mine.csv").c_str(), 0200));  // not even readable
        ScratchFolder::Write(folder + "/closed.csv", "page");
        ASSERT_EQ(0, ::chmod((folder + "/closed.csv").c_str(), 0));
        ASSERT_EQ(0, ::chmod(folder.c_str(), 0300));
        int error = 0;
        EXPECT_TRUE(FolderEntries::SyncFolderOf(folder + "/mine.csv", error)) << std::strerror(error);
        // Through a descriptor of a file there (one just removed, say).
        const int fd = ::open((folder + "/mine.csv").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ::unlink((folder + "/mine.csv").c_str()));
        EXPECT_TRUE(FolderEntries::SyncFolderOf(folder + "/mine.csv", fd, error)) << std::strerror(error);
        ::close(fd);
        // Without a file of its own there it cannot say the names are synced.
        error = 0;
        EXPECT_FALSE(FolderEntries::SyncFolderOf(folder + "/closed.csv", error));
        EXPECT_EQ(EACCES, error);
        EXPECT_FALSE(FolderEntries::SyncFolderOf(folder + "/mine.csv", error));
        EXPECT_EQ(ENOENT, error);
        ::chmod(folder.c_str(), 0700);
    }
}

}  // namespace
