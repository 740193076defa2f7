// The new file beside a file being written: its name stays within the
// folder's limit whenever the file's own name is, and it is always a new
// file, never one that was there nor a link placed under its name; it goes
// with its object unless it took a name or was kept.
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"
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

std::string TemporaryTag(int serial) {
    return ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial);
}

TEST(SiblingFile, ANameFitsTheLimitWheneverTheFilesOwnNameDoes) {
    const std::string tag = TemporaryTag(7);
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
        const std::string name = FileNames::Tagged(c.name, tag, 255);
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
    SiblingFile file;
    int error = 0;
    ASSERT_TRUE(file.CreateTemporary(target, 0600, error)) << std::strerror(error);
    const std::string path = file.Path();
    file.Keep();
    EXPECT_EQ(folder.path, FileNames::FolderOf(path));
    EXPECT_EQ(std::vector<std::string>{FileNames::NameOf(path)}, folder.Names());
    EXPECT_LE(FileNames::NameOf(path).size(), 255u);
}

TEST(SiblingFile, NeverOpensAFileOrALinkThatIsThere) {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    const std::string target = folder.File("data_001.csv");
    // Links under the names the next few attempts take: dangling ones, one
    // to a file of the user's, and a file of the user's own.
    const std::string notes = elsewhere.File("notes.txt");
    ScratchFolder::Write(notes, "the user's notes");
    const auto temporary = [&](int serial) { return folder.File("data_001.csv" + TemporaryTag(serial)); };
    for (int serial = 0; serial < 4; ++serial) {
        if (serial == 3)
            ScratchFolder::Write(temporary(serial), "the user's own file");
        else
            ASSERT_EQ(0, ::symlink((serial == 1 ? notes : elsewhere.File("made" + std::to_string(serial))).c_str(),
                                   temporary(serial).c_str()));
    }
    SiblingFile file;
    int error = 0;
    ASSERT_TRUE(file.CreateTemporary(target, 0600, error)) << std::strerror(error);
    ASSERT_TRUE(file.Write("page", 4, error)) << std::strerror(error);
    ASSERT_TRUE(file.SyncAndClose(error)) << std::strerror(error);
    EXPECT_EQ(temporary(4), file.Path());
    EXPECT_EQ("page", ScratchFolder::Read(file.Path()));
    EXPECT_EQ("the user's notes", ScratchFolder::Read(notes));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, elsewhere.Names());
    EXPECT_EQ("the user's own file", ScratchFolder::Read(temporary(3)));
}

TEST(SiblingFile, AFolderThatRefusesSaysWhy) {
    ScratchFolder folder;
    SiblingFile file;
    int error = 0;
    EXPECT_FALSE(file.CreateTemporary(folder.File("missing/x.ini"), 0600, error));
    EXPECT_EQ(ENOENT, error);
    EXPECT_EQ(-1, file.Fd());
    EXPECT_TRUE(file.Path().empty());
}

TEST(SiblingFile, TakesANameOnlyWhereNoFileHasIt) {
    ScratchFolder folder;
    ScratchFolder::Write(folder.File("new"), "new text");
    ScratchFolder::Write(folder.File("taken"), "someone's file");
    int error = 0;
    EXPECT_FALSE(FolderEntries::RenameWithoutReplacing(folder.File("new"), folder.File("taken"), error));
    EXPECT_EQ(EEXIST, error);
    EXPECT_EQ("someone's file", ScratchFolder::Read(folder.File("taken")));
    EXPECT_EQ("new text", ScratchFolder::Read(folder.File("new")));
    ASSERT_TRUE(FolderEntries::RenameWithoutReplacing(folder.File("new"), folder.File("free"), error))
        << std::strerror(error);
    EXPECT_EQ((std::vector<std::string>{"free", "taken"}), folder.Names());
    EXPECT_EQ("new text", ScratchFolder::Read(folder.File("free")));
}

TEST(SiblingFile, NamesItsPartsAsThePathHasThem) {
    EXPECT_EQ(".", FileNames::FolderOf("Quorvelix.ini"));
    EXPECT_EQ("/", FileNames::FolderOf("/Quorvelix.ini"));
    EXPECT_EQ("a/b", FileNames::FolderOf("a/b/c.ini"));
    EXPECT_EQ("c.ini", FileNames::NameOf("a/b/c.ini"));
    EXPECT_EQ("c.ini", FileNames::NameOf("c.ini"));
    EXPECT_EQ("c.ini", FileNames::InFolder(".", "c.ini"));
    EXPECT_EQ("/c.ini", FileNames::InFolder("/", "c.ini"));
    EXPECT_EQ("a/b/c.ini", FileNames::InFolder("a/b", "c.ini"));
}

// A page's number and extension say what a file holds: a cut takes bytes
// from before them.
TEST(SiblingFile, ACutSparesTheTailItIsAskedToKeep) {
    const std::string tag = ".new-20261216-105335";
    const std::string page = std::string(243, 'r') + "_001.csv";  // 251 bytes
    const std::string name = FileNames::Tagged(page, tag, 255, 8);
    EXPECT_EQ(255u, name.size());
    EXPECT_EQ("_001.csv" + tag, name.substr(name.size() - 8 - tag.size()));
    EXPECT_EQ(std::string(255 - 8 - tag.size(), 'r'), name.substr(0, 255 - 8 - tag.size()));
    // A Japanese name loses whole characters only.
    const std::string japanese = Japanese(81) + "_001.csv";
    const std::string cut = FileNames::Tagged(japanese, tag, 255, 8);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ("_001.csv" + tag, cut.substr(cut.size() - 8 - tag.size()));
    EXPECT_EQ(0u, (cut.size() - 8 - tag.size()) % 3);
    // Without room for the tail, the name's own end goes.
    EXPECT_EQ(std::string(200, 'x').substr(0, 255 - 60) + std::string(60, 't'),
              FileNames::Tagged(std::string(200, 'x'), std::string(60, 't'), 255, 200));
}

// The object removes what it made unless it took a name or was kept; what
// it cannot remove it says.
TEST(SiblingFile, GoesWithItsObjectUnlessPlacedOrKept) {
    ScratchFolder folder;
    const std::string target = folder.File("Quorvelix.ini");
    int error = 0;
    {
        SiblingFile dropped;
        ASSERT_TRUE(dropped.Create(target, ".dropped", 0600, error)) << std::strerror(error);
        EXPECT_EQ(target + ".dropped", dropped.Path());
    }
    {
        SiblingFile kept;
        ASSERT_TRUE(kept.Create(target, ".kept", 0600, error)) << std::strerror(error);
        kept.Keep();
    }
    {
        SiblingFile placed;
        ASSERT_TRUE(placed.Create(target, ".placed", 0600, error)) << std::strerror(error);
        ASSERT_TRUE(placed.Write("new", 3, error));
        ASSERT_TRUE(placed.SyncAndClose(error));
        ASSERT_TRUE(placed.Place(target, false, error)) << std::strerror(error);
        EXPECT_TRUE(placed.Path().empty());
    }
    EXPECT_EQ((std::vector<std::string>{"Quorvelix.ini", "Quorvelix.ini.kept"}), folder.Names());
    EXPECT_EQ("new", ScratchFolder::Read(target));
    SiblingFile taken;
    EXPECT_FALSE(taken.Create(target, ".kept", 0600, error));
    EXPECT_EQ(EEXIST, error);
}

}  // namespace
