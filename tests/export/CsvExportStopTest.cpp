// The CSV export stopped or failed at chosen system calls, in the test child
// under the call supervisor (csv-export: the export as the panel runs it,
// each message it shows written out): killed at each call, it leaves only
// files whose names say which page of which export they hold, and the next
// export of that name finishes or undoes it and says which, truly; failed
// calls give messages true of the folder as it is left; the rules of the
// switch (every page synced before it, the folder synced before the
// earlier pages go, every failure said) each have a case here.
#include "export/CsvExportFlow.h"

#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What an export holds: samples per channel and the pattern of values.
struct Series {
    const char* what;
    unsigned samples;
    int pattern;
    int pages;
};
const Series kEarlier{"the earlier export", 45000, 1, 5};
const Series kStopped{"the stopped export", 35000, 2, 4};
const Series kNext{"the next export", 25000, 3, 3};

const char* const kRecordTag = ".export-in-progress";
constexpr std::size_t kNameLimit = 255;

std::string PageName(const std::string& base, int page)
{
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", page);
    return base + number + ".csv";
}

// The record's name: the chosen name with the tag, cut before ".csv" where
// the whole would pass the folder's limit.
std::string RecordName(const std::string& base)
{
    const std::string chosen = base + ".csv";
    if (chosen.size() + std::strlen(kRecordTag) <= kNameLimit) {
        return chosen + kRecordTag;
    }
    return base.substr(0, kNameLimit - 4 - std::strlen(kRecordTag)) + ".csv" + kRecordTag;
}

std::string Listing(const std::string& folder)
{
    std::string text;
    for (const std::string& name : ScratchFolder::EntriesOf(folder)) {
        text += "  " + name + " (" + std::to_string(ScratchFolder::Read(folder + "/" + name).size()) + " bytes)\n";
    }
    return text;
}

// A message the child showed: "question", "notice" or "error", and its text.
struct Shown {
    std::string kind;
    std::string text;
};

std::vector<Shown> MessagesOf(const std::string& output)
{
    std::vector<Shown> shown;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        if (line == "[question]" || line == "[notice]" || line == "[error]") {
            shown.push_back(Shown{line.substr(1, line.size() - 2), ""});
        } else if (!shown.empty()) {
            shown.back().text += (shown.back().text.empty() ? "" : "\n") + line;
        }
        start = end + 1;
    }
    return shown;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

std::string U(const char* text)
{
    return text;
}

bool Digits(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size() || count == 0) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// The length of an export's id at text[from]: "YYYYMMDD-HHMMSS-<pid>" and
// a serial "-<n>" after it; 0 for none.
std::size_t IdLength(const std::string& text, std::size_t from)
{
    if (!Digits(text, from, 8) || text.compare(from + 8, 1, "-") != 0 || !Digits(text, from + 9, 6) ||
        text.compare(from + 15, 1, "-") != 0 || !Digits(text, from + 16, 1)) {
        return 0;
    }
    const auto digitsFrom = [&text](std::size_t at) {
        while (Digits(text, at, 1)) {
            ++at;
        }
        return at;
    };
    std::size_t end = digitsFrom(from + 16);
    if (text.compare(end, 1, "-") == 0 && Digits(text, end + 1, 1)) {
        end = digitsFrom(end + 1);
    }
    return end - from;
}

// The id after the first tag (".new-", ".earlier-") in text; "" for none.
std::string IdAfter(const std::string& text, const std::string& tag)
{
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const std::size_t length = IdLength(text, at + tag.size());
        if (length > 0) {
            return text.substr(at + tag.size(), length);
        }
    }
    return "";
}

class CsvExportStopTest : public ::testing::Test {
public:
    // The page bytes an export of series writes (they do not depend on the
    // name): its own export into a folder of its own.
    const std::vector<std::string>& PagesOf(const Series& series)
    {
        std::vector<std::string>& pages = references[series.pattern];
        if (pages.empty()) {
            ScratchFolder own(ScratchFolder::Where::kMemory);
            const SupervisedRun run = Export(own.path, "ref", series, true);
            EXPECT_TRUE(run.Succeeded()) << run.Describe();
            for (int page = 1; page <= series.pages; ++page) {
                pages.push_back(ScratchFolder::Read(own.File(PageName("ref", page))));
            }
            EXPECT_EQ(static_cast<std::size_t>(series.pages), ScratchFolder::EntriesOf(own.path).size());
        }
        return pages;
    }

    // The child exports series as base.csv in folder, answering the
    // question as told, its calls decided by plan.
    SupervisedRun Export(const std::string& folder, const std::string& base, const Series& series, bool yes,
                         CallPlan plan = CallPlan(), WatchedCalls watched = WatchedCalls()) const
    {
        return CallSupervisor(std::move(watched)).Run(Arguments(folder, base, series, yes ? "yes" : "no"), std::move(plan));
    }

    // The child's operation: series exported as base.csv in folder, the
    // questions answered in turn (the child's ANSWERS).
    static std::vector<std::string> Arguments(const std::string& folder, const std::string& base, const Series& series,
                                              const std::string& answers)
    {
        return {"csv-export", folder + "/" + base + ".csv", std::to_string(series.samples),
                std::to_string(series.pattern), answers};
    }

    // The pages of series under their names in folder.
    void Lay(const std::string& folder, const std::string& base, const Series& series)
    {
        const std::vector<std::string>& pages = PagesOf(series);
        for (int page = 1; page <= series.pages; ++page) {
            ScratchFolder::Write(folder + "/" + PageName(base, page), pages[page - 1]);
        }
    }

    // Whether the folder holds series under its page names and nothing else.
    bool HoldsOnly(const std::string& folder, const std::string& base, const Series& series)
    {
        std::vector<std::string> expected;
        for (int page = 1; page <= series.pages; ++page) {
            expected.push_back(PageName(base, page));
        }
        if (ScratchFolder::EntriesOf(folder) != expected) {
            return false;
        }
        for (int page = 1; page <= series.pages; ++page) {
            if (ScratchFolder::Read(folder + "/" + PageName(base, page)) != PagesOf(series)[page - 1]) {
                return false;
            }
        }
        return true;
    }

    std::string Question(const std::string& folder, const std::string& base, const Series& series) const
    {
        return Utf8(CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder + "/" + PageName(base, 1)),
                                                     static_cast<std::size_t>(series.pages)));
    }

    std::map<int, std::vector<std::string>> references;
};

// What a stopped export left, as its names tell it.
struct Left {
    bool record = false;
    int newFiles = 0;
    int earlierFiles = 0;
    std::set<std::string> ids;
    std::vector<std::string> problems;
};

}  // namespace

namespace {

// Every file the stopped export left is a page under its name (of the
// earlier or the stopped export, whole), a page's file named after the page
// with ".new-<id>" (a beginning of the stopped export's page) or
// ".earlier-<id>" (the earlier page, whole), or the record.
Left Classify(CsvExportStopTest& test, const std::string& folder, const std::string& base,
              const std::vector<std::string>& earlier, const std::vector<std::string>& stopped)
{
    static_cast<void>(test);
    Left left;
    for (const std::string& name : ScratchFolder::EntriesOf(folder)) {
        const std::string bytes = ScratchFolder::Read(folder + "/" + name);
        if (name.size() > kNameLimit) {
            left.problems.push_back(name + ": longer than a name may be");
        }
        if (name == RecordName(base)) {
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
        // <base, perhaps cut>_NNN.csv.<new|earlier>-<id>
        const bool isNew = !IdAfter(name, ".csv.new-").empty();
        const std::string tag = isNew ? ".csv.new-" : ".csv.earlier-";
        const std::string id = IdAfter(name, tag);
        const std::size_t at = name.size() - id.size() - tag.size();
        if (id.empty() || name.compare(at, tag.size(), tag) != 0 || at < 5 || name[at - 4] != '_' ||
            !Digits(name, at - 3, 3) || base.compare(0, at - 4, name, 0, at - 4) != 0) {
            left.problems.push_back(name + ": a name that says nothing of what it holds");
            continue;
        }
        const std::string number = name.substr(at - 3, 3);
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

// The next export of that name, answered no: what it says of the stopped
// one must be what the folder then holds; answered yes: its pages alone.
void ExpectTheNextExportPutsItRight(CsvExportStopTest& test, const std::string& folder, const std::string& base,
                                    const Left& left, const std::string& when)
{
    const SupervisedRun asked = test.Export(folder, base, kNext, false);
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

    const SupervisedRun replaced = test.Export(folder, base, kNext, true);
    ASSERT_TRUE(replaced.Succeeded()) << when << "\n" << replaced.Describe();
    ASSERT_EQ(1u, MessagesOf(replaced.output).size()) << when << "\n" << replaced.output;
    EXPECT_EQ("question", MessagesOf(replaced.output)[0].kind) << when << "\n" << replaced.output;
    EXPECT_TRUE(test.HoldsOnly(folder, base, kNext)) << when << ": the folder holds\n" << Listing(folder);
}

// The index (order) of the first call of run that match accepts, after
// skipping `skip` such calls; 0 for none.
int OrderOf(const SupervisedRun& run, const std::function<bool(const WatchedCall&)>& match, int skip = 0)
{
    for (const WatchedCall& call : run.calls) {
        if (match(call) && skip-- == 0) {
            return call.order;
        }
    }
    return 0;
}

bool IsRename(const WatchedCall& call, const std::string& fromPart, const std::string& toPart)
{
    return call.Is("rename") && call.paths.size() == 2 && call.paths[0].find(fromPart) != std::string::npos &&
           call.paths[1].find(toPart) != std::string::npos;
}

// An expected text or name with the run's folder for "FOLDER" and its
// export's id for "-ID".
std::string Filled(std::string text, const std::string& folder, const std::string& id)
{
    for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) {
        text.replace(at, 6, folder);
    }
    for (std::size_t at; (at = text.find("-ID")) != std::string::npos;) {
        text.replace(at, 3, "-" + id);
    }
    return text;
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Placing a new page: a rename from its ".new-" file to the page's name.
bool IsPlacing(const WatchedCall& call)
{
    return call.Is("rename") && call.paths.size() == 2 && call.paths[0].find(".new-") != std::string::npos &&
           NameOf(call.paths[1]).find(".new-") == std::string::npos;
}

// A call told apart from the others of a run by what it does and names,
// whatever the run's folder and the export's id (its start time and
// process): the nth call with that key. Calls on pipes (a sanitizer's, the
// toolkit's) come and go from run to run and are no place to stop.
struct CallKey {
    std::string key;
    int nth;
    std::string describe;
};

std::string KeyOf(const WatchedCall& call, const std::string& folder)
{
    const auto normal = [&folder](std::string path) {
        if (path.compare(0, folder.size(), folder) == 0) {
            path = "FOLDER" + path.substr(folder.size());
        }
        for (const std::string tag : {".new-", ".earlier-"}) {
            const std::string id = IdAfter(path, tag);
            if (!id.empty()) {
                path.replace(path.find(tag + id), tag.size() + id.size(), tag + "ID");
            }
        }
        // A long name loses as many bytes as the id is long (its process's
        // number has more digits or fewer from run to run).
        const std::size_t run = path.find(std::string(20, 'r'));
        if (run != std::string::npos) {
            path.replace(run, path.find_first_not_of('r', run) - run, "LONG");
        }
        return path;
    };
    std::string key = call.family;
    for (const std::string& path : call.paths) {
        key += " " + normal(path);
    }
    if (!call.fdPath.empty()) {
        key += " fd " + normal(call.fdPath);
    }
    return key;
}

bool OnAPipe(const WatchedCall& call)
{
    return call.fdPath.compare(0, 5, "pipe:") == 0 || call.fdPath.compare(0, 7, "socket:") == 0;
}

std::vector<CallKey> KeysOf(const SupervisedRun& run, const std::string& folder)
{
    std::vector<CallKey> keys;
    std::map<std::string, int> seen;
    for (const WatchedCall& call : run.calls) {
        if (OnAPipe(call)) {
            continue;
        }
        const std::string key = KeyOf(call, folder);
        keys.push_back(CallKey{key, ++seen[key], call.Describe()});
    }
    return keys;
}

// Kills the child before the call of that key in a run in folder.
CallPlan KillAt(const CallKey& at, const std::string& folder)
{
    const std::string key = at.key;
    return CallPlan().On([key, folder](const WatchedCall& call) { return !OnAPipe(call) && KeyOf(call, folder) == key; },
                         at.nth, CallVerdict::Kill());
}

std::string LongBase()
{
    return std::string(243, 'r');  // with ".csv" the 247-byte name a user may type
}

// The stopped export (four pages over five) run whole as base.csv, its
// folder checked to hold it alone; read takes what it needs of the run
// while the folder is still there.
void RunWhole(CsvExportStopTest& test, const std::string& base,
              const std::function<void(const SupervisedRun&, const std::string&)>& read)
{
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    test.Lay(folder.path, base, kEarlier);
    const SupervisedRun whole = test.Export(folder.path, base, kStopped, true, CallPlan(), WatchedCalls::FileWriting());
    if (!whole.unavailable.empty()) {
        GTEST_SKIP() << whole.unavailable;
    }
    ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
    ASSERT_TRUE(test.HoldsOnly(folder.path, base, kStopped)) << Listing(folder.path) << whole.output;
    read(whole, folder.path);
}

// The stopped export (four pages over five) killed before each of its
// calls in turn, as base.csv.
void StopAtEachCall(CsvExportStopTest& test, const std::string& base)
{
    const std::vector<std::string> earlier = test.PagesOf(kEarlier);
    const std::vector<std::string> stopped = test.PagesOf(kStopped);
    std::vector<CallKey> calls;
    RunWhole(test, base, [&](const SupervisedRun& whole, const std::string& folder) { calls = KeysOf(whole, folder); });
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    for (const CallKey& call : calls) {
        const std::string when = "stopped before " + call.describe;
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        test.Lay(folder.path, base, kEarlier);
        const SupervisedRun cut = test.Export(folder.path, base, kStopped, true, KillAt(call, folder.path),
                                              WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << when << "\n" << cut.Describe();
        const Left left = Classify(test, folder.path, base, earlier, stopped);
        for (const std::string& problem : left.problems) {
            ADD_FAILURE() << when << ": " << problem << "\n" << Listing(folder.path);
        }
        if (!left.record) {
            EXPECT_TRUE(test.HoldsOnly(folder.path, base, kEarlier) || test.HoldsOnly(folder.path, base, kStopped))
                << when << ": without a record the folder must hold one export whole\n"
                << Listing(folder.path);
        }
        ExpectTheNextExportPutsItRight(test, folder.path, base, left, when);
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
// stop at the first that comes leaves every earlier page there.
void StopTheLookUpAtEachCall(CsvExportStopTest& test, const char* where,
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
        ASSERT_FALSE(calls.empty()) << where;
    }
    for (const CallKey& call : calls) {
        const std::string when =
            std::string("the export stopped ") + where + ", the next look-up before " + call.describe;
        ScratchFolder folder(ScratchFolder::Where::kMemory);
        stopTheExport(folder.path);
        const SupervisedRun cut =
            test.Export(folder.path, base, kNext, false, KillAt(call, folder.path), WatchedCalls::FileWriting());
        ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << when << "\n" << cut.Describe();
        const Left left = Classify(test, folder.path, base, earlier, stopped);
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
    StopTheLookUpAtEachCall(*this, "before the earlier pages were removed", [](const WatchedCall& call) {
        return call.Is("unlink") && call.Touches(".earlier-");
    });
}

// Ten new pages over three earlier ones; the place of page 5 fails, and a
// second call fails in the undo or after it. The message names each page
// name that holds new data, each file that holds an earlier page, and every
// other file left, each with the true reason; the next export puts it right.
TEST_F(CsvExportStopTest, WhenAStepBackFailsTooTheMessageSaysWhatTheFolderHolds)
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
TEST_F(CsvExportStopTest, AFolderThatCannotBeSyncedKeepsTheEarlierPagesAndSaysWhere)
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

// The rules of the switch, each of which a run could break unseen: every
// new page is synced before the first rename, the folder between the last
// page placed and the first earlier page removed; a page whose sync fails
// stops the export; an earlier page that cannot be removed is named.
TEST_F(CsvExportStopTest, EveryPageAndTheFolderAreSyncedBeforeTheEarlierPagesGo)
{
    const std::string base = "run";
    ScratchFolder folder(ScratchFolder::Where::kMemory);
    Lay(folder.path, base, kEarlier);
    const SupervisedRun run = Export(folder.path, base, kStopped, true, CallPlan(), WatchedCalls::FileWriting());
    if (!run.unavailable.empty()) {
        GTEST_SKIP() << run.unavailable;
    }
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const int firstRename = OrderOf(run, [](const WatchedCall& call) { return call.Is("rename"); });
    for (int page = 1; page <= 4; ++page) {
        const std::string file = ".new-";
        const int synced = OrderOf(run, [&](const WatchedCall& call) {
            return call.Is("fsync") && call.fdPath.find(PageName(base, page) + file) != std::string::npos;
        });
        EXPECT_NE(0, synced) << "page " << page << " never synced\n" << run.Describe();
        EXPECT_LT(synced, firstRename) << "page " << page << "\n" << run.Describe();
    }
    const int lastPlaced = OrderOf(run, [](const WatchedCall& call) { return IsPlacing(call) && call.Touches("run_004.csv"); });
    const int firstRemoved = OrderOf(run, [](const WatchedCall& call) { return call.Is("unlink") && call.Touches(".earlier-"); });
    ASSERT_NE(0, lastPlaced) << run.Describe();
    ASSERT_NE(0, firstRemoved) << run.Describe();
    bool folderSynced = false;
    for (const WatchedCall& call : run.calls) {
        if (call.order > lastPlaced && call.order < firstRemoved && call.Is("fsync") && call.fdPath == folder.path) {
            folderSynced = true;
        }
    }
    EXPECT_TRUE(folderSynced) << run.Describe();
}

TEST_F(CsvExportStopTest, AFailedSyncOrRemovalIsSaid)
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
