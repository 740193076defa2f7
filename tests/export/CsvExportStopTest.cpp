// The CSV export stopped at chosen system calls, in the test child under
// the call supervisor: killed at each call, it leaves only files whose names
// say which page of which export they hold, and the next export of that
// name finishes or undoes it and says which, truly; the export that puts it
// right is killed at each of its own calls in turn, and the next one puts
// that right too. Each run is checked to have met the calls it stops at:
// a run that watched nothing would pass unseen.
#include "ExportChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

class CsvExportStopTest : public CsvExportChildTest {};

// What a stopped export left, as its names tell it.
struct Left {
    bool record = false;
    int newFiles = 0;
    int earlierFiles = 0;
    std::set<std::string> ids;
    std::vector<std::string> problems;
};


// Every file the stopped export left is a page under its name (of the
// earlier or the stopped export, whole), a page's file named after the page
// with ".new-<id>" (a beginning of the stopped export's page) or
// ".earlier-<id>" (the earlier page, whole), perhaps with ".removing" after
// it (a removal stopped half way), or the record (the same).
Left Classify(const std::string& folder, const std::string& base, const std::vector<std::string>& earlier,
              const std::vector<std::string>& stopped)
{
    Left left;
    for (const std::string& name : ScratchFolder::EntriesOf(folder)) {
        const std::string bytes = ScratchFolder::Read(folder + "/" + name);
        if (name.size() > kNameLimit) {
            left.problems.push_back(name + ": longer than a name may be");
        }
        if (IsRecordName(name, base)) {
            left.record = true;
            continue;
        }
        bool pageName = false;
        for (int page = 1; page <= 5 && !pageName; ++page) {
            if (name == PageName(base, page)) {
                pageName = true;
                const bool isEarlier = bytes == earlier[page - 1];
                const bool isStopped = page <= static_cast<int>(stopped.size()) && bytes == stopped[page - 1];
                if (!isEarlier && !isStopped) {
                    left.problems.push_back(name + ": neither export's page " + std::to_string(page));
                }
            }
        }
        if (pageName) {
            continue;
        }
        // <base, perhaps cut>_NNN.csv.<new|earlier>-<id>[.removing]
        bool going = false;
        const std::string file = WithoutGoingTag(name, going);
        const bool isNew = !IdAfter(file, ".csv.new-").empty();
        const std::string tag = isNew ? ".csv.new-" : ".csv.earlier-";
        const std::string id = IdAfter(file, tag);
        const std::size_t at = file.size() - id.size() - tag.size();
        if (id.empty() || file.compare(at, tag.size(), tag) != 0 || at < 5 || file[at - 4] != '_' ||
            !Digits(file, at - 3, 3) || !IsBaseOrCut(file.substr(0, at - 4), base)) {
            left.problems.push_back(name + ": a name that says nothing of what it holds");
            continue;
        }
        const std::string number = file.substr(at - 3, 3);
        const int page = std::stoi(number);
        left.ids.insert(id);
        if (isNew) {
            ++left.newFiles;
            if (page > static_cast<int>(stopped.size()) || stopped[page - 1].compare(0, bytes.size(), bytes) != 0) {
                left.problems.push_back(name + ": not a beginning of the stopped export's page " + number);
            }
        } else {
            ++left.earlierFiles;
            if (page > static_cast<int>(earlier.size()) || bytes != earlier[page - 1]) {
                left.problems.push_back(name + ": not the earlier page " + number);
            }
        }
    }
    if (left.ids.size() > 1) {
        left.problems.push_back("files of more than one export");
    }
    if (!left.record && left.newFiles + left.earlierFiles > 0) {
        left.problems.push_back("files of a stopped export without its record: no export would put them right");
    }
    return left;
}

// What a file system refuses that this one does not (a rename that cannot
// refuse to replace), added to the plan of every run on it; empty: nothing.
using Refusals = std::function<void(CallPlan&)>;

// A plan with the refusals, and the calls they are made at watched.
CallPlan Refusing(CallPlan plan, const Refusals& refusals)
{
    if (refusals) {
        refusals(plan);
    }
    return plan;
}

WatchedCalls WatchedFor(const Refusals& refusals)
{
    return refusals ? WatchedCalls::FileWriting() : WatchedCalls();
}

// The next export of that name, answered no: what it says of the stopped
// one must be what the folder then holds; answered yes: its pages alone.
void ExpectTheNextExportPutsItRight(CsvExportChildTest& test, const std::string& folder, const std::string& base,
                                    const Left& left, const std::string& when, const Refusals& refusals = Refusals())
{
    const SupervisedRun asked = test.Export(folder, base, kNext, false, Refusing(CallPlan(), refusals), WatchedFor(refusals));
    ASSERT_TRUE(asked.Succeeded()) << when << "\n" << asked.Describe();
    const std::vector<Shown> shown = MessagesOf(asked.output);
    ASSERT_EQ(1u, shown.size()) << when << "\n" << asked.output;
    EXPECT_EQ("question", shown[0].kind) << when << "\n" << asked.output;
    const bool earlierStays = test.HoldsOnly(folder, base, kEarlier);
    const bool stoppedStays = test.HoldsOnly(folder, base, kStopped);
    ASSERT_TRUE(earlierStays || stoppedStays) << when << ": after the look-up the folder holds\n"
                                              << Listing(folder) << asked.output;
    const std::string question = test.Question(folder, base, earlierStays ? kEarlier : kStopped);
    if (!left.record) {
        EXPECT_EQ(question, shown[0].text) << when;
    } else {
        // "前回途中で止まった保存（<id>）<what was done>\n\n<question>"
        const std::string& text = shown[0].text;
        const std::string opening = U("前回途中で止まった保存");
        ASSERT_EQ(0, text.compare(0, opening.size(), opening)) << when << "\n" << text;
        std::size_t rest = opening.size();
        std::string id;
        if (text.compare(rest, U("（").size(), U("（")) == 0) {
            id = text.substr(rest + U("（").size(), IdLength(text, rest + U("（").size()));
            rest += U("（").size() + id.size();
            ASSERT_EQ(0, text.compare(rest, U("）").size(), U("）"))) << when << "\n" << text;
            rest += U("）").size();
        }
        const std::size_t end = text.find("\n\n", rest);
        ASSERT_NE(std::string::npos, end) << when << "\n" << text;
        if (!left.ids.empty()) {
            EXPECT_EQ(*left.ids.begin(), id) << when;
        }
        std::string said;
        if (stoppedStays) {
            said = U("を最後まで済ませました。その新しいデータ（") + PageName(base, 1) +
                   U(" など 4 ページ）が保存されています。");
        } else if (left.earlierFiles > 0) {
            said = U("を取り消しました。以前のデータ（") + PageName(base, 1) + U(" など 5 ページ）は元の名前に戻っています。");
        } else if (left.newFiles > 0) {
            said = U("の書きかけのファイルを ") + std::to_string(left.newFiles) +
                   U(" 個削除しました。以前のデータはそのままです。");
        } else {
            said = U("の記録を片付けました。以前のデータはそのままです。");
        }
        EXPECT_EQ(said, text.substr(rest, end - rest)) << when;
        EXPECT_EQ(question, text.substr(end + 2)) << when;
    }

    const SupervisedRun replaced = test.Export(folder, base, kNext, true, Refusing(CallPlan(), refusals), WatchedFor(refusals));
    ASSERT_TRUE(replaced.Succeeded()) << when << "\n" << replaced.Describe();
    ASSERT_EQ(1u, MessagesOf(replaced.output).size()) << when << "\n" << replaced.output;
    EXPECT_EQ("question", MessagesOf(replaced.output)[0].kind) << when << "\n" << replaced.output;
    EXPECT_TRUE(test.HoldsOnly(folder, base, kNext)) << when << ": the folder holds\n" << Listing(folder);
}

// The stopped export (four pages over five) run whole as base.csv, its
// folder checked to hold it alone; read takes what it needs of the run
// while the folder is still there.
void RunWhole(CsvExportChildTest& test, const std::string& base,
              const std::function<void(const SupervisedRun&, const std::string&)>& read,
              const Refusals& refusals = Refusals())
{
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    test.Lay(folder.path, base, kEarlier);
    const SupervisedRun whole =
        test.Export(folder.path, base, kStopped, true, Refusing(CallPlan(), refusals), WatchedCalls::FileWriting());
    if (!whole.unavailable.empty()) {
        GTEST_SKIP() << whole.unavailable;
    }
    ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    // The calls each stop is made at: none met, no stop is tried.
    ASSERT_EQ("", KindsNotMet(whole, ExportCallKinds())) << "calls the export never made\n" << whole.Describe();
    ASSERT_TRUE(test.HoldsOnly(folder.path, base, kStopped)) << Listing(folder.path) << whole.output;
    read(whole, folder.path);
}

// The stopped export (four pages over five) killed before each of its
// calls in turn, as base.csv; with refusals, on a file system that refuses
// them, and where fromKind is given, at each link and unlink from the first
// call of that kind on.
void StopAtEachCall(CsvExportChildTest& test, const std::string& base, const Refusals& refusals = Refusals(),
                    const std::string& fromKind = "")
{
    const std::vector<std::string> earlier = test.PagesOf(kEarlier);
    const std::vector<std::string> stopped = test.PagesOf(kStopped);
    std::vector<CallKey> calls;
    RunWhole(
        test, base,
        [&](const SupervisedRun& whole, const std::string& folder) {
            calls = KeysOf(whole, folder);
            if (!fromKind.empty()) {
                ASSERT_EQ("", KindsNotMet(whole, {fromKind})) << whole.Describe();
                const std::string key = KeyOf(*whole.Named(fromKind).front(), folder);
                const auto first = std::find_if(calls.begin(), calls.end(),
                                                [&key](const CallKey& call) { return call.key == key; });
                calls.erase(calls.begin(), first);
                // The moves alone: the rest is stopped at in the runs above.
                calls.erase(std::remove_if(calls.begin(), calls.end(),
                                           [](const CallKey& call) {
                                               return call.key.compare(0, 5, "link ") != 0 &&
                                                      call.key.compare(0, 7, "unlink ") != 0;
                                           }),
                            calls.end());
            }
        },
        refusals);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    for (const CallKey& call : calls) {
        const std::string when = "stopped before " + call.describe;
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        test.Lay(folder.path, base, kEarlier);
        const SupervisedRun cut = test.Export(folder.path, base, kStopped, true, Refusing(KillAt(call, folder.path), refusals),
                                              WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << when << "\n" << cut.Describe();
        const Left left = Classify(folder.path, base, earlier, stopped);
        for (const std::string& problem : left.problems) {
            ADD_FAILURE() << when << ": " << problem << "\n" << Listing(folder.path);
        }
        if (!left.record) {
            EXPECT_TRUE(test.HoldsOnly(folder.path, base, kEarlier) || test.HoldsOnly(folder.path, base, kStopped))
                << when << ": without a record the folder must hold one export whole\n"
                << Listing(folder.path);
        }
        ExpectTheNextExportPutsItRight(test, folder.path, base, left, when + ", which left\n" + Listing(folder.path),
                                       refusals);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(CsvExportStopTest, StoppedAtAnyCallItLeavesNamesThatTellAndTheNextExportPutsItRight)
{
    StopAtEachCall(*this, "run");
}

// 247 bytes with ".csv": every name of the export is cut, but before the
// page's number and extension.
TEST_F(CsvExportStopTest, StoppedAtAnyCallWithALongNameItLeavesNamesThatStillTell)
{
    StopAtEachCall(*this, LongBase());
}

// The export stopped before the call match accepts after skipping `skip`
// such calls, then the look-up that puts it right killed before each of its
// calls in turn: the next look-up puts that right too. The stop is found by
// what the call does, not by its name: the export removes several files at
// once, so which of its removals comes first differs from run to run, and a
// stop at the first step of the first that comes (each call waits for its
// verdict before it runs) leaves every earlier page there.
void StopTheLookUpAtEachCall(CsvExportChildTest& test, const char* where,
                             const std::function<bool(const WatchedCall&)>& match, int skip = 0)
{
    const std::string base = "run";
    RunWhole(test, base, [&](const SupervisedRun& whole, const std::string&) {
        ASSERT_NE(0, OrderOf(whole, match, skip)) << where << "\n" << whole.Describe();
    });
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    const CallPlan stop =
        CallPlan().On([match](const WatchedCall& call) { return !OnAPipe(call) && match(call); }, skip + 1,
                      CallVerdict::Kill());
    const std::vector<std::string> earlier = test.PagesOf(kEarlier);
    const std::vector<std::string> stopped = test.PagesOf(kStopped);
    const auto stopTheExport = [&](const std::string& folder) {
        test.Lay(folder, base, kEarlier);
        const SupervisedRun cut =
            test.Export(folder, base, kStopped, true, stop, WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << where << "\n" << cut.Describe();
    };
    // The look-up that puts it right, answered no: its calls alone.
    std::vector<CallKey> calls;
    {
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        stopTheExport(folder.path);
        const SupervisedRun lookUp = test.Export(folder.path, base, kNext, false, CallPlan(), WatchedCalls::FileWriting());
        ASSERT_TRUE(lookUp.Succeeded()) << where << "\n" << lookUp.Describe();
        calls = KeysOf(lookUp, folder.path);
        // It puts the stopped export right: it locks, renames or removes.
        ASSERT_EQ("", KindsNotMet(lookUp, {"open", "flock"})) << where << "\n" << lookUp.Describe();
        ASSERT_TRUE(!lookUp.Named("rename").empty() || !lookUp.Named("unlink").empty()) << where << "\n"
                                                                                          << lookUp.Describe();
    }
    for (const CallKey& call : calls) {
        const std::string when =
            std::string("the export stopped ") + where + ", the next look-up before " + call.describe;
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        stopTheExport(folder.path);
        const SupervisedRun cut =
            test.Export(folder.path, base, kNext, false, KillAt(call, folder.path), WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << when << "\n" << cut.Describe();
        const Left left = Classify(folder.path, base, earlier, stopped);
        for (const std::string& problem : left.problems) {
            ADD_FAILURE() << when << ": " << problem << "\n" << Listing(folder.path);
        }
        ExpectTheNextExportPutsItRight(test, folder.path, base, left, when);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(CsvExportStopTest, ALookUpStoppedWhileItRemovesAStoppedExportsPagesIsPutRight)
{
    StopTheLookUpAtEachCall(*this, "while it wrote its third page", [](const WatchedCall& call) {
        return call.Is("open") && call.Touches("_003.csv.new-");
    });
}

TEST_F(CsvExportStopTest, ALookUpStoppedWhileItFinishesMovingTheEarlierPagesAsideIsPutRight)
{
    StopTheLookUpAtEachCall(
        *this, "half way through moving the earlier pages aside",
        [](const WatchedCall& call) { return IsRename(call, ".csv", ".earlier-"); }, 2);
}

TEST_F(CsvExportStopTest, ALookUpStoppedWhileItFinishesPlacingTheNewPagesIsPutRight)
{
    StopTheLookUpAtEachCall(*this, "half way through placing the new pages", IsPlacing, 2);
}

TEST_F(CsvExportStopTest, ALookUpStoppedWhileItRemovesTheEarlierPagesIsPutRight)
{
    // A removal's first step: the file moved to its going name.
    StopTheLookUpAtEachCall(*this, "before the earlier pages were removed", [](const WatchedCall& call) {
        const std::string going = ".removing";
        return IsRename(call, ".earlier-", going) &&
               call.paths[1].compare(call.paths[1].size() - going.size(), going.size(), going) == 0;
    });
}

// A file system that refuses renameat2's RENAME_NOREPLACE (EINVAL: NFS,
// some FUSE file systems) but keeps hard links: each name is given by a
// link and the old one then removed, so that a stop between the two leaves
// a file under both its names. Stopped at each call of its switch, the
// export is put right all the same. Without hard links either (link
// refused), a look and a plain rename stand in, and an export runs whole.
TEST_F(CsvExportStopTest, StoppedInItsSwitchWhereNamesChangeByLinkAndUnlink)
{
    const Refusals noNoReplace = [](CallPlan& plan) { plan.FailNth("renameat2", CallPlan::kEvery, EINVAL); };
    StopAtEachCall(*this, "run", noNoReplace, "link");
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, "run", kEarlier);
    CallPlan noLinks;
    noNoReplace(noLinks);
    noLinks.FailNth("link", CallPlan::kEvery, EPERM);
    const SupervisedRun whole = Export(folder.path, "run", kStopped, true, noLinks, WatchedCalls::FileWriting());
    ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    EXPECT_EQ(1u, MessagesOf(whole.output).size()) << whole.output;
    EXPECT_TRUE(HoldsOnly(folder.path, "run", kStopped)) << Listing(folder.path);
}

}  // namespace
