// The CSV export failing at chosen system calls, in the test child under the
// call supervisor: each failure, and a second one in the steps back, gives a
// message true of the folder as it is left, and the next export puts it
// right as that message said; the rules of the export's order (the record
// and its folder on the disk before the first page, every page and the
// folder before "begun", the folder before the earlier pages go) each fail
// a case here when broken.
#include "ExportChild.h"

#include "support/ActAsUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

class CsvExportFaultTest : public CsvExportChildTest {};

// Ten new pages over three earlier ones; the place of page 5 fails, and a
// second call fails in the undo or after it. The message names each page
// name that holds new data, each file that holds an earlier page, and every
// other file left, each with the true reason; the next export puts it right.
TEST_F(CsvExportFaultTest, WhenAStepBackFailsTooTheMessageSaysWhatTheFolderHolds)
{
    const Series earlierThree{"three earlier pages", 25000, 1, 3};
    const Series tenNew{"ten new pages", 95000, 2, 10};
    const std::string base = "run";
    const auto placingPage5 = [](const WatchedCall& call) { return IsPlacing(call) && call.Touches("run_005.csv.new-"); };
    struct Case {
        const char* what;
        std::function<bool(const WatchedCall&)> second;
        // The message after the headline; ID stands for the export's id.
        std::string state;
        std::vector<std::string> left;  // besides the earlier pages under their names
        bool earlierPage3Aside;
    };
    const Case cases[] = {
        {"page 3 cannot go back to its own file",
         [](const WatchedCall& call) { return IsRename(call, "run_003.csv", "run_003.csv.new-"); },
         U("新しいデータのうち次のページがその名前で残っています。\n"
           "FOLDER/run_003.csv（新しいデータの 3 ページ目）: Input/output error\n\n"
           "以前のデータのうち次のページは元の名前に戻せませんでした。\n"
           "FOLDER/run_003.csv.earlier-ID（元の名前: run_003.csv）: その名前に新しいデータの 3 ページ目が残っています\n"
           "ほかの以前のページ（run_001.csv など 2 ページ）は元のまま残っています。\n\n"
           "新しいデータの次のファイルも残っています。\n"
           "FOLDER/run_001.csv.new-ID（新しいデータの 1 ページ目）\n"
           "FOLDER/run_002.csv.new-ID（新しいデータの 2 ページ目）\n"
           "FOLDER/run_004.csv.new-ID（新しいデータの 4 ページ目）\n"
           "FOLDER/run_005.csv.new-ID（新しいデータの 5 ページ目）\n"
           "FOLDER/run_006.csv.new-ID（新しいデータの 6 ページ目）\n"
           "FOLDER/run_007.csv.new-ID（新しいデータの 7 ページ目）\n"
           "FOLDER/run_008.csv.new-ID（新しいデータの 8 ページ目）\n"
           "FOLDER/run_009.csv.new-ID（新しいデータの 9 ページ目）\n"
           "FOLDER/run_010.csv.new-ID（新しいデータの 10 ページ目）\n\n"
           "保存の記録 FOLDER/run.csv.export-in-progress が残っています。次にこの名前で保存するときに、これを見て片付けます。"),
         {"run.csv.export-in-progress", "run_001.csv.new-ID", "run_002.csv.new-ID", "run_003.csv.earlier-ID",
          "run_004.csv.new-ID", "run_005.csv.new-ID", "run_006.csv.new-ID", "run_007.csv.new-ID",
          "run_008.csv.new-ID", "run_009.csv.new-ID", "run_010.csv.new-ID"},
         true},
        {"page 2's own file cannot be removed",
         [](const WatchedCall& call) { return call.Is("unlink") && call.Touches("run_002.csv.new-"); },
         U("新しいデータはどのページも保存していません。以前のデータ（run_001.csv など 3 ページ）は元のまま残っています。\n\n"
           "新しいデータの次のファイルも残っています。\n"
           "FOLDER/run_002.csv.new-ID（新しいデータの 2 ページ目）: Input/output error"),
         {"run_002.csv.new-ID"},
         false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, earlierThree);
        const SupervisedRun run = Export(folder.path, base, tenNew, true,
                                         CallPlan().On(placingPage5, 1, CallVerdict::Fail(EIO)).On(c.second, 1, CallVerdict::Fail(EIO)),
                                         WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << c.what << "\n" << run.Describe();
        const std::string id = IdAfter(run.output, ".new-");
        ASSERT_FALSE(id.empty()) << c.what << "\n" << run.output;
        const auto filled = [&](const std::string& text) { return Filled(text, folder.path, id); };
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << c.what << "\n" << run.output;
        EXPECT_EQ("error", shown[1].kind) << c.what;
        EXPECT_EQ(U("データを保存できませんでした。新しいページをその名前で置けませんでした。\n") + folder.path +
                      "/run_005.csv\nInput/output error\n\n" + filled(c.state),
                  shown[1].text)
            << c.what;
        // run_003.csv: the earlier page, or the new one that could not go back.
        std::vector<std::string> expected = {"run_001.csv", "run_002.csv", "run_003.csv"};
        for (const std::string& name : c.left) {
            expected.push_back(filled(name));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, ScratchFolder::EntriesOf(folder.path)) << c.what;
        EXPECT_EQ(PagesOf(earlierThree)[0], ScratchFolder::Read(folder.File("run_001.csv"))) << c.what;
        EXPECT_EQ(c.earlierPage3Aside ? PagesOf(tenNew)[2] : PagesOf(earlierThree)[2],
                  ScratchFolder::Read(folder.File("run_003.csv")))
            << c.what;

        // The next export of that name: the undo finished where a record
        // stayed, then the earlier pages replaced.
        const SupervisedRun next = Export(folder.path, base, kNext, false);
        ASSERT_TRUE(next.Succeeded()) << c.what << "\n" << next.Describe();
        const std::string question = Question(folder.path, base, earlierThree);
        const std::vector<Shown> asked = MessagesOf(next.output);
        ASSERT_EQ(1u, asked.size()) << c.what << "\n" << next.output;
        EXPECT_EQ(c.earlierPage3Aside ? U("前回途中で止まった保存（") + id +
                                            U("）を取り消しました。以前のデータ（run_001.csv など 3 ページ）は元の名前に戻っています。\n\n") +
                                            question
                                      : question,
                  asked[0].text)
            << c.what;
        std::vector<std::string> afterLookUp = {"run_001.csv", "run_002.csv", "run_003.csv"};
        if (!c.earlierPage3Aside) {
            afterLookUp.push_back(filled("run_002.csv.new-ID"));  // named once, left to the user
        }
        std::sort(afterLookUp.begin(), afterLookUp.end());
        EXPECT_EQ(afterLookUp, ScratchFolder::EntriesOf(folder.path)) << c.what;
        EXPECT_EQ(PagesOf(earlierThree)[2], ScratchFolder::Read(folder.File("run_003.csv"))) << c.what;
    }
}

// A folder sync that fails once the new pages stand under their names: the
// new export is in place, the earlier pages are not removed (their removal
// might reach the disk before the new names) but kept under their aside
// names, listed; the next export of that name removes them and says so.
TEST_F(CsvExportFaultTest, AFolderThatCannotBeSyncedKeepsTheEarlierPagesAndSaysWhere)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    bool placed = false;
    const auto syncAfterPlacing = [&placed, &folder](const WatchedCall& call) {
        if (IsPlacing(call) && call.Touches("run_004.csv")) {
            placed = true;
        }
        return placed && call.Is("fsync") && call.fdPath == folder.path;
    };
    const SupervisedRun run = Export(folder.path, base, kStopped, true,
                                     CallPlan().On(syncAfterPlacing, 1, CallVerdict::Fail(EIO)), WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    ASSERT_NE(nullptr, run.Struck()) << run.Describe();
    const std::string id = IdAfter(run.output, ".earlier-");
    ASSERT_FALSE(id.empty()) << run.output;
    std::string aside;
    for (int page = 1; page <= 5; ++page) {
        aside += "\n" + folder.path + "/" + PageName(base, page) + ".earlier-" + id + U("（元の名前: ") +
                 PageName(base, page) + U("）");
    }
    const std::vector<Shown> shown = MessagesOf(run.output);
    ASSERT_EQ(2u, shown.size()) << run.output;
    EXPECT_EQ(U("新しいデータは保存しましたが、ページの名前をディスクに書き込めたか確かめられませんでした。\n"
                "Input/output error\n\n次のファイルが残っています。") +
                  aside + U("\n\n保存の記録 ") + folder.path + U("/run.csv.export-in-progress が残っています。"
                                                              "次にこの名前で保存するときに、これを見て片付けます。"),
              shown[1].text);
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(PagesOf(kStopped)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page)))) << page;
    }
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(PagesOf(kEarlier)[page - 1],
                  ScratchFolder::Read(folder.File(PageName(base, page) + ".earlier-" + id)))
            << page;
    }

    const SupervisedRun next = Export(folder.path, base, kNext, false);
    ASSERT_TRUE(next.Succeeded()) << next.Describe();
    ASSERT_EQ(1u, MessagesOf(next.output).size()) << next.output;
    EXPECT_EQ(U("前回途中で止まった保存（") + id +
                  U("）を最後まで済ませました。その新しいデータ（run_001.csv など 4 ページ）が保存されています。\n\n") +
                  Question(folder.path, base, kStopped),
              MessagesOf(next.output)[0].text);
    EXPECT_TRUE(HoldsOnly(folder.path, base, kStopped)) << Listing(folder.path);
}

// The order the export keeps, each rule of which a run could break unseen
// (a kill then would leave a record or a page that a power cut takes back):
// one whole export over an earlier one, its calls read in turn.
TEST_F(CsvExportFaultTest, EachStepIsOnTheDiskBeforeTheStepThatCountsOnIt)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    const SupervisedRun run = Export(folder.path, base, kStopped, true, CallPlan(), WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    ASSERT_EQ("", KindsNotMet(run, ExportCallKinds())) << run.Describe();
    const std::string record = folder.File(RecordName(base));
    using Match = std::function<bool(const WatchedCall&)>;
    const auto first = [&run](const Match& match) { return OrderOf(run, match); };
    // The last call match accepts before the call of order `before`; 0 for none.
    const auto lastBefore = [&run](const Match& match, int before) {
        int last = 0;
        for (const WatchedCall& call : run.calls) {
            if (call.order < before && match(call)) {
                last = call.order;
            }
        }
        return last;
    };
    const Match recordMade = [&](const WatchedCall& call) { return call.Is("open") && call.Touches(RecordName(base)); };
    const Match recordSynced = [&](const WatchedCall& call) { return call.Is("fsync") && call.fdPath == record; };
    const Match recordWritten = [&](const WatchedCall& call) { return call.Is("write") && call.fdPath == record; };
    const Match folderSynced = [&](const WatchedCall& call) { return call.Is("fsync") && call.fdPath == folder.path; };
    const Match pageMade = [](const WatchedCall& call) { return call.Is("open") && call.Touches(".new-"); };
    const Match renamed = [](const WatchedCall& call) { return call.Is("rename"); };
    const Match earlierRemoved = [](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".earlier-"); };
    const Match recordRemoved = [&](const WatchedCall& call) { return call.Is("unlink") && call.Touches(RecordName(base)); };
    const int firstRename = first(renamed);
    // "begun": the record's last write before the switch.
    const int begun = lastBefore(recordWritten, firstRename);
    const int lastPageMade = lastBefore(pageMade, firstRename);
    const int lastPlaced = OrderOf(run, [](const WatchedCall& call) { return IsPlacing(call) && call.Touches("run_004.csv"); });
    const int firstRemoved = first(earlierRemoved);
    const int lastRemoved = lastBefore(earlierRemoved, first(recordRemoved));
    for (int order : {first(recordMade), first(pageMade), firstRename, begun, lastPageMade, lastPlaced, firstRemoved,
                      lastRemoved, first(recordRemoved)}) {
        ASSERT_NE(0, order) << run.Describe();
    }
    // A call that match accepts between two orders.
    const auto between = [&run](const Match& match, int after, int before) {
        for (const WatchedCall& call : run.calls) {
            if (call.order > after && call.order < before && match(call)) {
                return true;
            }
        }
        return false;
    };
    struct Rule {
        const char* what;
        bool kept;
    };
    const Rule rules[] = {
        {"the record synced before the first page is made", between(recordSynced, first(recordMade), first(pageMade))},
        {"the record's folder synced before the first page is made",
         between(folderSynced, first(recordMade), first(pageMade))},
        {"the pages' names synced before the record says begun", between(folderSynced, lastPageMade, begun)},
        {"begun on the disk before the first rename", between(recordSynced, begun, firstRename)},
        {"the folder synced between the last page placed and the first earlier page removed",
         between(folderSynced, lastPlaced, firstRemoved)},
        {"the removals synced before the record goes", between(folderSynced, lastRemoved, first(recordRemoved))},
    };
    for (const Rule& rule : rules) {
        EXPECT_TRUE(rule.kept) << rule.what << "\n" << run.Describe();
    }
    for (int page = 1; page <= 4; ++page) {
        const int synced = OrderOf(run, [&](const WatchedCall& call) {
            return call.Is("fsync") && call.fdPath.find(PageName(base, page) + ".new-") != std::string::npos;
        });
        EXPECT_NE(0, synced) << "page " << page << " never synced\n" << run.Describe();
        EXPECT_LT(synced, begun) << "page " << page << " synced after the record said begun\n" << run.Describe();
    }
}

TEST_F(CsvExportFaultTest, AFailedSyncOrRemovalIsSaid)
{
    const std::string base = "run";
    struct Case {
        const char* what;
        std::function<bool(const WatchedCall&)> failing;
        std::string message;  // FOLDER, ID
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"page 2 cannot be synced",
         [](const WatchedCall& call) { return call.Is("fsync") && call.Touches("run_002.csv.new-"); },
         U("データを保存できませんでした。4 ページ中 2 ページ目を書き込めませんでした。\nFOLDER/run_002.csv\nInput/output error\n\n"
           "新しいデータはどのページも保存していません。以前のデータ（run_001.csv など 5 ページ）は元のまま残っています。"),
         {"run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv", "run_005.csv"}},
        {"earlier page 2 cannot be removed",
         [](const WatchedCall& call) { return call.Is("unlink") && call.Touches("run_002.csv.earlier-"); },
         U("新しいデータは保存しましたが、以前のページを削除できませんでした。\nInput/output error\n\n"
           "次のファイルが残っています。\nFOLDER/run_002.csv.earlier-ID（元の名前: run_002.csv）"),
         {"run_001.csv", "run_002.csv", "run_002.csv.earlier-ID", "run_003.csv", "run_004.csv"}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun run = Export(folder.path, base, kStopped, true,
                                         CallPlan().On(c.failing, 1, CallVerdict::Fail(EIO)), WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << c.what << "\n" << run.Describe();
        ASSERT_NE(nullptr, run.Struck()) << c.what << "\n" << run.Describe();
        std::string id;
        for (const WatchedCall& call : run.calls) {
            for (const std::string& path : call.paths) {
                if (id.empty()) {
                    id = IdAfter(path, ".new-");
                }
            }
        }
        const auto filled = [&](const std::string& text) { return Filled(text, folder.path, id); };
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << c.what << "\n" << run.output;
        EXPECT_EQ(filled(c.message), shown[1].text) << c.what;
        std::vector<std::string> after;
        for (const std::string& name : c.after) {
            after.push_back(filled(name));
        }
        EXPECT_EQ(after, ScratchFolder::EntriesOf(folder.path)) << c.what;
    }
}

}  // namespace
