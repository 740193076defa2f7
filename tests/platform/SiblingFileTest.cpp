// The new file beside a file being written: its name stays within the
// folder's limit whenever the file's own name is, and it is always a new
// file, never one that was there nor a link placed under its name.
#include "platform/SiblingFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// 実 is three bytes in UTF-8.
std::string Japanese(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += "\xE5\xAE\x9F";
    return text;
}

bool IsUtf8Boundary(const std::string& text, std::size_t at) {
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

TEST(SiblingFile, ANameFitsTheLimitWheneverTheFilesOwnNameDoes) {
    const std::string tag = ".tmp" + std::to_string(::getpid()) + "_7";
    struct NameCase {
        const char* what;
        std::string name;
        bool cut;
    };
    const NameCase cases[] = {
        {"short", "Quorvelix.ini", false},
        {"just room for the tag", std::string(255 - tag.size(), 'n'), false},
        {"one byte too long for the tag", std::string(256 - tag.size(), 'n'), true},
        {"255 bytes", std::string(255, 'n'), true},
        // 82 Japanese characters and ".csv" are 250 bytes, as a page name 254.
        {"Japanese, cut between characters", Japanese(82) + "_001.csv", true},
        {"Japanese, one byte off a boundary", "x" + Japanese(84), true},
    };
    for (const NameCase& c : cases) {
        const std::string name = SiblingFile::NameFor(c.name, 7, 255);
        EXPECT_LE(name.size(), 255u) << c.what;
        EXPECT_EQ(tag, name.substr(name.size() - tag.size())) << c.what;
        const std::string own = name.substr(0, name.size() - tag.size());
        EXPECT_EQ(c.name.substr(0, own.size()), own) << c.what;
        EXPECT_EQ(c.cut, own.size() < c.name.size()) << c.what;
        EXPECT_TRUE(IsUtf8Boundary(c.name, own.size())) << c.what;
        if (c.cut) {
            EXPECT_GT(own.size() + 3, 255 - tag.size()) << c.what << ": cut more than a character";
        }
    }
}

TEST(SiblingFile, IsCreatedBesideTheFileWithALongName) {
    ScratchFolder folder;
    const std::string target = folder.File(Japanese(81) + "_001.csv");  // 251 bytes
    int fd = -1;
    std::string path;
    int error = 0;
    ASSERT_TRUE(SiblingFile::Create(target, 0600, fd, path, error)) << std::strerror(error);
    ::close(fd);
    EXPECT_EQ(folder.path, SiblingFile::FolderOf(path));
    EXPECT_EQ(std::vector<std::string>{SiblingFile::NameOf(path)}, folder.Names());
    EXPECT_LE(SiblingFile::NameOf(path).size(), 255u);
}

TEST(SiblingFile, NeverOpensAFileOrALinkThatIsThere) {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    const std::string target = folder.File("data_001.csv");
    // Links under the names the next few attempts take: dangling ones, one
    // to a file of the user's, and a file of the user's own.
    const std::string notes = elsewhere.File("notes.txt");
    ScratchFolder::Write(notes, "the user's notes");
    const unsigned long next = SiblingFile::NextSerial();
    for (unsigned long serial = next; serial < next + 4; ++serial) {
        const std::string name = folder.File(SiblingFile::NameFor("data_001.csv", serial, 255));
        if (serial == next + 3)
            ScratchFolder::Write(name, "the user's own file");
        else
            ASSERT_EQ(0, ::symlink((serial == next + 1 ? notes : elsewhere.File("made" + std::to_string(serial))).c_str(),
                                   name.c_str()));
    }
    int fd = -1;
    std::string path;
    int error = 0;
    ASSERT_TRUE(SiblingFile::Create(target, 0600, fd, path, error)) << std::strerror(error);
    ASSERT_EQ(4, ::write(fd, "page", 4));
    ::close(fd);
    EXPECT_EQ(folder.File(SiblingFile::NameFor("data_001.csv", next + 4, 255)), path);
    EXPECT_EQ("page", ScratchFolder::Read(path));
    EXPECT_EQ("the user's notes", ScratchFolder::Read(notes));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, elsewhere.Names());
    EXPECT_EQ("the user's own file",
              ScratchFolder::Read(folder.File(SiblingFile::NameFor("data_001.csv", next + 3, 255))));
}

TEST(SiblingFile, AFolderThatRefusesSaysWhy) {
    ScratchFolder folder;
    int fd = -1;
    std::string path;
    int error = 0;
    EXPECT_FALSE(SiblingFile::Create(folder.File("missing/x.ini"), 0600, fd, path, error));
    EXPECT_EQ(ENOENT, error);
    EXPECT_EQ(-1, fd);
    EXPECT_TRUE(path.empty());
}

TEST(SiblingFile, TakesANameOnlyWhereNoFileHasIt) {
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("new"), "new text");
    ScratchFolder::Write(folder.File("taken"), "someone's file");
    int error = 0;
    EXPECT_FALSE(SiblingFile::RenameWithoutReplacing(folder.File("new"), folder.File("taken"), error));
    EXPECT_EQ(EEXIST, error);
    EXPECT_EQ("someone's file", ScratchFolder::Read(folder.File("taken")));
    EXPECT_EQ("new text", ScratchFolder::Read(folder.File("new")));
    ASSERT_TRUE(SiblingFile::RenameWithoutReplacing(folder.File("new"), folder.File("free"), error))
        << std::strerror(error);
    EXPECT_EQ((std::vector<std::string>{"free", "taken"}), folder.Names());
    EXPECT_EQ("new text", ScratchFolder::Read(folder.File("free")));
}

TEST(SiblingFile, NamesItsPartsAsThePathHasThem) {
    EXPECT_EQ(".", SiblingFile::FolderOf("Quorvelix.ini"));
    EXPECT_EQ("/", SiblingFile::FolderOf("/Quorvelix.ini"));
    EXPECT_EQ("a/b", SiblingFile::FolderOf("a/b/c.ini"));
    EXPECT_EQ("c.ini", SiblingFile::NameOf("a/b/c.ini"));
    EXPECT_EQ("c.ini", SiblingFile::NameOf("c.ini"));
}

}  // namespace
