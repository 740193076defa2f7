// A record of a stopped export read back from a folder as users have them:
// edited by hand, copied or synced from elsewhere, or from an archive. The
// next export of that name acts on it only where every name it holds is one
// this export makes from the chosen name and the record's id, and then only
// on files that are still the ones the record describes: a record naming
// anything else, one of the record's format 1, or one that cannot be read is
// left as it is with every file in the folder, and the message names the
// record, says why, and what it holds.
#include "export/CsvExportPlan.h"
#include "export/CsvExportProblem.h"
#include "export/CsvSeries.h"

#include "support/ActAsUser.h"
#include "support/ScratchFolder.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kId = "20261216-105335-4030";

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Every name in the folder with its bytes.
std::map<std::string, std::string> Contents(const ScratchFolder& folder)
{
    std::map<std::string, std::string> held;
    for (const std::string& name : ScratchFolder::EntriesOf(folder.path)) {
        held[name] = ScratchFolder::Read(folder.File(name));
    }
    return held;
}

// What a record of an export of run.csv stopped half way holds, before its
// page lines: its first line, id and chosen name.
std::string Head(const std::string& id = kId, const std::string& chosen = "run.csv")
{
    return "quorvelix csv export record 2\nid " + id + "\nchosen " + chosen + "\n";
}

std::string Earlier(int number, const std::string& own, const std::string& aside, const std::string& mark)
{
    return "earlier " + std::to_string(number) + " " + own + " " + aside + " " + mark + "\n";
}

TEST(CsvInterruptedExport, ARecordThatNamesWhatIsNotTheExportsIsLeftWithEveryFile)
{
    TestAppScope app{TestApp::Mode::Gui};
    const std::string id = kId;
    struct Case {
        const char* what;
        std::string record;
        const char* headline;  // after "データを保存できませんでした。"
        std::string stranger;  // the name the message gives, for kNotOurRecord
    };
    const std::string notMine = "途中で止まった保存の記録がありますが、この保存のものではありません（";
    const Case cases[] = {
        {"notes.txt as a new page's file", Head() + "new 1 notes.txt run_001.csv\nlisted\n", "", "notes.txt"},
        {"notes.txt as an earlier page, the switch begun",
         Head() + "new 1 run_001.csv.new-" + id + " run_001.csv\n" +
             Earlier(1, "notes.txt", "notes.txt.earlier-" + id, "MARK") + "listed\nwhole 1 f:1:1.000000000\nbegun\n",
         "", "notes.txt"},
        {"data.csv as a new page", Head() + "new 1 run_001.csv.new-" + id + " data.csv\nlisted\n", "", "data.csv"},
        {"another export's record as a new page's file",
         Head() + "new 1 other.csv.export-in-progress run_001.csv\nlisted\n", "", "other.csv.export-in-progress"},
        {"an aside name not made from the page's",
         Head() + Earlier(2, "run_002.csv", "notes.txt", "MARK") + "listed\nbegun\n", "", "notes.txt"},
        {"a page's names under another number",
         Head() + "new 2 run_001.csv.new-" + id + " run_001.csv\nlisted\n", "", "run_001.csv"},
        {"an earlier page of another name", Head() + Earlier(3, "run_001.csv", "run_001.csv.earlier-" + id, "MARK") +
                                                "listed\nbegun\n",
         "", "run_001.csv"},
        {"an id no export gives", Head("notes") + "new 1 run_001.csv.new-notes run_001.csv\nlisted\n", "", "notes"},
        {"another chosen name", Head(kId, "data.csv") + "new 1 run_001.csv.new-" + id + " run_001.csv\nlisted\n", "",
         "data.csv"},
        {"a record of format 1",
         "quorvelix csv export record 1\nid " + id + "\nchosen run.csv\nnew notes.txt run_001.csv\nlisted\nbegun\n",
         "途中で止まった保存の記録がありますが、以前の版のプログラムが書いたもので、この版では片付けられません。", ""},
        {"text that is no record", "notes\nnew 1 notes.txt\n", "途中で止まった保存の記録を読めませんでした。", ""},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        for (const char* name : {"notes.txt", "data.csv", "run_001.csv", "run_002.csv", "run_003.csv",
                                 "other.csv.export-in-progress"}) {
            ScratchFolder::Write(folder.File(name), std::string("the user's ") + name);
        }
        ScratchFolder::Write(folder.File("run_001.csv.new-" + id), "a page's beginning");
        // The earlier pages' marks are the files' own: only the names are wrong.
        std::string record = c.record;
        for (std::size_t at; (at = record.find("MARK")) != std::string::npos;) {
            CsvFileMark mark;
            int error = 0;
            ASSERT_TRUE(CsvFileMark::Of(folder.File("notes.txt"), mark, error));
            record.replace(at, 4, mark.Text());
        }
        ScratchFolder::Write(folder.File("run.csv.export-in-progress"), record);
        const std::map<std::string, std::string> before = Contents(folder);

        CsvSeries series(wxString::FromUTF8(folder.File("run.csv")));
        CsvExportProblem problem;
        EXPECT_FALSE(series.PutRightAndLookUp(problem)) << c.what;
        EXPECT_EQ(before, Contents(folder)) << c.what << ": a file was touched";
        const std::string text = Utf8(problem.Text());
        const std::string headline =
            std::string("データを保存できませんでした。") +
            (c.stranger.empty() ? std::string(c.headline)
                                : notMine + c.stranger + " は、この名前の保存が作るファイルではありません）。");
        EXPECT_EQ(headline + "\n" + folder.File("run.csv.export-in-progress"), text.substr(0, text.find('\n', headline.size() + 1)))
            << c.what << "\n" << text;
        EXPECT_NE(std::string::npos,
                  text.find("何も書き込んでいません。この名前で保存するには、この記録を確かめてから削除してください。"))
            << c.what << "\n" << text;
    }
}

TEST(CsvInterruptedExport, TheMessageListsWhatARefusedRecordHolds)
{
    TestAppScope app{TestApp::Mode::Gui};
    ScratchFolder folder;
    const std::string id = kId;
    ScratchFolder::Write(folder.File("run.csv.export-in-progress"),
                         Head() + "new 1 run_001.csv.new-" + id + " run_001.csv\nnew 2 notes.txt run_002.csv\nlisted\n");
    CsvSeries series(wxString::FromUTF8(folder.File("run.csv")));
    CsvExportProblem problem;
    EXPECT_FALSE(series.PutRightAndLookUp(problem));
    EXPECT_EQ("データを保存できませんでした。途中で止まった保存の記録がありますが、この保存のものではありません（notes.txt "
              "は、この名前の保存が作るファイルではありません）。\n" +
                  folder.File("run.csv.export-in-progress") +
                  "\n\n何も書き込んでいません。この名前で保存するには、この記録を確かめてから削除してください。\n"
                  "記録にある名前:\nrun.csv\nrun_001.csv.new-" +
                  id + "\nrun_001.csv\nnotes.txt\nrun_002.csv",
              Utf8(problem.Text()));
}

// A stopped export that had not begun its switch: its new pages' files are
// removed, but only files it can tell it made (a plain file of this user's
// with no other name; a page not whole has no mark yet). A link, a second
// name of the user's own file, or another user's file put under such a name
// stays, and the notice names it.
TEST(CsvInterruptedExport, AFileUnderANewPagesNameThatItDidNotMakeStays)
{
    TestAppScope app{TestApp::Mode::Gui};
    const std::string id = kId;
    const std::string newFile = "run_001.csv.new-" + id;
    struct Case {
        const char* what;
        std::function<void(const ScratchFolder&)> put;
        bool stays;
    };
    std::vector<Case> cases = {
        {"the export's own, half written",
         [&](const ScratchFolder& folder) { ScratchFolder::Write(folder.File(newFile), "a page's beginning"); },
         false},
        {"a link to the user's file",
         [&](const ScratchFolder& folder) {
             ASSERT_EQ(0, ::symlink(folder.File("notes.txt").c_str(), folder.File(newFile).c_str()));
         },
         true},
        {"a second name of the user's file",
         [&](const ScratchFolder& folder) {
             ASSERT_EQ(0, ::link(folder.File("notes.txt").c_str(), folder.File(newFile).c_str()));
         },
         true},
    };
    if (ActAsUser::Available()) {
        cases.push_back({"another user's file",
                         [&](const ScratchFolder& folder) {
                             ScratchFolder::Write(folder.File(newFile), "another user's file");
                             ASSERT_EQ(0, ::chown(folder.File(newFile).c_str(), ActAsUser::kOtherUser,
                                                  ActAsUser::kOtherGroup));
                         },
                         true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ScratchFolder::Write(folder.File("notes.txt"), "the user's notes");
        c.put(folder);
        ScratchFolder::Write(folder.File("run.csv.export-in-progress"),
                             Head() + "new 1 " + newFile + " run_001.csv\nlisted\n");
        const std::string held = ScratchFolder::Read(folder.File(newFile));

        CsvSeries series(wxString::FromUTF8(folder.File("run.csv")));
        CsvExportProblem problem;
        ASSERT_TRUE(series.PutRightAndLookUp(problem)) << Utf8(problem.Text());
        const std::string notice = Utf8(series.GetRecoveryNotice());
        EXPECT_EQ("the user's notes", ScratchFolder::Read(folder.File("notes.txt")));
        if (c.stays) {
            EXPECT_EQ((std::vector<std::string>{"notes.txt", newFile}), ScratchFolder::EntriesOf(folder.path));
            EXPECT_EQ(held, ScratchFolder::Read(folder.File(newFile)));
            EXPECT_NE(std::string::npos, notice.find("次のファイルは、この保存が作ったものでも、質問で数えた以前のページでもないので、"
                                                     "そのままにしています。\n" + folder.File(newFile)))
                << notice;
        } else {
            EXPECT_EQ(std::vector<std::string>{"notes.txt"}, ScratchFolder::EntriesOf(folder.path));
            EXPECT_EQ(std::string::npos, notice.find("そのままにしています")) << notice;
        }
    }
}

}  // namespace
