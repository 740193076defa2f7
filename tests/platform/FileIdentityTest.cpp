// The one check that a name still holds the file it held, in each of its
// kinds, against what may come under the name meanwhile: the file written,
// another file renamed over it, a copy made with its times, a link, nothing.
// And the one reader of the program's own small files, against what
// someone else may put under such a name.
#include "platform/FileIdentity.h"
#include "platform/OwnFile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

using Match = FileIdentity::Match;

FileIdentity::Facts FactsOf(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
    return FileIdentity::Facts::Of(info);
}

// The times of one file given to another, as `cp -p` or an archive does.
void CopyTimes(const std::string& from, const std::string& to)
{
    struct stat info = {};
    ASSERT_EQ(0, ::lstat(from.c_str(), &info));
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

TEST(FileIdentity, EachKindOfMatchTellsWhatMayComeUnderTheName)
{
    enum class Then {
        kNothing,          // the file stays as it was
        kWritten,          // the file itself written: another size and time
        kReplaced,         // another file renamed over the name
        kCopyWithTimes,    // a copy of the file, with its times, renamed over the name
        kLink,             // a link to the file put under the name
        kRemoved,
    };
    struct Row {
        const char* what;
        Then then;
        bool inode;        // Match::kInode finds the file
        bool writtenOnce;  // Match::kWrittenOnce
        bool withoutInode; // Match::kWithoutInode
    };
    const Row rows[] = {
        {"left as it was", Then::kNothing, true, true, true},
        {"written meanwhile", Then::kWritten, true, false, false},
        {"another file renamed over it", Then::kReplaced, false, false, false},
        {"a copy with its times renamed over it", Then::kCopyWithTimes, false, false, true},
        {"a link to it under the name", Then::kLink, false, false, false},
        {"removed", Then::kRemoved, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        const std::string path = folder.File("run_001.csv");
        const std::string other = folder.File("other");
        ScratchFolder::Write(path, "1.000000e+00\r\n");
        const FileIdentity::Facts seen = FactsOf(path);
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        switch (row.then) {
        case Then::kNothing:
            break;
        case Then::kWritten:
            ASSERT_EQ(3, ::pwrite(fd, "2.0", 3, 14));
            break;
        case Then::kReplaced: {
            // Of the same size, written a second later.
            ScratchFolder::Write(other, "2.000000e+00\r\n");
            const struct timespec later[2] = {{seen.written.tv_sec + 1, 0}, {seen.written.tv_sec + 1, 0}};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, other.c_str(), later, 0));
            ASSERT_EQ(0, ::rename(other.c_str(), path.c_str()));
            break;
        }
        case Then::kCopyWithTimes:
            ScratchFolder::Write(other, "1.000000e+00\r\n");
            CopyTimes(path, other);
            ASSERT_EQ(0, ::rename(other.c_str(), path.c_str()));
            break;
        case Then::kLink:
            ASSERT_EQ(0, ::rename(path.c_str(), other.c_str()));
            ASSERT_EQ(0, ::symlink(other.c_str(), path.c_str()));
            break;
        case Then::kRemoved:
            ASSERT_EQ(0, ::unlink(path.c_str()));
            break;
        }
        EXPECT_EQ(row.inode, FileIdentity::At(path, seen, Match::kInode));
        EXPECT_EQ(row.inode, FileIdentity::StillAt(fd, path));
        EXPECT_EQ(row.writtenOnce, FileIdentity::At(path, seen, Match::kWrittenOnce));
        EXPECT_EQ(row.withoutInode, FileIdentity::At(path, seen, Match::kWithoutInode));
        ::close(fd);
    }
}

// What a file system whose inode numbers do not stay with a file gives:
// the same file under another number, which only the match without the
// inode takes for the file.
TEST(FileIdentity, OnlyTheMatchWithoutTheInodeTakesAFileUnderAnotherNumber)
{
    ScratchFolder folder;
    const std::string path = folder.File("RUN_001.CSV");
    ScratchFolder::Write(path, "x");
    const FileIdentity::Facts seen = FactsOf(path);
    FileIdentity::Facts spelledOtherwise = seen;
    spelledOtherwise.inode = seen.inode + 1;
    EXPECT_FALSE(FileIdentity::Same(seen, spelledOtherwise, Match::kInode));
    EXPECT_FALSE(FileIdentity::Same(seen, spelledOtherwise, Match::kWrittenOnce));
    EXPECT_TRUE(FileIdentity::Same(seen, spelledOtherwise, Match::kWithoutInode));
}

TEST(OwnFile, ReadsAPlainFileOfItsSizeAndNothingElseUnderTheName)
{
    using Reading = OwnFile::Reading;
    constexpr std::size_t kCap = 16;
    enum class Put { kNothing, kFile, kLargerFile, kLink, kPipe, kFolder };
    const struct {
        const char* what;
        Put put;
        Reading reading;
        int error;  // 0: not looked at
    } rows[] = {
        {"nothing", Put::kNothing, Reading::kMissing, ENOENT},
        {"a plain file at the cap", Put::kFile, Reading::kRead, 0},
        {"a plain file past the cap", Put::kLargerFile, Reading::kTooLarge, EFBIG},
        {"a link to a plain file", Put::kLink, Reading::kUnreadable, ELOOP},
        {"a pipe no one writes (never waited for)", Put::kPipe, Reading::kNotPlain, 0},
        {"a folder", Put::kFolder, Reading::kNotPlain, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        const std::string path = folder.File("Quorvelix.ini.lock");
        const std::string text(kCap, 'm');
        switch (row.put) {
        case Put::kNothing:
            break;
        case Put::kFile:
            ScratchFolder::Write(path, text);
            break;
        case Put::kLargerFile:
            ScratchFolder::Write(path, text + "m");
            break;
        case Put::kLink:
            ScratchFolder::Write(folder.File("target"), text);
            ASSERT_EQ(0, ::symlink(folder.File("target").c_str(), path.c_str()));
            break;
        case Put::kPipe:
            ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
            break;
        case Put::kFolder:
            ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
            break;
        }
        std::string read = "left over";
        struct stat info = {};
        int error = 0;
        EXPECT_EQ(row.reading, OwnFile::Read(path, kCap, read, info, error));
        if (row.error != 0) {
            EXPECT_EQ(row.error, error);
        }
        EXPECT_EQ(row.reading == Reading::kRead ? text : std::string(), read);
    }
}

}  // namespace
