// A stopped export that the next export of its name cannot finish, in the
// test child: something stands under a name the stopped export needs (a
// file of the user's, a link, a case variant), or an earlier page changed
// since the stop. Whatever road the next export takes (finish, undo, give
// up), every page's data is still in some file, and every file left that
// is not a page under its page name is named; what stood in the way is
// named too. A put-back that a file of the user's blocks says so, and what
// the user can do; and two chosen names that differ only near the end of a
// long name keep their records apart.
#include "ExportChild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

class CsvExportRecoveryTest : public CsvExportChildTest {};

const Series kEarlierThree{"three earlier pages", 25000, 1, 3};
const char* const kUsersText = "the user's own file, not a page";

// Whether name is a page name of base (base_NNN.csv).
bool IsPageName(const std::string& name, const std::string& base)
{
    return name.size() == base.size() + 8 && name.compare(0, base.size(), base) == 0 && name[base.size()] == '_' &&
           Digits(name, base.size() + 1, 3) && name.compare(base.size() + 4, 4, ".csv") == 0;
}

// Every file's bytes in folder (a link read through).
std::vector<std::string> AllBytes(const std::string& folder)
{
    std::vector<std::string> bytes;
    for (const std::string& name : ScratchFolder::EntriesOf(folder)) {
        bytes.push_back(ScratchFolder::Read(folder + "/" + name));
    }
    return bytes;
}

bool Held(const std::vector<std::string>& bytes, const std::string& page)
{
    return std::find(bytes.begin(), bytes.end(), page) != bytes.end();
}

std::string AllText(const std::vector<Shown>& shown)
{
    std::string text;
    for (const Shown& one : shown) {
        text += one.text + "\n";
    }
    return text;
}

TEST_F(CsvExportRecoveryTest, ARecoveryWhoseFinishFailsKeepsEveryPagesDataAndNamesEveryFileLeft)
{
    const std::string base = "run";
    const auto placing = [](const char* newFile) {
        return [newFile](const WatchedCall& call) { return IsPlacing(call) && call.Touches(newFile); };
    };
    struct Case {
        const char* what;
        std::function<bool(const WatchedCall&)> stop;
        int stopSkip;
        // What the user does after the stop: the files it makes or changes.
        std::function<void(const std::string& folder)> meanwhile;
        std::vector<std::string> usersFiles;  // their text stays kUsersText
        const char* blocker;                  // what stands in the way, to be named
        int changedEarlierPage;               // an earlier page the user wrote over; 0: none
        bool ignoresCase;                     // the folder ignores case (a rename onto run_004.csv refused)
    };
    const auto write = [](std::vector<std::string> names) {
        return [names](const std::string& folder) {
            for (const std::string& name : names) {
                ScratchFolder::Write(folder + "/" + name, kUsersText);
            }
        };
    };
    const Case cases[] = {
        {"a user's file under page 4's name, stopped as the first page took its name", placing("run_001.csv.new-"), 0,
         write({"run_004.csv"}), {"run_004.csv"}, "run_004.csv", 0, false},
        {"a user's file under page 4's name, stopped as the second page took its name", placing("run_002.csv.new-"), 0,
         write({"run_004.csv"}), {"run_004.csv"}, "run_004.csv", 0, false},
        {"a link to a user's file under page 4's name", placing("run_001.csv.new-"), 0,
         [](const std::string& folder) {
             ScratchFolder::Write(folder + "/notes.txt", kUsersText);
             ASSERT_EQ(0, ::symlink((folder + "/notes.txt").c_str(), (folder + "/run_004.csv").c_str()));
         },
         {"notes.txt", "run_004.csv"}, "run_004.csv", 0, false},
        {"a user's run_004.csv and a distinct RUN_001.CSV on a folder that tells case apart",
         placing("run_001.csv.new-"), 0, write({"RUN_001.CSV", "run_004.csv"}), {"RUN_001.CSV", "run_004.csv"},
         "run_004.csv", 0, false},
        {"a case variant RUN_004.CSV under page 4's name on a folder that ignores case, stopped at the second page",
         placing("run_002.csv.new-"), 0, write({"RUN_004.CSV"}), {"RUN_004.CSV"}, "run_004.csv", 0, true},
        {"an earlier page written over since the stop, stopped as the earlier pages went aside",
         [](const WatchedCall& call) { return IsRename(call, ".csv", ".earlier-"); }, 1, write({"run_002.csv"}),
         {"run_002.csv"}, "run_002.csv", 2, false},
    };
    const std::vector<std::string>& earlier = PagesOf(kEarlierThree);
    const std::vector<std::string>& stopped = PagesOf(kStopped);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlierThree);
        const SupervisedRun cut = Export(folder.path, base, kStopped, true,
                                         CallPlan().On(c.stop, c.stopSkip + 1, CallVerdict::Kill()),
                                         WatchedCalls::FileWriting());
        if (!cut.unavailable.empty()) {
            GTEST_SKIP() << cut.unavailable;
        }
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        c.meanwhile(folder.path);
        const std::string left = Listing(folder.path);

        CallPlan ignoringCase;
        if (c.ignoresCase) {
            ignoringCase.On(
                [](const WatchedCall& call) {
                    return (call.Is("rename") || call.Is("link")) && call.paths.size() == 2 &&
                           NameOf(call.paths[1]) == "run_004.csv";
                },
                CallPlan::kEvery, CallVerdict::Fail(EEXIST));
        }
        const SupervisedRun next = Export(folder.path, base, kNext, false, ignoringCase,
                                          c.ignoresCase ? WatchedCalls::FileWriting() : WatchedCalls());
        ASSERT_TRUE(next.Succeeded()) << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_FALSE(shown.empty()) << next.output;
        const std::string said = AllText(shown);
        const std::string after = Listing(folder.path);

        const std::vector<std::string> bytes = AllBytes(folder.path);
        for (int page = 1; page <= kStopped.pages; ++page) {
            EXPECT_TRUE(Held(bytes, stopped[page - 1]))
                << "the stopped export's page " << page << " is in no file\nleft by the stop:\n"
                << left << "after the next export:\n" << after << said;
        }
        for (int page = 1; page <= kEarlierThree.pages; ++page) {
            if (page != c.changedEarlierPage) {
                EXPECT_TRUE(Held(bytes, earlier[page - 1]))
                    << "the earlier page " << page << " is in no file\n" << after << said;
            }
        }
        for (const std::string& name : c.usersFiles) {
            EXPECT_EQ(kUsersText, ScratchFolder::Read(folder.File(name))) << name << "\n" << after;
        }
        for (const std::string& name : ScratchFolder::EntriesOf(folder.path)) {
            const bool users = std::find(c.usersFiles.begin(), c.usersFiles.end(), name) != c.usersFiles.end();
            if (!users && !IsPageName(name, base)) {
                EXPECT_NE(std::string::npos, said.find(folder.File(name)))
                    << name << " is left and not named\n" << after << said;
            }
        }
        EXPECT_NE(std::string::npos, said.find(folder.File(c.blocker)))
            << "what stood in the way is not named\n" << said;
    }
}

// Every earlier page aside, no new page placed yet, and a file of the
// user's under the first page's name: the stopped export can be neither
// finished nor undone. Each next export says so alike, naming the user's
// file as what blocks and what the user can do, and promises nothing it
// cannot keep; once the user moves the file, the next export puts it right
// as the message said, keeping every page's data.
TEST_F(CsvExportRecoveryTest, APutBackThatAUsersFileBlocksNamesTheFileAndWhatToDo)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlierThree);
    const SupervisedRun cut = ExportKilledAsPlacing(folder.path, base, kStopped, "run_001.csv.new-");
    if (!cut.unavailable.empty()) {
        GTEST_SKIP() << cut.unavailable;
    }
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string id = IdOfRun(cut);
    ScratchFolder::Write(folder.File("run_001.csv"), kUsersText);

    const auto filled = [&](const std::string& text) { return Filled(text, folder.path, id); };
    const std::string expected = filled(
        U("データを保存できませんでした。前回途中で止まった保存（") + id +
        U("）を片付けられませんでした。\nFOLDER/run_001.csv\nFile exists\n\n"
          "新しいデータはどのページも保存していません。\n\n"
          "以前のデータのうち次のページは元の名前に戻せませんでした。\n"
          "FOLDER/run_001.csv.earlier-ID（元の名前: run_001.csv）: その名前にほかのファイルがあります\n"
          "ほかの以前のページ（run_002.csv など 2 ページ）は元のまま残っています。\n\n"
          "新しいデータの次のファイルも残っています。\n"
          "FOLDER/run_001.csv.new-ID（新しいデータの 1 ページ目）\n"
          "FOLDER/run_002.csv.new-ID（新しいデータの 2 ページ目）\n"
          "FOLDER/run_003.csv.new-ID（新しいデータの 3 ページ目）\n"
          "FOLDER/run_004.csv.new-ID（新しいデータの 4 ページ目）\n\n"
          "保存の記録 FOLDER/run.csv.export-in-progress が残っています。次のファイルがあるので片付けられません。"
          "別の名前にするか別のフォルダーに移してから、この名前でもう一度保存してください。\n"
          "FOLDER/run_001.csv"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const SupervisedRun next = Export(folder.path, base, kNext, false);
        ASSERT_TRUE(next.Succeeded()) << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_EQ(1u, shown.size()) << next.output;
        EXPECT_EQ("error", shown[0].kind) << attempt;
        EXPECT_EQ(expected, shown[0].text) << "attempt " << attempt << "\n" << Listing(folder.path);
        EXPECT_EQ(kUsersText, ScratchFolder::Read(folder.File("run_001.csv")));
    }

    // The user moves the file, and saves again.
    ASSERT_EQ(0, ::rename(folder.File("run_001.csv").c_str(), folder.File("mine.csv").c_str()));
    const SupervisedRun next = Export(folder.path, base, kNext, false);
    ASSERT_TRUE(next.Succeeded()) << next.Describe();
    const std::vector<Shown> shown = MessagesOf(next.output);
    ASSERT_EQ(1u, shown.size()) << next.output;
    EXPECT_EQ("question", shown[0].kind) << next.output;
    EXPECT_EQ(0u, shown[0].text.find(U("前回途中で止まった保存（") + id + U("）を"))) << shown[0].text;
    const std::vector<std::string> bytes = AllBytes(folder.path);
    for (int page = 1; page <= kStopped.pages; ++page) {
        EXPECT_TRUE(Held(bytes, PagesOf(kStopped)[page - 1])) << page << "\n" << Listing(folder.path);
    }
    for (int page = 1; page <= kEarlierThree.pages; ++page) {
        EXPECT_TRUE(Held(bytes, PagesOf(kEarlierThree)[page - 1])) << page << "\n" << Listing(folder.path);
    }
    EXPECT_EQ(kUsersText, ScratchFolder::Read(folder.File("mine.csv")));
    for (const std::string& name : ScratchFolder::EntriesOf(folder.path)) {
        if (name != "mine.csv" && !IsPageName(name, base)) {
            EXPECT_NE(std::string::npos, shown[0].text.find(folder.File(name))) << name << "\n" << shown[0].text;
        }
    }
}

// Two chosen names of 245 bytes that differ only in their last letter
// before ".csv": every name cut for length keeps what tells them apart. A
// stopped in its switch, B is exported whole beside it, and A's next
// export still finds A's record and finishes A.
TEST_F(CsvExportRecoveryTest, TwoLongNamesThatDifferNearTheirEndKeepTheirRecordsApart)
{
    const std::string a = std::string(240, 'x') + "A";
    const std::string b = std::string(240, 'x') + "B";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    const SupervisedRun cut = ExportKilledAsPlacing(folder.path, a, kStopped, "_002.csv.new-");
    if (!cut.unavailable.empty()) {
        GTEST_SKIP() << cut.unavailable;
    }
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string id = IdOfRun(cut);
    const std::string stoppedFolder = Listing(folder.path);

    const SupervisedRun other = Export(folder.path, b, kNext, true);
    ASSERT_TRUE(other.Succeeded()) << other.Describe();
    EXPECT_EQ(0u, MessagesOf(other.output).size()) << other.output << "\n" << stoppedFolder;
    for (int page = 1; page <= kNext.pages; ++page) {
        EXPECT_EQ(PagesOf(kNext)[page - 1], ScratchFolder::Read(folder.File(PageName(b, page)))) << page;
    }

    const SupervisedRun again = Export(folder.path, a, kNext, false);
    ASSERT_TRUE(again.Succeeded()) << again.Describe();
    const std::vector<Shown> shown = MessagesOf(again.output);
    ASSERT_EQ(1u, shown.size()) << again.output;
    EXPECT_EQ(0u, shown[0].text.find(U("前回途中で止まった保存（") + id +
                                     U("）を最後まで済ませました。その新しいデータ（") + PageName(a, 1) +
                                     U(" など 4 ページ）が保存されています。")))
        << shown[0].text;
    std::vector<std::string> names;
    for (int page = 1; page <= kStopped.pages; ++page) {
        EXPECT_EQ(PagesOf(kStopped)[page - 1], ScratchFolder::Read(folder.File(PageName(a, page)))) << page;
        names.push_back(PageName(a, page));
    }
    for (int page = 1; page <= kNext.pages; ++page) {
        names.push_back(PageName(b, page));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, ScratchFolder::EntriesOf(folder.path)) << Listing(folder.path);
}

}  // namespace
