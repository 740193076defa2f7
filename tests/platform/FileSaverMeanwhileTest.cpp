// What happens to the file between a save's read and its write: another
// program's change is never written over (the file replaced, or written in
// place, or made where there was none), and a second save of this
// program waits for the first and reads what it wrote, or gives up after
// a bounded wait while the first goes on.
#include "SaveOnce.h"

#include "platform/FileSaver.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kOld = "[DeviceConf]\r\nComportName=COM1:\r\n";
const std::string kNew = "[DeviceConf]\r\nComportName=COM2:\r\n";
const std::string kTheirs = "[DeviceConf]\r\nComportName=COM1:\r\n[NewTool]\r\nMode=7\r\n";

class FileSaverMeanwhileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch.File(name); }

    // Another program's way of changing the file.
    enum class Change { ReplacedByRename, WrittenInPlace, ReplacedWithTheSameBytes };
    void ChangeFile(Change change) {
        const std::string file = Path("Quorvelix.ini");
        switch (change) {
        case Change::ReplacedByRename:
            ScratchFolder::Write(Path("theirs.tmp"), kTheirs);
            ASSERT_EQ(0, ::rename(Path("theirs.tmp").c_str(), file.c_str()));
            break;
        case Change::WrittenInPlace:
            ScratchFolder::Write(file, kTheirs);
            break;
        case Change::ReplacedWithTheSameBytes:
            ScratchFolder::Write(Path("theirs.tmp"), kOld);
            ASSERT_EQ(0, ::rename(Path("theirs.tmp").c_str(), file.c_str()));
            break;
        }
    }

    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other tests in this program
    ScratchFolder scratch;
    // Where a save in place leaves its note.
    ScratchFolder state;
    const StateFolder stateFolder{state.File("quorvelix")};
};

// The file's one name goes by a rename, a second name by a write in place:
// both check just before the new text takes the file's place.
TEST_F(FileSaverMeanwhileTest, AChangeMadeAfterTheReadIsNeverWrittenOver) {
    struct ChangeCase {
        const char* what;
        bool secondName;
        Change change;
        const std::string& left;  // what the file holds after
    };
    const ChangeCase cases[] = {
        {"one name, replaced", false, Change::ReplacedByRename, kTheirs},
        {"one name, written in place", false, Change::WrittenInPlace, kTheirs},
        {"one name, replaced by the same bytes", false, Change::ReplacedWithTheSameBytes, kOld},
        {"a second name, replaced", true, Change::ReplacedByRename, kTheirs},
        {"a second name, written in place", true, Change::WrittenInPlace, kTheirs},
    };
    const std::string file = Path("Quorvelix.ini");
    const std::string link = Path("second-name.ini");
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(file.c_str());
        ::unlink(link.c_str());
        ScratchFolder::Write(file, kOld);
        if (c.secondName) {
            ASSERT_EQ(0, ::link(file.c_str(), link.c_str()));
        }
        FileSaver saver(wxString::FromUTF8(file), stateFolder);
        ASSERT_TRUE(saver.Open(1 << 20));
        EXPECT_EQ(kOld, saver.Bytes());
        ChangeFile(c.change);

        EXPECT_FALSE(saver.Save(kNew));
        EXPECT_EQ(FileSaver::Outcome::Kind::Changed, saver.Result().kind);
        EXPECT_EQ(c.left, ScratchFolder::Read(file));
        if (c.secondName) {
            EXPECT_EQ(c.change == Change::WrittenInPlace ? kTheirs : kOld, ScratchFolder::Read(link));
        }
        const std::vector<std::string> names =
            c.secondName ? std::vector<std::string>{"Quorvelix.ini", "second-name.ini"}
                         : std::vector<std::string>{"Quorvelix.ini"};
        EXPECT_EQ(names, scratch.Names());
    }
}

// The missing file's way: the new file takes the name only where none is.
TEST_F(FileSaverMeanwhileTest, AFileMadeAfterTheReadIsNeverReplaced) {
    const std::string file = Path("Quorvelix.ini");
    FileSaver saver(wxString::FromUTF8(file), stateFolder);
    ASSERT_TRUE(saver.Open(1 << 20));
    EXPECT_FALSE(saver.Exists());
    ScratchFolder::Write(file, kTheirs);

    EXPECT_FALSE(saver.Save(kNew));
    EXPECT_EQ(FileSaver::Outcome::Kind::Changed, saver.Result().kind);
    EXPECT_EQ(kTheirs, ScratchFolder::Read(file));
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names());
}

// Two instances saving one file: the second reads only once the first's
// text is whole, whether that went in by a rename (a new file, which the
// second opens afresh) or into the file itself.
TEST_F(FileSaverMeanwhileTest, ASecondSaveWaitsForTheFirstAndReadsWhatItWrote) {
    const std::string file = Path("Quorvelix.ini");
    const std::string link = Path("second-name.ini");
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "by a rename");
        ::unlink(file.c_str());
        ::unlink(link.c_str());
        ScratchFolder::Write(file, kOld);
        if (secondName) {
            ASSERT_EQ(0, ::link(file.c_str(), link.c_str()));
        }
        auto first = std::make_unique<FileSaver>(wxString::FromUTF8(file), stateFolder);
        ASSERT_TRUE(first->Open(1 << 20));

        std::atomic<bool> started{false};
        bool opened = false;
        std::string secondRead;
        std::thread second([&] {
            FileSaver saver(wxString::FromUTF8(file), stateFolder);
            started = true;
            opened = saver.Open(1 << 20);
            secondRead = saver.Bytes();
        });
        while (!started)
            std::this_thread::yield();
        // Room for the second to read now, were it not held back.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(first->Save(kNew)) << std::strerror(first->Result().error);
        first.reset();
        second.join();

        EXPECT_TRUE(opened);
        EXPECT_EQ(kNew, secondRead);
    }
}

TEST_F(FileSaverMeanwhileTest, ASaveThatWaitsTooLongForAnotherGivesUpAndWritesNothing) {
    const std::string file = Path("Quorvelix.ini");
    ScratchFolder::Write(file, kOld);
    FileSaver first(wxString::FromUTF8(file), stateFolder);
    ASSERT_TRUE(first.Open(1 << 20));

    FileSaver second(wxString::FromUTF8(file), stateFolder);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.Open(1 << 20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, FileSaver::kLockWait);
    EXPECT_EQ(FileSaver::Outcome::Kind::Busy, second.Result().kind);
    EXPECT_FALSE(second.Save(kNew));
    EXPECT_EQ(kOld, ScratchFolder::Read(file));

    // The first goes on as if nothing had come.
    EXPECT_TRUE(first.Save(kNew)) << std::strerror(first.Result().error);
    EXPECT_EQ(kNew, ScratchFolder::Read(file));
    EXPECT_EQ(std::vector<std::string>{"Quorvelix.ini"}, scratch.Names());
}

}  // namespace
