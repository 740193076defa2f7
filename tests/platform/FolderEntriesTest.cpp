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

// What a look-up of data_001.csv found is named from the names of the
// folder's list alone, whatever inodes the list gives: exFAT over FUSE gives
// each spelling of a name its own inode (DATA_001.CSV 8, data_001.csv 3) and
// its list's d_ino is 0xFFFFFFFF for every name.
TEST(FolderEntries, NamesAFileByTheNameTheFolderHoldsItUnder) {
    constexpr ino_t kNoInode = 0xFFFFFFFF;
    struct Case {
        const char* what;
        Entries entries;
        std::string expected;
    };
    const Case cases[] = {
        {"the name asked for", {{".", 2}, {"..", 1}, {"data_001.csv", 7}, {"data_002.csv", 8}}, "data_001.csv"},
        {"held in other case (exFAT, FAT)", {{"DATA_001.CSV", 8}, {"data_002.csv", 9}}, "DATA_001.CSV"},
        {"held in other case, no inode in the list (exFAT over FUSE)",
         {{"DATA_001.CSV", kNoInode}, {"data_002.csv", kNoInode}}, "DATA_001.CSV"},
        {"in part other case", {{"Data_001.Csv", 7}}, "Data_001.Csv"},
        // A case-sensitive folder may hold both: the look-up found the one
        // asked for.
        {"the name asked for beside one in other case", {{"DATA_001.CSV", 7}, {"data_001.csv", 9}}, "data_001.csv"},
        {"two names in other case", {{"DATA_001.CSV", 7}, {"Data_001.csv", 7}}, "data_001.csv"},
        {"only another name of the file (a hard link)", {{"copy.csv", 7}}, "data_001.csv"},
        {"an empty list (not read)", {}, "data_001.csv"},
        {"a longer name in other case", {{"DATA_001.CSVX", 7}}, "data_001.csv"},
        {"another name altogether", {{"data_001.csv.earlier-x", 7}}, "data_001.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FolderEntries::OwnName("data_001.csv", c.entries)) << c.what;
    // Letters beyond ASCII, as those file systems' upcase tables fold them.
    EXPECT_EQ("\xC3\x9C" "BUNG_001.CSV", FolderEntries::OwnName("\xC3\xBC" "bung_001.csv", {{"\xC3\x9C" "BUNG_001.CSV", kNoInode}}));
    EXPECT_EQ("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF_001.CSV",
              FolderEntries::OwnName("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF_001.csv",
                                     {{"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF_001.CSV", kNoInode}}));
    // Bytes that are no UTF-8 compare by ASCII's letters alone.
    EXPECT_EQ("\xFF" "DATA.CSV", FolderEntries::OwnName("\xFF" "data.csv", {{"\xFF" "DATA.CSV", 7}}));
    EXPECT_EQ("\xFE" "data.csv", FolderEntries::OwnName("\xFE" "data.csv", {{"\xFF" "DATA.CSV", 7}}));
}

TEST(FolderEntries, ReadsEachNameWithTheInodeTheListGives) {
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
