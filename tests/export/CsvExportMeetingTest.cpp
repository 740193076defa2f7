// The CSV export meeting what users do beside it, in the test child: a file
// of the user's (or another user's) put under a page name the stopped export
// had left free, which the next export never takes for a page of its own;
// and two instances asked about the same earlier pages at once, where an
// answer replaces only the pages it was about.
#include "ExportChild.h"

#include "support/ActAsUser.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class CsvExportMeetingTest : public CsvExportChildTest {};

const char* const kUsersFile = "the user's own file, not a page";

// The next export of that name, answered no, after the stopped export (four
// pages over five) and a file of the user's under a page name: what it says
// and what the folder holds then.
TEST_F(CsvExportMeetingTest, AFileUnderAPageNameThatWasFreeStaysTheUsers)
{
    const std::string base = "run";
    struct Case {
        const char* what;
        std::function<bool(const WatchedCall&)> stop;
        const char* userPage;  // the page name the user's file takes
        // What the next export says of the stopped one (ID), and the pages
        // of the stopped export that stand after it.
        std::string said;
        std::vector<int> stoppedPages;
    };
    const std::string finished = "前回途中で止まった保存（ID）を最後まで済ませました。"
                                 "その新しいデータ（run_001.csv など 4 ページ）が保存されています。";
    const auto recordRemoved = [](const WatchedCall& call) {
        return call.Is("unlink") && call.Touches(".export-in-progress");
    };
    const Case cases[] = {
        {"stopped at its record's removal, a page name beyond its own taken", recordRemoved, "run_005.csv", finished,
         {1, 2, 3, 4}},
        {"stopped before its third page took its name, the fifth earlier page's name taken",
         [](const WatchedCall& call) { return IsPlacing(call) && call.Touches("run_003.csv.new-"); }, "run_005.csv",
         finished, {1, 2, 3, 4}},
        {"stopped at its record's removal, one of its own pages written over", recordRemoved, "run_002.csv",
         "前回途中で止まった保存（ID）は、新しいデータのページが欠けていて以前のページも削除済みなので、"
         "最後まで済ませることも取り消すこともできません。ファイルはそのままにして、記録を片付けました。\n\n"
         "新しいデータのうち次のページがその名前で残っています。\n"
         "FOLDER/run_001.csv（新しいデータの 1 ページ目）\n"
         "FOLDER/run_003.csv（新しいデータの 3 ページ目）\n"
         "FOLDER/run_004.csv（新しいデータの 4 ページ目）",
         {1, 3, 4}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        Lay(folder.path, base, kEarlier);
        const SupervisedRun cut =
            Export(folder.path, base, kStopped, true, CallPlan().On(c.stop, 1, CallVerdict::Kill()), WatchedCalls::FileWriting());
        if (!cut.unavailable.empty()) {
            GTEST_SKIP() << cut.unavailable;
        }
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << c.what << "\n" << cut.Describe();
        const std::string id = IdOfRun(cut);
        ScratchFolder::Write(folder.File(c.userPage), kUsersFile);

        const SupervisedRun next = Export(folder.path, base, kNext, false);
        ASSERT_TRUE(next.Succeeded()) << c.what << "\n" << next.Describe();
        const std::vector<Shown> shown = MessagesOf(next.output);
        ASSERT_EQ(1u, shown.size()) << c.what << "\n" << next.output;
        std::string said = Filled(c.said, folder.path, id);
        said.replace(said.find("（ID）"), std::string("（ID）").size(), U("（") + id + U("）"));
        const std::size_t pages = c.stoppedPages.size() + 1;  // the user's file looks like a page too
        EXPECT_EQ(said + "\n\n" +
                      Utf8(CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder.File("run_001.csv")), pages)),
                  shown[0].text)
            << c.what;
        EXPECT_EQ(kUsersFile, ScratchFolder::Read(folder.File(c.userPage))) << c.what;
        for (int page : c.stoppedPages) {
            EXPECT_EQ(PagesOf(kStopped)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page))))
                << c.what << ": page " << page;
        }
        std::vector<std::string> names;
        for (int page : c.stoppedPages) {
            names.push_back(PageName(base, page));
        }
        names.push_back(c.userPage);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, ScratchFolder::EntriesOf(folder.path)) << c.what;
    }
}

// The same as another user's file, as in a shared folder (/tmp): root's run
// alone can hand a file to another user. Were it taken for a page, root
// would move it aside and remove it.
TEST_F(CsvExportMeetingTest, AnotherUsersFileUnderAPageNameThatWasFreeStaysTheirs)
{
    if (!ActAsUser::Available()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    ASSERT_EQ(0, ::chmod(folder.path.c_str(), 01777));
    Lay(folder.path, base, kEarlier);
    const SupervisedRun cut = Export(
        folder.path, base, kStopped, true,
        CallPlan().On([](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".export-in-progress"); },
                      1, CallVerdict::Kill()),
        WatchedCalls::FileWriting());
    if (!cut.unavailable.empty()) {
        GTEST_SKIP() << cut.unavailable;
    }
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    ScratchFolder::Write(folder.File("run_005.csv"), kUsersFile);
    ASSERT_EQ(0, ::chown(folder.File("run_005.csv").c_str(), ActAsUser::kOtherUser, ActAsUser::kOtherGroup));

    const SupervisedRun next = Export(folder.path, base, kNext, false);
    ASSERT_TRUE(next.Succeeded()) << next.Describe();
    const std::vector<Shown> shown = MessagesOf(next.output);
    ASSERT_EQ(1u, shown.size()) << next.output;
    EXPECT_NE(std::string::npos, shown[0].text.find(U("を最後まで済ませました。"))) << shown[0].text;
    EXPECT_EQ(kUsersFile, ScratchFolder::Read(folder.File("run_005.csv")));
    struct stat owner;
    ASSERT_EQ(0, ::stat(folder.File("run_005.csv").c_str(), &owner));
    EXPECT_EQ(ActAsUser::kOtherUser, owner.st_uid);
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(PagesOf(kStopped)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page)))) << page;
    }
}

// A stopped export one of whose new pages the user removed meanwhile can no
// longer be finished: it is undone, the earlier pages back under their
// names, and its other new pages, the only copies of their data, stay in
// their own files, named.
TEST_F(CsvExportMeetingTest, AStoppedExportThatLostANewPageIsUndoneKeepingTheRest)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    const SupervisedRun cut = ExportKilledAsPlacing(folder.path, base, kStopped, "run_003.csv.new-");
    if (!cut.unavailable.empty()) {
        GTEST_SKIP() << cut.unavailable;
    }
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << cut.Describe();
    const std::string id = IdOfRun(cut);
    ASSERT_EQ(0, ::unlink(folder.File("run_004.csv.new-" + id).c_str())) << Listing(folder.path);

    const SupervisedRun next = Export(folder.path, base, kNext, false);
    ASSERT_TRUE(next.Succeeded()) << next.Describe();
    const std::vector<Shown> shown = MessagesOf(next.output);
    ASSERT_EQ(1u, shown.size()) << next.output;
    EXPECT_EQ(U("前回途中で止まった保存（") + id +
                  U("）を取り消しました。以前のデータ（run_001.csv など 5 ページ）は元の名前に戻っています。\n\n"
                    "新しいデータのページが欠けていたので、残りのページを次のファイルのまま残しています。\n") +
                  Filled("FOLDER/run_001.csv.new-ID（新しいデータの 1 ページ目）\n"
                         "FOLDER/run_002.csv.new-ID（新しいデータの 2 ページ目）\n"
                         "FOLDER/run_003.csv.new-ID（新しいデータの 3 ページ目）\n\n",
                         folder.path, id) +
                  Question(folder.path, base, kEarlier),
              shown[0].text);
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(PagesOf(kEarlier)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page)))) << page;
    }
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(PagesOf(kStopped)[page - 1], ScratchFolder::Read(folder.File(PageName(base, page) + ".new-" + id)))
            << page;
    }
}

// Waits, at most the bound, until path is there.
bool AppearsWithin(const std::string& path, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    struct stat entry;
    while (::lstat(path.c_str(), &entry) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Two instances, A with ten pages and B with three, are asked at once about
// the five pages of an earlier export. A answers first; then B. B's answer
// was about pages that are no longer there: B asks again about the folder as
// it is, and replaces only what that answer agreed to.
TEST_F(CsvExportMeetingTest, TwoExportsHeldAtTheirQuestionsReplaceOnlyWhatEachWasAskedAbout)
{
    const Series tenNew{"ten new pages", 95000, 2, 10};
    const std::string base = "run";
    constexpr std::chrono::seconds kBound{60};
    struct Case {
        const char* what;
        const char* aAnswers;  // "@A": held until A's release
        const char* bAnswers;  // "@B": held until B's release
        const Series* stands;  // what the folder holds at the end
        bool askedAgain;
    };
    const Case cases[] = {
        {"A yes, then B yes to its question, and yes again", "yes@A", "yes@B,yes", &kNext, true},
        {"A yes, then B yes to its question, but no again", "yes@A", "yes@B,no", &tenNew, true},
        {"A no, then B yes", "no@A", "yes@B", &kNext, false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        ScratchFolder holds;
        Lay(folder.path, base, kEarlier);
        const auto answers = [&](std::string text, const char* key, const std::string& file) {
            text.replace(text.find(key), 2, "@" + file);
            return text;
        };
        const std::string releaseA = holds.File("release-a");
        const std::string releaseB = holds.File("release-b");
        std::vector<std::string> a = Arguments(folder.path, base, tenNew, answers(c.aAnswers, "@A", releaseA));
        std::vector<std::string> b = Arguments(folder.path, base, kNext, answers(c.bAnswers, "@B", releaseB));
        a.insert(a.begin(), CallSupervisor::ChildProgram());
        b.insert(b.begin(), CallSupervisor::ChildProgram());
        ChildProcess first(a, ChildProcess::Output::Kept);
        ChildProcess second(b, ChildProcess::Output::Kept);
        ASSERT_TRUE(first.Started() && second.Started()) << c.what;
        ASSERT_TRUE(AppearsWithin(releaseA + ".asked", kBound)) << c.what << ": A never asked";
        ASSERT_TRUE(AppearsWithin(releaseB + ".asked", kBound)) << c.what << ": B never asked";
        ScratchFolder::Write(releaseA, "");
        ASSERT_TRUE(first.WaitForEnd(kBound)) << c.what;
        ASSERT_TRUE(first.Succeeded()) << c.what << "\n" << first.KeptOutput();
        ScratchFolder::Write(releaseB, "");
        ASSERT_TRUE(second.WaitForEnd(kBound)) << c.what;
        ASSERT_TRUE(second.Succeeded()) << c.what << "\n" << second.KeptOutput();

        const std::vector<Shown> aShown = MessagesOf(first.KeptOutput());
        ASSERT_EQ(1u, aShown.size()) << c.what << "\n" << first.KeptOutput();
        EXPECT_EQ(Question(folder.path, base, kEarlier), aShown[0].text) << c.what;
        const std::vector<Shown> bShown = MessagesOf(second.KeptOutput());
        ASSERT_EQ(c.askedAgain ? 2u : 1u, bShown.size()) << c.what << "\n" << second.KeptOutput();
        EXPECT_EQ(Question(folder.path, base, kEarlier), bShown[0].text) << c.what;
        if (c.askedAgain) {
            EXPECT_EQ(Utf8(CsvExportFlow::ChangedSinceAskedText()) + "\n\n" + Question(folder.path, base, tenNew),
                      bShown[1].text)
                << c.what;
        }
        EXPECT_TRUE(HoldsOnly(folder.path, base, *c.stands)) << c.what << "\n" << Listing(folder.path);
    }
}

// B is held at its question about the five earlier pages; meanwhile A, of
// the same name, is killed as its first page takes its name. A's record is
// then a stopped export's (nothing holds its lock): B, answered yes, puts
// it right as a fresh start would and asks again about the folder as it is
// then, naming what it did; answered yes again, it replaces A's pages.
TEST_F(CsvExportMeetingTest, AnExportThatMeetsTheRecordOfOneStoppedMeanwhilePutsItRight)
{
    const std::string base = "run";
    constexpr std::chrono::seconds kBound{60};
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    ScratchFolder holds;
    Lay(folder.path, base, kEarlier);
    const std::string releaseB = holds.File("release-b");
    std::vector<std::string> b = Arguments(folder.path, base, kNext, "yes@" + releaseB + ",yes");
    b.insert(b.begin(), CallSupervisor::ChildProgram());
    ChildProcess second(b, ChildProcess::Output::Kept);
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(AppearsWithin(releaseB + ".asked", kBound)) << "B never asked";

    const SupervisedRun a = ExportKilledAsPlacing(folder.path, base, kStopped, "run_001.csv.new-");
    if (!a.unavailable.empty()) {
        ScratchFolder::Write(releaseB, "");
        GTEST_SKIP() << a.unavailable;
    }
    ASSERT_EQ(SupervisedRun::End::KilledByPlan, a.end) << a.Describe();
    const std::string id = IdOfRun(a);
    const std::string left = Listing(folder.path);

    ScratchFolder::Write(releaseB, "");
    ASSERT_TRUE(second.WaitForEnd(kBound));
    ASSERT_TRUE(second.Succeeded()) << second.KeptOutput();
    const std::vector<Shown> shown = MessagesOf(second.KeptOutput());
    ASSERT_EQ(2u, shown.size()) << second.KeptOutput() << "\nA left\n" << left;
    EXPECT_EQ(Question(folder.path, base, kEarlier), shown[0].text);
    EXPECT_EQ("question", shown[1].kind);
    EXPECT_EQ(U("前回途中で止まった保存（") + id +
                  U("）を最後まで済ませました。その新しいデータ（run_001.csv など 4 ページ）が保存されています。\n\n") +
                  Utf8(CsvExportFlow::ChangedSinceAskedText()) + "\n\n" + Question(folder.path, base, kStopped),
              shown[1].text);
    EXPECT_TRUE(HoldsOnly(folder.path, base, kNext)) << Listing(folder.path);
}

}  // namespace
