// The CSV export failing at chosen system calls, in the test child under the
// call supervisor: each failure, and a second one in the steps back, gives a
// message true of the folder as it is left, and the next export puts it
// right as that message said; the rules of the export's order (the record
// and its folder on the disk before the first page, every page and the
// folder before "begun", the folder before the earlier pages go) each fail
// a case here when broken.
#include "ExportChild.h"

#include "support/ActAsUser.h"

#include "platform/LockFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class CsvExportFaultTest : public CsvExportChildTest {};

// Ten new pages over three earlier ones; the place of page 5 fails, and a
// second call fails in the undo or after it. The message names each page
// name that holds new data, each file that holds an earlier page, and every
// other file left, each with the true reason; the next export puts it right,
// keeping (and naming) the new pages' files that only its own export could
// tell it may remove.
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
        // stayed. The new pages' files are then the only copies of their
        // data (the export that held its samples has ended): they stay,
        // named.
        const SupervisedRun next = Export(folder.path, base, kNext, false);
        ASSERT_TRUE(next.Succeeded()) << c.what << "\n" << next.Describe();
        const std::string question = Question(folder.path, base, earlierThree);
        const std::vector<Shown> asked = MessagesOf(next.output);
        ASSERT_EQ(1u, asked.size()) << c.what << "\n" << next.output;
        std::string kept;
        for (int page = 1; page <= tenNew.pages; ++page) {
            kept += filled("\nFOLDER/" + PageName(base, page) + ".new-ID" + U("（新しいデータの ") + std::to_string(page) +
                           U(" ページ目）"));
        }
        EXPECT_EQ(c.earlierPage3Aside ? U("前回途中で止まった保存（") + id +
                                            U("）を取り消しました。以前のデータ（run_001.csv など 3 ページ）は元の名前に戻っています。\n\n"
                                              "前回の保存は取り消しの途中だったので、新しいデータのページを次のファイルのまま残しています。") +
                                            kept + "\n\n" + question
                                      : question,
                  asked[0].text)
            << c.what;
        std::vector<std::string> afterLookUp = {"run_001.csv", "run_002.csv", "run_003.csv"};
        if (!c.earlierPage3Aside) {
            afterLookUp.push_back(filled("run_002.csv.new-ID"));  // named once, left to the user
        } else {
            for (int page = 1; page <= tenNew.pages; ++page) {
                afterLookUp.push_back(filled(PageName(base, page) + ".new-ID"));
            }
        }
        std::sort(afterLookUp.begin(), afterLookUp.end());
        EXPECT_EQ(afterLookUp, ScratchFolder::EntriesOf(folder.path)) << c.what;
        if (c.earlierPage3Aside) {
            for (int page = 1; page <= tenNew.pages; ++page) {
                EXPECT_EQ(PagesOf(tenNew)[page - 1], ScratchFolder::Read(filled(folder.path + "/" + PageName(base, page) + ".new-ID")))
                    << c.what << ": page " << page;
            }
        }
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
        const std::string id = IdOfRun(run);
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

namespace {

// Placing page 2 fails for want of room, and from then on each call that
// after accepts fails with EIO.
CallPlan PlacingPage2FailsThen(std::function<bool(const WatchedCall&)> after)
{
    auto placingFailed = std::make_shared<bool>(false);
    const auto placing2 = [placingFailed](const WatchedCall& call) {
        const bool match = IsPlacing(call) && call.Touches("run_002.csv.new-");
        *placingFailed = *placingFailed || match;
        return match;
    };
    const auto then = [placingFailed, after](const WatchedCall& call) { return *placingFailed && after(call); };
    return CallPlan().On(placing2, 1, CallVerdict::Fail(ENOSPC)).On(then, CallPlan::kEvery, CallVerdict::Fail(EIO));
}

// Placing page 2 fails for want of room, and from then on every call named
// in the row on the export's record (or its new pages' files) fails too:
// the undo cannot say so in the record. Whatever the message says the next
// export does, it does.
TEST_F(CsvExportFaultTest, AnUndoItsRecordCannotMarkLeadsTheNextExportWhereItsMessageSaid)
{
    const std::string base = "run";
    struct Case {
        const char* what;
        bool recordRemovable;  // its unlink works
        bool newFilesRemovable;
        std::string message;   // after the headline; FOLDER, ID
        std::vector<std::string> after;
        std::string next;      // what the next export says before its question; "" none
        const Series* nextQuestion;
    };
    const std::string kept = "新しいデータはどのページも保存していません。以前のデータ（run_001.csv など 5 ページ）は元のまま残っています。";
    const Case cases[] = {
        {"nothing on the record can be changed", false, true,
         kept + "\n\n保存の記録 FOLDER/run.csv.export-in-progress を削除できませんでした: Input/output error",
         {"run.csv.export-in-progress", "run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv", "run_005.csv"},
         "前回途中で止まった保存（ID）を取り消しました。以前のデータ（run_001.csv など 5 ページ）は元の名前に戻っています。",
         &kEarlier},
        {"the record cannot be marked, only removed", true, true, kept,
         {"run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv", "run_005.csv"}, "", &kEarlier},
        {"neither the record nor the new pages' files can be changed", false, false,
         kept + "\n\n新しいデータの次のファイルも残っています。\n"
                "FOLDER/run_001.csv.new-ID（新しいデータの 1 ページ目）: Input/output error\n"
                "FOLDER/run_002.csv.new-ID（新しいデータの 2 ページ目）: Input/output error\n"
                "FOLDER/run_003.csv.new-ID（新しいデータの 3 ページ目）: Input/output error\n"
                "FOLDER/run_004.csv.new-ID（新しいデータの 4 ページ目）: Input/output error\n\n"
                "保存の記録 FOLDER/run.csv.export-in-progress を削除できませんでした: Input/output error\n"
                "保存の記録 FOLDER/run.csv.export-in-progress に取り消したことを書き込めませんでした: Input/output error\n"
                "次にこの名前で保存するときには、この記録のとおりに新しいデータを最後まで保存し、以前のページは削除されます。",
         {"run.csv.export-in-progress", "run_001.csv", "run_001.csv.new-ID", "run_002.csv", "run_002.csv.new-ID",
          "run_003.csv", "run_003.csv.new-ID", "run_004.csv", "run_004.csv.new-ID", "run_005.csv"},
         "前回途中で止まった保存（ID）を最後まで済ませました。その新しいデータ（run_001.csv など 4 ページ）が保存されています。",
         &kStopped},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const std::string record = folder.File(RecordName(base));
        const auto onTheRecord = [&c, record](const WatchedCall& call) {
            if (call.fdPath == record && (call.Is("write") || call.Is("fsync"))) {
                return true;
            }
            const bool unlink = call.Is("unlink");
            return (unlink && !c.recordRemovable && call.Touches(RecordName("run"))) ||
                   (unlink && !c.newFilesRemovable && call.Touches(".new-"));
        };
        const SupervisedRun run = Export(folder.path, base, kStopped, true, PlacingPage2FailsThen(onTheRecord),
                                         WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << c.what << "\n" << run.Describe();
        const std::string id = IdOfRun(run);
        ASSERT_FALSE(id.empty()) << c.what << "\n" << run.Describe();
        const auto filled = [&](const std::string& text) { return Filled(text, folder.path, id); };
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << c.what << "\n" << run.output;
        EXPECT_EQ(U("データを保存できませんでした。新しいページをその名前で置けませんでした。\n") + folder.File("run_002.csv") +
                      "\nNo space left on device\n\n" + filled(c.message),
                  shown[1].text)
            << c.what;
        std::vector<std::string> after;
        for (const std::string& name : c.after) {
            after.push_back(filled(name));
        }
        EXPECT_EQ(after, ScratchFolder::EntriesOf(folder.path)) << c.what;

        // The next export, with nothing failing, does what the message said.
        const SupervisedRun next = Export(folder.path, base, kNext, false);
        ASSERT_TRUE(next.Succeeded()) << c.what << "\n" << next.Describe();
        const std::vector<Shown> asked = MessagesOf(next.output);
        ASSERT_EQ(1u, asked.size()) << c.what << "\n" << next.output;
        const std::string question = Question(folder.path, base, *c.nextQuestion);
        std::string said = c.next;
        if (!said.empty()) {
            said.replace(said.find("（ID）"), std::string("（ID）").size(), U("（") + id + U("）"));
        }
        EXPECT_EQ(said.empty() ? question : said + "\n\n" + question, asked[0].text) << c.what;
        EXPECT_TRUE(HoldsOnly(folder.path, base, *c.nextQuestion)) << c.what << "\n" << Listing(folder.path);
    }
}

// As above, and the first page placed cannot go back to its own file
// either: the undo leaves pages of both exports under the page names and
// cannot say so in the record, which still says the switch goes on. It
// removes the new pages' files it can, so that the next export, finding the
// new pages lost, undoes the rest rather than finish it.
TEST_F(CsvExportFaultTest, AnUndoThatCanNeitherMarkItsRecordNorMoveAPageBackLeavesNothingToFinish)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    const std::string record = folder.File(RecordName(base));
    const auto stuck = [record](const WatchedCall& call) {
        const bool pageOneBack = call.Is("rename") && call.paths.size() == 2 &&
                                 NameOf(call.paths[0]) == "run_001.csv" && call.Touches(".new-");
        return pageOneBack || (call.fdPath == record && (call.Is("write") || call.Is("fsync")));
    };
    const SupervisedRun run =
        Export(folder.path, base, kStopped, true, PlacingPage2FailsThen(stuck), WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const std::string id = IdOfRun(run);
    ASSERT_FALSE(id.empty()) << run.Describe();
    EXPECT_EQ((std::vector<std::string>{"run.csv.export-in-progress", "run_001.csv", "run_001.csv.earlier-" + id,
                                        "run_002.csv", "run_003.csv", "run_004.csv", "run_005.csv"}),
              ScratchFolder::EntriesOf(folder.path))
        << "the new pages' files that could go are gone\n" << Listing(folder.path);

    const SupervisedRun next = Export(folder.path, base, kNext, false);
    ASSERT_TRUE(next.Succeeded()) << next.Describe();
    const std::vector<Shown> asked = MessagesOf(next.output);
    ASSERT_EQ(1u, asked.size()) << next.output;
    EXPECT_NE(std::string::npos, asked[0].text.find(U("（") + id + U("）を取り消しました。"))) << asked[0].text;
    EXPECT_EQ((std::vector<std::string>{"run_001.csv", "run_001.csv.new-" + id, "run_002.csv", "run_003.csv",
                                        "run_004.csv", "run_005.csv"}),
              ScratchFolder::EntriesOf(folder.path))
        << Listing(folder.path);
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(PagesOf(kEarlier)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page)))) << page;
    }
    EXPECT_EQ(PagesOf(kStopped)[0], ScratchFolder::Read(folder.File("run_001.csv.new-" + id)));
}

// A record is acted on only while its name still gives the file that was
// locked: between an export's open of the record and its lock, another
// export may have put it right and removed it, and a third made a record of
// its own under the name. Here the test does that at the moment of the
// lock: the record locked then is moved away (with the files it names) and
// another put under its name.
TEST_F(CsvExportFaultTest, ARecordIsActedOnOnlyWhileItIsTheOneUnderItsName)
{
    const std::string base = "run";
    const std::string theirs = "20260101-000000-1";
    // Another stopped export's record, and the one file it names.
    const auto layTheirs = [&](const std::string& folder) {
        ScratchFolder::Write(folder + "/" + RecordName(base),
                             "quorvelix csv export record 2\nid " + theirs + "\nchosen run.csv\nnew 1 run_001.csv.new-" +
                                 theirs + " run_001.csv\nlisted\n");
        ScratchFolder::Write(folder + "/run_001.csv.new-" + theirs, "their page's beginning");
    };
    const auto swapAtTheLock = [&](const std::string& folder) {
        auto swapped = std::make_shared<bool>(false);
        const std::string record = folder + "/" + RecordName(base);
        return [swapped, record, folder, layTheirs](const WatchedCall& call) {
            if (!*swapped && call.Is("flock") && call.fdPath == record) {
                *swapped = true;
                std::rename(record.c_str(), (folder + "/moved.record").c_str());
                layTheirs(folder);
            }
            return false;
        };
    };

    // The next export opens a stopped export's record (stopped while it
    // wrote its third page) and finds another under the name once it holds
    // the lock: it puts right that one, and leaves the files of the one
    // moved away.
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun stopped =
            Export(folder.path, base, kStopped, true,
                   CallPlan().On([](const WatchedCall& call) { return call.Is("open") && call.Touches("_003.csv.new-"); },
                                 1, CallVerdict::Kill()),
                   WatchedCalls::FileWriting());
        if (!stopped.unavailable.empty()) {
            GTEST_SKIP() << stopped.unavailable;
        }
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, stopped.end) << stopped.Describe();
        const std::string id = IdOfRun(stopped);
        const SupervisedRun next = Export(folder.path, base, kNext, false,
                                          CallPlan().On(swapAtTheLock(folder.path), 1, CallVerdict::Continue()),
                                          WatchedCalls::FileWriting());
        ASSERT_TRUE(next.Succeeded()) << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_EQ(1u, shown.size()) << next.output;
        EXPECT_EQ(U("前回途中で止まった保存（") + theirs + U("）の書きかけのファイルを 1 個削除しました。以前のデータはそのままです。\n\n") +
                      Question(folder.path, base, kEarlier),
                  shown[0].text);
        std::vector<std::string> left = {"moved.record", "run_001.csv", "run_001.csv.new-" + id, "run_002.csv",
                                         "run_002.csv.new-" + id, "run_003.csv", "run_004.csv", "run_005.csv"};
        EXPECT_EQ(left, ScratchFolder::EntriesOf(folder.path));
    }
    // The export's own record, swapped at its lock: it writes nothing, and
    // leaves the record under the name as it is.
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun run = Export(folder.path, base, kStopped, true,
                                         CallPlan().On(swapAtTheLock(folder.path), 1, CallVerdict::Continue()),
                                         WatchedCalls::FileWriting());
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << run.output;
        EXPECT_EQ(U("データを保存できませんでした。同じ名前のデータをほかの保存が書き込んでいます。\n") +
                      folder.File(RecordName(base)) + U("\n\n何も書き込んでいません。"),
                  shown[1].text);
        EXPECT_EQ((std::vector<std::string>{"moved.record", RecordName(base), "run_001.csv", "run_001.csv.new-" + theirs,
                                            "run_002.csv", "run_003.csv", "run_004.csv", "run_005.csv"}),
                  ScratchFolder::EntriesOf(folder.path));
        for (int page = 1; page <= 5; ++page) {
            EXPECT_EQ(PagesOf(kEarlier)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page)))) << page;
        }
    }
}

// Where the file system keeps no locks (flock fails with ENOLCK: NFS
// without its lock service), the record's lock is a lock file beside it,
// "run.csv.export-lock", holding its holder's mark: an export runs whole and
// leaves no lock file; while another holds it, one refuses and leaves
// nothing behind; one stopped half way leaves a lock file whose holder has
// ended, which the next export breaks before it puts the stopped one right.
TEST_F(CsvExportFaultTest, WhereTheFileSystemKeepsNoLocksALockFileKeepsExportsApart)
{
    const std::string base = "run";
    const std::string lockName = "run.csv.export-lock";
    const CallPlan noLocks = CallPlan().WithoutFlockLocks();
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun run = Export(folder.path, base, kStopped, true, noLocks, WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        ASSERT_EQ(1u, MessagesOf(run.output).size()) << run.output;
        EXPECT_TRUE(HoldsOnly(folder.path, base, kStopped)) << Listing(folder.path);
        EXPECT_NE(0, OrderOf(run, [&](const WatchedCall& call) { return call.Is("open") && call.Touches(lockName); }))
            << "no lock file taken\n" << run.Describe();
    }
    {
        // A live holder: this test process.
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        LockFile held(folder.File(lockName));
        int error = 0;
        ASSERT_EQ(LockFile::Outcome::kTaken, held.Take(error));
        const SupervisedRun run = Export(folder.path, base, kStopped, true, noLocks, WatchedCalls::FileWriting());
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << run.output;
        EXPECT_EQ(U("データを保存できませんでした。同じ名前のデータをほかの保存が書き込んでいます。\n") +
                      folder.File(RecordName(base)) + U("\n\n何も書き込んでいません。"),
                  shown[1].text);
        EXPECT_EQ((std::vector<std::string>{lockName, "run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv",
                                            "run_005.csv"}),
                  ScratchFolder::EntriesOf(folder.path));
        EXPECT_TRUE(held.StillHeld());
    }
    {
        // A holder on another host, whose end cannot be asked: never broken,
        // and named with its holder for the user to remove.
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const std::string lockFile = folder.File(lockName);
        ScratchFolder::Write(lockFile, "host=lab-pc-2 boot=0d9a61d4-5c0b-4bcd-a5c1-7f2f1f9d6d5e pid=4242 start=77\n");
        const SupervisedRun run = Export(folder.path, base, kStopped, true, noLocks, WatchedCalls::FileWriting());
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << run.output;
        EXPECT_EQ(U("データを保存できませんでした。同じ名前のデータをほかの保存が書き込んでいます。\n") +
                      folder.File(RecordName(base)) + "\n" + U("ロックファイル ") + lockFile +
                      U(" は、コンピューター lab-pc-2 のプロセス 4242 が持っています。\n"
                        "そのプログラムがもう動いていなければ、このファイルを削除してください。\n\n何も書き込んでいません。"),
                  shown[1].text);
        EXPECT_EQ((std::vector<std::string>{lockName, "run_001.csv", "run_002.csv", "run_003.csv", "run_004.csv",
                                            "run_005.csv"}),
                  ScratchFolder::EntriesOf(folder.path));
    }
    // Stopped in its switch, and while it wrote a page.
    const std::function<bool(const WatchedCall&)> stops[] = {
        [](const WatchedCall& call) { return IsPlacing(call) && call.Touches("run_003.csv.new-"); },
        [](const WatchedCall& call) { return call.Is("write") && call.Touches("run_002.csv.new-"); },
    };
    for (const auto& stop : stops) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        CallPlan stopping = CallPlan().On(stop, 1, CallVerdict::Kill());
        stopping.WithoutFlockLocks();
        const SupervisedRun cut = Export(folder.path, base, kStopped, true, stopping, WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        ASSERT_TRUE(ScratchFolder::Read(folder.File(lockName)).size() > 0) << Listing(folder.path);
        const SupervisedRun next = Export(folder.path, base, kNext, false, noLocks, WatchedCalls::FileWriting());
        ASSERT_TRUE(next.Succeeded()) << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_EQ(1u, shown.size()) << next.output;
        EXPECT_EQ(0u, shown[0].text.find(U("前回途中で止まった保存（") + IdOfRun(cut) + U("）"))) << shown[0].text;
        EXPECT_TRUE(HoldsOnly(folder.path, base, kStopped) || HoldsOnly(folder.path, base, kEarlier))
            << Listing(folder.path);
    }
}

// Another program changes the folder while the pages are written, after
// the export looked the earlier pages up again under its record's lock: a
// page name it is to take gets a file, or an earlier page is written over.
// Neither file is replaced or removed; the export undoes and says which.
TEST_F(CsvExportFaultTest, AFolderChangedWhileThePagesAreWrittenIsNeverWrittenOver)
{
    const Series earlierThree{"three earlier pages", 25000, 1, 3};
    const std::string base = "run";
    struct Case {
        const char* what;
        const char* file;
        std::string headline;  // FOLDER
    };
    const Case cases[] = {
        {"a page name taken", "run_004.csv",
         "データを保存できませんでした。新しいページをその名前で置けませんでした。\nFOLDER/run_004.csv\nFile exists"},
        {"an earlier page written over", "run_001.csv",
         "データを保存できませんでした。以前のページが、質問のあとでほかのプログラムに書き換えられました。\nFOLDER/run_001.csv"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, earlierThree);
        const std::string file = folder.File(c.file);
        auto written = std::make_shared<bool>(false);
        const auto meanwhile = [written, file](const WatchedCall& call) {
            if (!*written && call.Is("open") && call.Touches("run_002.csv.new-")) {
                *written = true;
                ScratchFolder::Write(file, "another program's file");
            }
            return false;
        };
        const SupervisedRun run = Export(folder.path, base, kStopped, true,
                                         CallPlan().On(meanwhile, 1, CallVerdict::Continue()), WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << c.what << "\n" << run.Describe();
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << c.what << "\n" << run.output;
        EXPECT_EQ(Filled(c.headline, folder.path, "") +
                      U("\n\n新しいデータはどのページも保存していません。以前のデータ（run_001.csv など 3 ページ）は元のまま残っています。"),
                  shown[1].text)
            << c.what;
        EXPECT_EQ("another program's file", ScratchFolder::Read(file)) << c.what;
        std::vector<std::string> names = {"run_001.csv", "run_002.csv", "run_003.csv", c.file};
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        EXPECT_EQ(names, ScratchFolder::EntriesOf(folder.path)) << c.what;
        for (int page = 1; page <= 3; ++page) {
            if (PageName(base, page) != c.file) {
                EXPECT_EQ(PagesOf(earlierThree)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page))))
                    << c.what << ": page " << page;
            }
        }
    }
}

// A file another program puts under one of the export's own names after
// the export put its page there: the switch moves or removes a file only
// while its name holds the file the export made or counted. An earlier
// page's aside name taken before the earlier pages go; a placed page's name
// taken before an undo moves the page back.
TEST_F(CsvExportFaultTest, AFileAnotherProgramPutsUnderTheExportsNamesIsNeverRemoved)
{
    const std::string base = "run";
    struct Case {
        const char* what;
        const char* at;      // the part of the placing's new file that is the moment
        const char* taken;   // the name taken then; ID: the export's id
        bool placingFails;   // that placing fails (ENOSPC): the export undoes
    };
    const Case cases[] = {
        {"an aside name, before the earlier pages go", "run_004.csv.new-", "run_001.csv.earlier-ID", false},
        {"a placed page's name, before the undo", "run_002.csv.new-", "run_001.csv", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        auto taken = std::make_shared<std::string>();
        const std::string path = folder.path;
        const auto meanwhile = [&c, taken, path](const WatchedCall& call) {
            if (!taken->empty() || !IsPlacing(call) || !call.Touches(c.at)) {
                return false;
            }
            std::string name = c.taken;
            const std::size_t id = name.find("ID");
            if (id != std::string::npos) {
                name.replace(id, 2, IdAfter(call.paths[0], ".new-"));
            }
            *taken = path + "/" + name;
            ::unlink(taken->c_str());
            ScratchFolder::Write(*taken, "another program's file");
            return c.placingFails;
        };
        const SupervisedRun run =
            Export(folder.path, base, kStopped, true, CallPlan().On(meanwhile, 1, CallVerdict::Fail(ENOSPC)),
                   WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        ASSERT_FALSE(taken->empty()) << run.Describe();
        EXPECT_EQ("another program's file", ScratchFolder::Read(*taken)) << Listing(folder.path) << run.output;
    }
}

// A folder sync that fails where no step waits on it (the one before the
// undo's mark, once placing a page failed) is said too: the message may not
// claim more of the disk than the system did.
TEST_F(CsvExportFaultTest, AFolderSyncThatFailsInTheUndoIsSaid)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    auto placingFailed = std::make_shared<bool>(false);
    const std::string path = folder.path;
    const auto failing = [placingFailed, path](const WatchedCall& call) {
        if (IsPlacing(call) && call.Touches("run_003.csv.new-")) {
            *placingFailed = true;
            return true;
        }
        return *placingFailed && call.Is("fsync") && call.fdPath == path;
    };
    // The placing, then the folder's sync after it.
    const CallPlan plan = CallPlan().On(failing, 1, CallVerdict::Fail(EIO)).On(failing, 2, CallVerdict::Fail(EIO));
    const SupervisedRun run = Export(folder.path, base, kStopped, true, plan, WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const std::vector<Shown> shown = MessagesOf(run.output);
    ASSERT_EQ(2u, shown.size()) << run.output;
    EXPECT_EQ(U("データを保存できませんでした。新しいページをその名前で置けませんでした。\n") + folder.File("run_003.csv") +
                  U("\nInput/output error\n\n新しいデータはどのページも保存していません。"
                    "以前のデータ（run_001.csv など 5 ページ）は元のまま残っています。\n\n"
                    "フォルダーの名前をディスクに書き込めたか確かめられませんでした: Input/output error"),
              shown[1].text);
    EXPECT_TRUE(HoldsOnly(folder.path, base, kEarlier)) << Listing(folder.path);
}

}  // namespace

namespace {

// Where the file system keeps no locks and the record's lock file cannot be
// made either (a folder the user may not write), the message names the
// lock file and its reason, not the record: for a new export, and for the
// next export of a stopped one, whose record it then leaves as it is.
TEST_F(CsvExportFaultTest, ALockFileThatCannotBeMadeIsNamed)
{
    const std::string base = "run";
    const std::string lockName = "run.csv.export-lock";
    const auto refusedLock = [lockName] {
        CallPlan plan = CallPlan().WithoutFlockLocks();
        plan.On([lockName](const WatchedCall& call) { return call.Is("open") && call.Touches(lockName); },
                CallPlan::kEvery, CallVerdict::Fail(EACCES));
        return plan;
    };
    const std::string headline = "データを保存できませんでした。保存の記録のロックファイルを作れませんでした。\nFOLDER/" +
                                 lockName + "\nPermission denied\n\n何も書き込んでいません。";
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun run = Export(folder.path, base, kStopped, true, refusedLock(), WatchedCalls::FileWriting());
        if (!run.unavailable.empty()) {
            GTEST_SKIP() << run.unavailable;
        }
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const std::vector<Shown> shown = MessagesOf(run.output);
        ASSERT_EQ(2u, shown.size()) << run.output;
        EXPECT_EQ(Filled(headline, folder.path, ""), shown[1].text);
        EXPECT_TRUE(HoldsOnly(folder.path, base, kEarlier)) << Listing(folder.path);
    }
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun cut = Export(
            folder.path, base, kStopped, true,
            CallPlan().On([](const WatchedCall& call) { return call.Is("write") && call.Touches("run_002.csv.new-"); },
                          1, CallVerdict::Kill()),
            WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
        const std::vector<std::string> left = ScratchFolder::EntriesOf(folder.path);
        const SupervisedRun next = Export(folder.path, base, kNext, false, refusedLock(), WatchedCalls::FileWriting());
        ASSERT_TRUE(next.Succeeded()) << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_EQ(1u, shown.size()) << next.output;
        EXPECT_EQ(Filled(headline, folder.path, ""), shown[0].text);
        EXPECT_EQ(left, ScratchFolder::EntriesOf(folder.path));
    }
}

}  // namespace

namespace {

// A new page written over under its name by another program once every
// page took its name, before the earlier pages go: an earlier page's aside
// file goes only where every new page is whole under its name, so each
// stays, named, and the message says why.
TEST_F(CsvExportFaultTest, TheEarlierPagesStayWhereANewPageIsNoLongerWholeUnderItsName)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    auto placed = std::make_shared<bool>(false);
    auto written = std::make_shared<bool>(false);
    const std::string path = folder.path;
    const auto meanwhile = [placed, written, path](const WatchedCall& call) {
        if (IsPlacing(call) && call.Touches("run_004.csv.new-")) {
            *placed = true;
        } else if (*placed && !*written && call.Is("fsync") && call.fdPath == path) {
            *written = true;
            ::unlink((path + "/run_002.csv").c_str());
            ScratchFolder::Write(path + "/run_002.csv", "another program's file");
        }
        return false;
    };
    const SupervisedRun run = Export(folder.path, base, kStopped, true,
                                     CallPlan().On(meanwhile, 1, CallVerdict::Continue()), WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    ASSERT_TRUE(*written) << run.Describe();
    const std::string id = IdAfter(run.output, ".earlier-");
    ASSERT_FALSE(id.empty()) << run.output;
    std::string aside;
    for (int page = 1; page <= kEarlier.pages; ++page) {
        aside += "\n" + folder.File(PageName(base, page) + ".earlier-" + id) + U("（元の名前: ") + PageName(base, page) +
                 U("）");
    }
    const std::vector<Shown> shown = MessagesOf(run.output);
    ASSERT_EQ(2u, shown.size()) << run.output;
    EXPECT_EQ(U("新しいデータは保存しましたが、新しいページがその名前でほかのプログラムに書き換えられたので、"
                "以前のページを削除していません。\n") +
                  folder.File("run_002.csv") + U("\n\n次のファイルが残っています。") + aside,
              shown[1].text);
    for (int page = 1; page <= kEarlier.pages; ++page) {
        EXPECT_EQ(PagesOf(kEarlier)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page) + ".earlier-" + id)))
            << page;
    }
    EXPECT_EQ("another program's file", ScratchFolder::Read(folder.File("run_002.csv")));
}

}  // namespace
