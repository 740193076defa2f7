// A save keeps the file as its user made it: a file its user may not write is
// left as it is; owner, group, mode, ACL and hard links stay; a link stays a
// link; a long name saves; a write that fails part way leaves the old text;
// and no save leaves a temporary file. Under root the cases take an ordinary
// user's part; run by an ordinary user, the cases of that user's own files run
// as that user, and those with other users' files need root.
#include "SaveOnce.h"

#include "platform/FileSaver.h"
#include "support/ActAsUser.h"
#include "support/ChildProcess.h"
#include "support/RefuseTruncation.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr uid_t kUser = ActAsUser::kUser;
constexpr uid_t kOtherUser = ActAsUser::kOtherUser;
constexpr gid_t kUserGroup = ActAsUser::kUserGroup;
constexpr gid_t kOtherGroup = ActAsUser::kOtherGroup;
constexpr gid_t kSharedGroup = ActAsUser::kSharedGroup;
constexpr uid_t kRoot = 0;

const std::string kOld = "[DeviceConf]\r\nComportName=COM1:\r\n";
const std::string kNew = "[DeviceConf]\r\nComportName=COM2:\r\n[DisplayControl]\r\nGridX=10\r\n";

// 実 is three bytes in UTF-8.
std::string Japanese(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += "\xE5\xAE\x9F";
    return text;
}

// The file's access ACL as the system stores it; empty without one.
std::string AclOf(const std::string& path) {
    char value[1024];
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    return size > 0 ? std::string(value, static_cast<size_t>(size)) : std::string();
}

std::string LinkContent(const std::string& path) {
    char content[4096];
    const ssize_t size = ::readlink(path.c_str(), content, sizeof content);
    return size >= 0 ? std::string(content, static_cast<size_t>(size)) : std::string("(not a link)");
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Who saves: root, or an ordinary user with the groups given.
struct Saver {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const Saver kAsRoot{kRoot, 0, {}};
const Saver kAsUser{kUser, kUserGroup, {kSharedGroup}};
const Saver kAsOtherUser{kOtherUser, kOtherGroup, {kSharedGroup}};

// The user whose own files the cases that need no other user save over:
// kUser under root, whoever runs the tests elsewhere.
const uid_t kOwnUser = ActAsUser::User();
const gid_t kOwnGroup = ActAsUser::UserGroup();
const Saver kAsOwnUser = ActAsUser::Available() ? kAsUser : Saver{kOwnUser, kOwnGroup, {}};

// What becomes of the file.
enum class Expect {
    Refused,   // EACCES, and the file as it was
    Replaced,  // a new file in its place, with everything the old one had
    InPlace,   // the same file, its text written into it
};

// A file as its user made it, and a save over it.
struct KeepCase {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* acl;  // setfacl -m's entries; null: none
    bool hardLink;    // a second name in the folder
    Saver saver;
    Expect expect;
};

class FileSaverTest : public ::testing::Test {
protected:
    FileSaverTest() {
        // The user's folder, which the group they share with the other user
        // may use too (under root; elsewhere the folder is the user's).
        if (ActAsUser::Available()) {
            EXPECT_EQ(0, ::chown(folder.c_str(), kUser, kSharedGroup));
            EXPECT_EQ(0, ::chmod(folder.c_str(), 0770));
        }
        // Each saver's own state folder is in it.
        EXPECT_EQ(0, ::chmod(stateHomes.path.c_str(), 0755));
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // The state folder of a saver, where a save in place leaves its note
    // (and its copy, where the file's folder takes none): made as its own.
    std::string StateFolderOf(uid_t uid, gid_t gid) const {
        const std::string home = stateHomes.File(std::to_string(uid));
        if (::mkdir(home.c_str(), 0700) == 0) {
            EXPECT_EQ(0, ::chown(home.c_str(), uid, gid));
        }
        return home + "/quorvelix";
    }

    bool Save(const std::string& path, const std::string& bytes, FileSaver::Outcome& outcome,
              const Saver& saver) const {
        const StateFolder stateFolder(saver.uid != kRoot ? StateFolderOf(saver.uid, saver.gid)
                                                         : StateFolderOf(::geteuid(), ::getegid()));
        std::unique_ptr<ActAsUser> user;
        if (saver.uid != kRoot) {
            user = std::make_unique<ActAsUser>(saver.uid, saver.gid, saver.groups);
            EXPECT_TRUE(user->Active());
        }
        return SaveOnce(path, bytes, outcome, stateFolder);
    }

    // Whether setfacl runs and the scratch file system takes an ACL.
    bool AclsTaken() const {
        const std::string probe = Path("acl-probe");
        ScratchFolder::Write(probe, "");
        const bool taken = SetAcl(probe, "u:4712:r");
        ::unlink(probe.c_str());
        return taken;
    }
    // handedDown: the folder's default ACL, which new files in it take.
    static bool SetAcl(const std::string& path, const std::string& entries, bool handedDown = false) {
        std::vector<std::string> arguments{"setfacl", "-m", entries, path};
        if (handedDown)
            arguments.insert(arguments.begin() + 1, "-d");
        ChildProcess setfacl(arguments, ChildProcess::Output::Kept);
        return setfacl.WaitForEnd(std::chrono::seconds(10)) && setfacl.Succeeded();
    }

    // Makes each case's file in the folder, saves over it and checks what
    // became of it.
    void ExpectEachKept(const std::string& in, const std::vector<KeepCase>& cases) const {
        const std::string file = in + "/Quorvelix.ini";
        const std::string link = in + "/second-name.ini";
        for (const KeepCase& c : cases) {
            SCOPED_TRACE(c.what);
            ::unlink(file.c_str());
            ::unlink(link.c_str());
            ScratchFolder::Write(file, kOld);
            // None but its own, whatever the folder hands down.
            ::removexattr(file.c_str(), "system.posix_acl_access");
            ASSERT_EQ(0, ::chown(file.c_str(), c.owner, c.group));
            ASSERT_EQ(0, ::chmod(file.c_str(), c.mode));
            if (c.acl != nullptr) {
                ASSERT_TRUE(SetAcl(file, c.acl));
            }
            if (c.hardLink) {
                ASSERT_EQ(0, ::link(file.c_str(), link.c_str()));
            }
            struct stat before;
            ASSERT_EQ(0, ::stat(file.c_str(), &before));
            const std::string aclBefore = AclOf(file);

            FileSaver::Outcome outcome;
            const bool saved = Save(file, kNew, outcome, c.saver);

            EXPECT_EQ(c.expect != Expect::Refused, saved);
            EXPECT_EQ(c.expect == Expect::Refused ? EACCES : 0, outcome.error) << std::strerror(outcome.error);
            EXPECT_FALSE(outcome.partlyWritten);
            EXPECT_TRUE(outcome.oldTextCopy.empty()) << outcome.oldTextCopy;
            EXPECT_EQ(saved ? kNew : kOld, ScratchFolder::Read(file));
            struct stat after;
            ASSERT_EQ(0, ::stat(file.c_str(), &after));
            EXPECT_EQ(before.st_uid, after.st_uid);
            EXPECT_EQ(before.st_gid, after.st_gid);
            EXPECT_EQ(before.st_mode, after.st_mode) << std::oct << before.st_mode << " became " << after.st_mode;
            EXPECT_EQ(aclBefore, AclOf(file));
            EXPECT_EQ(c.acl != nullptr, !aclBefore.empty());
            EXPECT_EQ(before.st_nlink, after.st_nlink);
            // A new file is read whole or not at all.
            EXPECT_EQ(c.expect == Expect::Replaced, before.st_ino != after.st_ino);
            if (c.hardLink) {
                EXPECT_EQ(ScratchFolder::Read(file), ScratchFolder::Read(link));
            }
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(in))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            const std::vector<std::string> expected =
                c.hardLink ? std::vector<std::string>{"Quorvelix.ini", "second-name.ini"}
                           : std::vector<std::string>{"Quorvelix.ini"};
            EXPECT_EQ(expected, names);
        }
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ScratchFolder scratch;
    const std::string folder = scratch.path;
    ScratchFolder stateHomes;
};

TEST_F(FileSaverTest, ASaveKeepsTheUsersOwnFileAsItIsAndWritesNoneTheUserMadeReadOnly) {
    ExpectEachKept(folder, {
        {"the user's own, read-only", kOwnUser, kOwnGroup, 0444, nullptr, false, kAsOwnUser, Expect::Refused},
        {"the user's own, read-only for their group", kOwnUser, kOwnGroup, 0440, nullptr, false, kAsOwnUser,
         Expect::Refused},
        {"the user's own, private", kOwnUser, kOwnGroup, 0600, nullptr, false, kAsOwnUser, Expect::Replaced},
        {"the user's own, with a second name", kOwnUser, kOwnGroup, 0644, nullptr, true, kAsOwnUser,
         Expect::InPlace},
    });
}

TEST_F(FileSaverTest, ASaveKeepsOwnerGroupModeAndLinksAndWritesNoFileItsUserMayNotWrite) {
    if (!ActAsUser::Available())
        GTEST_SKIP() << "needs root to give files to other users and to root and act as a given user";
    ExpectEachKept(folder, {
        {"the user's own, read-only, saved by root", kUser, kUserGroup, 0444, nullptr, false, kAsRoot,
         Expect::Replaced},
        {"another user's, which the user's group may only read", kOtherUser, kSharedGroup, 0644, nullptr, false,
         kAsUser, Expect::Refused},
        {"the user's own, in a group of theirs not their own", kUser, kSharedGroup, 0640, nullptr, false, kAsUser,
         Expect::Replaced},
        {"another user's, which the user's group may write", kOtherUser, kSharedGroup, 0664, nullptr, false,
         kAsUser, Expect::InPlace},
        {"another user's, which anyone may write", kOtherUser, kOtherGroup, 0666, nullptr, false, kAsUser,
         Expect::InPlace},
        {"another user's, saved by root", kOtherUser, kOtherGroup, 0644, nullptr, false, kAsRoot, Expect::Replaced},
        {"another user's, with a second name, saved by root", kOtherUser, kOtherGroup, 0644, nullptr, true, kAsRoot,
         Expect::InPlace},
        // A new file could not be given the group: it would take the user's.
        {"the user's own, in a group the user is not in", kUser, kOtherGroup, 0664, nullptr, false, kAsUser,
         Expect::InPlace},
    });
}

// With an ACL the group bits of the mode are the ACL's mask: the ACL itself
// must stay, or a named user loses their rights and the owning group gains
// them.
TEST_F(FileSaverTest, ASaveKeepsTheAclOfTheUsersOwnFile) {
    if (!AclsTaken())
        GTEST_SKIP() << "setfacl is missing (tools/setup.sh installs acl) or the scratch file system takes no ACL";
    ExpectEachKept(folder, {
        {"the user's own, which the ACL lets another user read", kOwnUser, kOwnGroup, 0600, "u:4712:r", false,
         kAsOwnUser, Expect::Replaced},
    });
    // A new file there takes the folder's default ACL in place of its own.
    const std::string handingDown = Path("handing-down");
    ASSERT_EQ(0, ::mkdir(handingDown.c_str(), 0700));
    ASSERT_EQ(0, ::chown(handingDown.c_str(), kOwnUser, ActAsUser::Available() ? kSharedGroup : kOwnGroup));
    ASSERT_EQ(0, ::chmod(handingDown.c_str(), 0770));
    ASSERT_TRUE(SetAcl(handingDown, "u:4712:rw", true));
    ExpectEachKept(handingDown, {
        {"the user's own, private, in a folder that hands an ACL down", kOwnUser, kOwnGroup, 0600, nullptr, false,
         kAsOwnUser, Expect::Replaced},
        {"the user's own, with an ACL of its own, in a folder that hands another down", kOwnUser, kOwnGroup, 0600,
         "u:4712:r", false, kAsOwnUser, Expect::Replaced},
    });
}

TEST_F(FileSaverTest, ASaveKeepsTheFilesAcl) {
    if (!ActAsUser::Available())
        GTEST_SKIP() << "needs root to give files to other users and to root and act as a given user";
    if (!AclsTaken())
        GTEST_SKIP() << "setfacl is missing (tools/setup.sh installs acl) or the scratch file system takes no ACL";
    ExpectEachKept(folder, {
        {"another user's, which the ACL lets the user write", kOtherUser, kOtherGroup, 0640, "u:4711:rw", false,
         kAsUser, Expect::InPlace},
        {"the owner's, which the ACL lets another user read, saved by the owner", kOtherUser, kOtherGroup, 0600,
         "u:4711:r", false, kAsOtherUser, Expect::Replaced},
        {"another user's, which the ACL lets the user read, saved by the user", kOtherUser, kOtherGroup, 0600,
         "u:4711:r", false, kAsUser, Expect::Refused},
        {"the user's own, which the ACL lets another user write, saved by root", kUser, kUserGroup, 0600, "u:4712:rw",
         false, kAsRoot, Expect::Replaced},
    });
    // Another user's file in the user's folder, which hands the user's ACL down.
    const std::string handingDown = Path("handing-down");
    ASSERT_EQ(0, ::mkdir(handingDown.c_str(), 0700));
    ASSERT_EQ(0, ::chown(handingDown.c_str(), kUser, kSharedGroup));
    ASSERT_EQ(0, ::chmod(handingDown.c_str(), 0770));
    ASSERT_TRUE(SetAcl(handingDown, "u:4712:rw", true));
    ExpectEachKept(handingDown, {
        {"the owner's, with an ACL of its own, in a folder that hands another down", kOtherUser, kOtherGroup, 0600,
         "u:4711:r", false, kAsOtherUser, Expect::Replaced},
    });
}

// A link stays a link, and the file it names takes the text, made where it is
// not made yet; relative links are read from the folder holding them.
TEST_F(FileSaverTest, ALinkStaysALinkAndTheFileItNamesTakesTheText) {
    struct Link {
        const char* name;  // in the scratch folder
        std::string content;
    };
    struct LinkCase {
        const char* what;
        std::vector<Link> links;  // the first is saved over
        const char* textGoesTo;   // null: refused
        int error;
    };
    const std::string shared = Path("shared");
    // Every name in both folders, links too, sorted.
    const auto Entries = [&] {
        std::vector<std::string> names;
        for (const char* name : {"home", "shared"})
            for (const auto& entry : std::filesystem::directory_iterator(Path(name)))
                names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const LinkCase cases[] = {
        {"to a file not made yet", {{"home/Quorvelix.ini", "../shared/Quorvelix.ini"}}, "shared/Quorvelix.ini", 0},
        {"to a file that is there", {{"home/Quorvelix.ini", shared + "/there.ini"}}, "shared/there.ini", 0},
        {"a chain, the last to a file not made yet",
         {{"home/Quorvelix.ini", "chain.ini"}, {"home/chain.ini", "../shared/Quorvelix.ini"}},
         "shared/Quorvelix.ini", 0},
        {"to a link in another folder",
         {{"home/Quorvelix.ini", "../shared/next.ini"}, {"shared/next.ini", "there.ini"}},
         "shared/there.ini", 0},
        {"to a folder that is missing", {{"home/Quorvelix.ini", "../missing/Quorvelix.ini"}}, nullptr, ENOENT},
        {"in a loop", {{"home/Quorvelix.ini", "loop.ini"}, {"home/loop.ini", "Quorvelix.ini"}}, nullptr, ELOOP},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ActAsUser user;  // an ordinary user, whoever runs the tests
        std::filesystem::remove_all(Path("home"));
        std::filesystem::remove_all(shared);
        ASSERT_EQ(0, ::mkdir(Path("home").c_str(), 0755));
        ASSERT_EQ(0, ::mkdir(shared.c_str(), 0755));
        ScratchFolder::Write(shared + "/there.ini", kOld);
        for (const Link& link : c.links) {
            ASSERT_EQ(0, ::symlink(link.content.c_str(), Path(link.name).c_str()));
        }
        std::vector<std::string> names = Entries();
        if (c.textGoesTo != nullptr && !Exists(Path(c.textGoesTo)))
            names.push_back(Path(c.textGoesTo));
        std::sort(names.begin(), names.end());

        FileSaver::Outcome outcome;
        const bool saved = SaveOnce(Path(c.links[0].name), kNew, outcome);

        EXPECT_EQ(c.textGoesTo != nullptr, saved);
        EXPECT_EQ(c.error, outcome.error) << std::strerror(outcome.error);
        for (const Link& link : c.links) {
            EXPECT_EQ(link.content, LinkContent(Path(link.name))) << link.name;
        }
        if (c.textGoesTo != nullptr) {
            EXPECT_EQ(kNew, ScratchFolder::Read(Path(c.textGoesTo)));
        }
        EXPECT_EQ(c.textGoesTo != nullptr && std::string(c.textGoesTo) == "shared/there.ini" ? kNew : kOld,
                  ScratchFolder::Read(shared + "/there.ini"));
        EXPECT_FALSE(Exists(Path("missing")));
        EXPECT_EQ(names, Entries());  // no temporary file left
    }
}

// 82 Japanese characters and ".ini" are 250 bytes: the temporary file's
// name must not pass the folder's limit of 255.
TEST_F(FileSaverTest, AFileWithALongNameSaves) {
    struct NameCase {
        const char* what;
        std::string name;
        bool exists;
    };
    const NameCase cases[] = {
        {"new, 82 Japanese characters", Japanese(82) + ".ini", false},
        {"there, 82 Japanese characters", Japanese(82) + ".ini", true},
        {"there, 255 bytes", std::string(251, 'n') + ".ini", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ActAsUser user;  // an ordinary user, whoever runs the tests
        for (const std::string& name : scratch.Names())
            std::filesystem::remove(Path(name));
        if (c.exists)
            ScratchFolder::Write(Path(c.name), kOld);
        FileSaver::Outcome outcome;
        EXPECT_TRUE(SaveOnce(Path(c.name), kNew, outcome))
            << std::strerror(outcome.error);
        EXPECT_EQ(kNew, ScratchFolder::Read(Path(c.name)));
        EXPECT_EQ(std::vector<std::string>{c.name}, scratch.Names());
    }
}

// Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ, whose
// default action ends the process; the save runs in a child process that
// starts with that default, as the program does. The second name makes the
// write go into the file itself. The child reports what went wrong on its
// error output.
TEST_F(FileSaverTest, AWriteInPlaceThatFailsPartWayLeavesTheOldText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = Path("Quorvelix.ini");
    const std::string link = Path("second-name.ini");
    const std::string longer(10000, 'n');
    for (const rlim_t limit : {rlim_t{512}, rlim_t{8192}}) {
        SCOPED_TRACE(limit);
        ::unlink(file.c_str());
        ::unlink(link.c_str());
        ScratchFolder::Write(file, kOld);
        ASSERT_EQ(0, ::link(file.c_str(), link.c_str()));
        struct stat before;
        ASSERT_EQ(0, ::stat(file.c_str(), &before));
        const auto saveUnderTheLimit = [&] {
            const FileSizeLimit small(limit);  // for the child's whole life
            FileSaver::Outcome outcome;
            const bool saved = SaveOnce(file, longer, outcome, StateFolderOf(::geteuid(), ::getegid()));
            std::string wrong;
            if (saved)
                wrong += "saved; ";
            if (outcome.error != EFBIG)
                wrong += std::string("error ") + std::strerror(outcome.error) + "; ";
            if (outcome.partlyWritten || !outcome.oldTextCopy.empty())
                wrong += "said the file was left part written; ";
            if (ScratchFolder::Read(file) != kOld || ScratchFolder::Read(link) != kOld)
                wrong += "the old text changed; ";
            struct stat after;
            if (::stat(file.c_str(), &after) != 0 || after.st_ino != before.st_ino || after.st_nlink != 2)
                wrong += "not the same file; ";
            if (scratch.Names() != std::vector<std::string>{"Quorvelix.ini", "second-name.ini"})
                wrong += "left another file; ";
            std::fputs(wrong.c_str(), stderr);
            // The child's scratch folders: exiting runs no destructor.
            std::filesystem::remove_all(folder);
            std::filesystem::remove_all(stateHomes.path);
            std::_Exit(wrong.empty() ? 0 : 1);
        };
        EXPECT_EXIT(saveUnderTheLimit(), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(FileSaverTest, WhenTheOldTextCannotBePutBackItIsKeptInACopyTheOutcomeNames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = Path("Quorvelix.ini");
    const std::string link = Path("second-name.ini");
    ScratchFolder::Write(file, kOld);
    ASSERT_EQ(0, ::link(file.c_str(), link.c_str()));
    const auto saveWithAFailingDisk = [&] {
        if (!RefuseTruncation()) {
            std::fputs("no seccomp filter", stderr);
            std::_Exit(2);
        }
        FileSaver::Outcome outcome;
        const bool saved = SaveOnce(file, kNew, outcome, StateFolderOf(::geteuid(), ::getegid()));
        std::string wrong;
        if (saved)
            wrong += "saved; ";
        if (outcome.error != EIO)
            wrong += std::string("error ") + std::strerror(outcome.error) + "; ";
        if (!outcome.partlyWritten)
            wrong += "did not say the file may be part written; ";
        const std::string copy = outcome.oldTextCopy;
        if (copy.rfind(folder + "/", 0) != 0 || ScratchFolder::Read(copy) != kOld)
            wrong += "no copy of the old text named: \"" + copy + "\"; ";
        std::vector<std::string> expected{"Quorvelix.ini", "second-name.ini", copy.substr(copy.rfind('/') + 1)};
        std::sort(expected.begin(), expected.end());
        if (scratch.Names() != expected)
            wrong += "other files than the copy left; ";
        std::fputs(wrong.c_str(), stderr);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(stateHomes.path);
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(saveWithAFailingDisk(), ::testing::ExitedWithCode(0), "");
}

// Extended attributes go with the text: a user's own ones on a new file, and
// a file whose attribute the user may not give a new file (a security
// label, which root set) is written in place so that it keeps it.
struct AttributeCase {
    const char* name;
    bool setByRoot;  // the file is the user's; root set the attribute
    Expect expect;
};

class FileSaverAttributeTest : public FileSaverTest {
protected:
    // Empty when the case ran; otherwise why it cannot run here.
    std::string ExpectKept(const AttributeCase& c) {
        if (c.setByRoot && !ActAsUser::Available())
            return "needs root to set it and act as an ordinary user";
        const std::string file = Path("Quorvelix.ini");
        ScratchFolder::Write(file, kOld);
        const std::string value = "lab 3";
        if (::setxattr(file.c_str(), c.name, value.data(), value.size(), 0) != 0)
            return std::string("the scratch file system keeps no such attribute: ") + std::strerror(errno);
        EXPECT_EQ(0, ::chown(file.c_str(), kOwnUser, kOwnGroup));
        struct stat before;
        EXPECT_EQ(0, ::stat(file.c_str(), &before));
        FileSaver::Outcome outcome;
        const StateFolder stateFolder(StateFolderOf(kOwnUser, kOwnGroup));
        {
            const ActAsUser user;
            EXPECT_TRUE(user.Active());
            EXPECT_TRUE(SaveOnce(file, kNew, outcome, stateFolder)) << std::strerror(outcome.error);
        }
        EXPECT_EQ(kNew, ScratchFolder::Read(file));
        char kept[64] = {};
        const ssize_t size = ::getxattr(file.c_str(), c.name, kept, sizeof kept);
        EXPECT_EQ(value, std::string(kept, size > 0 ? static_cast<size_t>(size) : 0));
        struct stat after;
        EXPECT_EQ(0, ::stat(file.c_str(), &after));
        EXPECT_EQ(c.expect == Expect::Replaced, before.st_ino != after.st_ino);
        // The copy beside the file went once the text was in.
        EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names());
        return std::string();
    }
};

TEST_F(FileSaverAttributeTest, AUserAttributeOfTheUsersOwnGoesWithTheNewFile) {
    const std::string cannot = ExpectKept({"user.origin", false, Expect::Replaced});
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
}

TEST_F(FileSaverAttributeTest, ASecurityAttributeRootSetStaysByAWriteInPlace) {
    const std::string cannot = ExpectKept({"security.quorvelix", true, Expect::InPlace});
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
}

// A new file is made as a plain write makes one: 0666 less the umask.
TEST_F(FileSaverTest, ANewFileTakesTheModeAPlainWriteGives) {
    const std::string file = Path("Quorvelix.ini");
    const mode_t previous = ::umask(022);
    for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {002, 0664}, {077, 0600}, {0, 0666}}) {
        SCOPED_TRACE(mask);
        ::unlink(file.c_str());
        ::umask(mask);
        FileSaver::Outcome outcome;
        EXPECT_TRUE(SaveOnce(file, kNew, outcome)) << std::strerror(outcome.error);
        struct stat info;
        ASSERT_EQ(0, ::stat(file.c_str(), &info));
        EXPECT_EQ(mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
    }
    ::umask(previous);
}

// What the new text is made from, and what goes back when a write fails: a
// file its user may write but not read is left as it is.
TEST_F(FileSaverTest, AFileThatCannotBeReadIsNotWritten) {
    const std::string file = Path("Quorvelix.ini");
    ScratchFolder::Write(file, kOld);
    ASSERT_EQ(0, ::chmod(file.c_str(), 0200));
    {
        // The user's own file.
        ASSERT_EQ(0, ::chown(file.c_str(), kOwnUser, kOwnGroup));
        const ActAsUser user;
        ASSERT_TRUE(user.Active());
        FileSaver saver(wxString::FromUTF8(file), std::string());
        EXPECT_FALSE(saver.Open(1 << 20));
        EXPECT_EQ(FileSaver::Outcome::Kind::Unreadable, saver.Result().kind);
        EXPECT_EQ(EACCES, saver.Result().error) << std::strerror(saver.Result().error);
        EXPECT_FALSE(saver.Save(kNew));
    }
    ASSERT_EQ(0, ::chmod(file.c_str(), 0600));
    EXPECT_EQ(kOld, ScratchFolder::Read(file));
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names());
}

// A pipe or a device under the name (or a link to one) is no file to save
// over, and is not opened: a pipe without a reader would hold the program.
TEST_F(FileSaverTest, APipeOrADeviceIsNoPlainFile) {
    const std::string pipe = Path("pipe.ini");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
    ASSERT_EQ(0, ::symlink("/dev/null", Path("null.ini").c_str()));
    // Tells whether anyone opened the pipe.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0) << std::strerror(errno);
    for (const auto& [name, type] : {std::pair<const char*, mode_t>{"pipe.ini", S_IFIFO}, {"null.ini", S_IFCHR}}) {
        SCOPED_TRACE(name);
        FileSaver saver(wxString::FromUTF8(Path(name)), std::string());
        EXPECT_FALSE(saver.Open(1 << 20));
        EXPECT_EQ(FileSaver::Outcome::Kind::NotPlain, saver.Result().kind);
        EXPECT_EQ(type, saver.Result().type);
        EXPECT_FALSE(saver.Save(kNew));
    }
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the pipe was opened";
    ::close(watch);
    EXPECT_EQ("/dev/null", LinkContent(Path("null.ini")));
}

}  // namespace
