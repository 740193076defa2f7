// What the user is told of a lock file that kept a save or an export out,
// by what the lock's wait found of it: the file and its holder, and what to
// do, so that one left by another host's program, or by one that ended
// where this user may not remove it, can be removed; nothing of one no
// longer in the way or that lets go by itself.
#include "platform/LockFile.h"
#include "platform/ProcessMark.h"
#include "settings/LockFileNotice.h"
#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// This process's mark with one of its words given another value.
std::string OwnMarkWith(const std::string& key, const std::string& value)
{
    const std::string mark = ProcessMark::OfThisProcess().Text();
    const std::size_t at = mark.find(key + "=");
    const std::size_t end = mark.find(' ', at);
    return mark.substr(0, at) + key + "=" + value + (end == std::string::npos ? "" : mark.substr(end)) + "\n";
}

TEST(LockFileNotice, NamesTheFileItsHolderAndWhatToDoWhileItIsInTheWay)
{
    ScratchFolder folder;
    const std::string path = folder.File("run.csv.export-lock");
    const std::string advice = "そのプログラムがもう動いていなければ、このファイルを削除してください。\n";
    // A process of this host that ended: this process's id, started at
    // another time.
    const std::string ended = OwnMarkWith("start", "1");
    const std::string host = ProcessMark::OfThisProcess().Host();
    const std::string pid = std::to_string(::getpid());
    enum class Then { kStays, kLetGo, kReplaced };
    struct NoticeCase {
        const char* what;
        const char* held;  // the lock file's text; none when null
        Then then;
        std::string expected;
        bool leftBehind;
    };
    const std::string elsewhere = OwnMarkWith("host", "lab-pc-2");
    const std::string running = ProcessMark::OfThisProcess().Text() + "\n";
    const NoticeCase cases[] = {
        {"none", nullptr, Then::kStays, "", false},
        {"another host's program", elsewhere.c_str(), Then::kStays,
         "ロックファイル " + path + " は、コンピューター lab-pc-2 のプロセス " + pid + " が持っています。\n" + advice, false},
        {"one with no mark yet", "", Then::kStays, "ロックファイル " + path + " が残っています。\n" + advice, false},
        {"an ended program's, which the next take breaks", ended.c_str(), Then::kStays, "", false},
        {"a running program's of this host, which ends by itself", running.c_str(), Then::kStays, "", false},
        {"another host's, let go meanwhile", elsewhere.c_str(), Then::kLetGo, "", false},
        {"another host's, let go and another file put under its name", elsewhere.c_str(), Then::kReplaced, "", false},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path.c_str());
        if (c.held != nullptr)
            ScratchFolder::Write(path, c.held);
        const LockHolder holder = LockFile::Look(path);
        if (c.then != Then::kStays) {
            ASSERT_EQ(0, ::unlink(path.c_str()));
            if (c.then == Then::kReplaced)
                ScratchFolder::Write(path, "host=lab-pc-3 boot=b pid=12 start=3\n");
        }
        EXPECT_EQ(c.expected, std::string(LockFileNotice::Text(holder).utf8_str()));
        EXPECT_EQ(c.leftBehind, LockFileNotice::LeftBehind(holder));
    }
    EXPECT_EQ("", std::string(LockFileNotice::Text(LockHolder()).utf8_str())) << "flock's holder has no file";

    // A lock file whose holder ended, in a folder this user may not write:
    // the take cannot break it, and the user is told whom to ask.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "its holder ended" : "no mark, past the grace");
        ScratchFolder scratch;
        const std::string closed = scratch.File("lab");
        const std::string lockFile = closed + "/Quorvelix.ini.lock";
        ASSERT_EQ(0, ::mkdir(closed.c_str(), 0755));
        ScratchFolder::Write(lockFile, marked ? ended : std::string());
        if (!marked) {
            const struct timespec old[2] = {{1, 0}, {1, 0}};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, lockFile.c_str(), old, 0));
        }
        for (const std::string& owned : {scratch.path, closed, lockFile})
            ASSERT_EQ(0, ::chown(owned.c_str(), ActAsUser::User(), ActAsUser::UserGroup()));
        ASSERT_EQ(0, ::chmod(closed.c_str(), 0555));
        LockHolder holder;
        {
            const ActAsUser user;
            ASSERT_TRUE(user.Active());
            LockFile lock(lockFile);
            int error = 0;
            ASSERT_EQ(LockFile::Outcome::kHeld, lock.Take(error));
            holder = lock.Holder();
        }
        ::chmod(closed.c_str(), 0755);
        const std::string cannot =
            "このプログラムには、このファイルを削除できません (" + std::string(std::strerror(EACCES)) + ")。\n";
        const std::string removeIt = "このフォルダーでファイルを削除できるユーザーが、このファイルを削除してください。\n";
        EXPECT_EQ(marked ? "ロックファイル " + lockFile + " は、コンピューター " + host + " のプロセス " + pid +
                               " が持っていましたが、そのプロセスは終わっています。" + cannot + removeIt
                         : "ロックファイル " + lockFile + " が残っています。" + cannot +
                               "そのプログラムがもう動いていなければ、" + removeIt,
                  std::string(LockFileNotice::Text(holder).utf8_str()));
        EXPECT_TRUE(LockFileNotice::LeftBehind(holder));
    }
}

}  // namespace
