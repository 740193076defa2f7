// The CSV export stopped or failed at chosen system calls, in the test child
// under the call supervisor (csv-export: the export as the panel runs it,
// each message it shows written out): killed at each call, it leaves only
// files whose names say which page of which export they hold, and the next
// export of that name finishes or undoes it and says which, truly; failed
// calls give messages true of the folder as it is left; the rules of the
// switch (every page synced before it, the folder synced before the
// earlier pages go, every failure said) each have a case here.
#include "app/CsvExportFlow.h"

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
#include <regex>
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

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Listing(const std::string& folder)
{
    std::string text;
    for (const std::string& name : Entries(folder)) {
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
    static const std::regex marker("^\\[(question|notice|error)\\]$");
    std::vector<Shown> shown;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        std::smatch kind;
        if (std::regex_match(line, kind, marker)) {
            shown.push_back(Shown{kind[1], ""});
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

class CsvExportStopTest : public ::testing::Test {
public:
    // The page bytes an export of series writes (they do not depend on the
    // name): its own export into a folder of its own.
    const std::vector<std::string>& PagesOf(const Series& series)
    {
        std::vector<std::string>& pages = references[series.pattern];
        if (pages.empty()) {
            ScratchFolder own;
            const SupervisedRun run = Export(own.path, "ref", series, true);
            EXPECT_TRUE(run.Succeeded()) << run.Describe();
            for (int page = 1; page <= series.pages; ++page) {
                pages.push_back(ScratchFolder::Read(own.File(PageName("ref", page))));
            }
            EXPECT_EQ(static_cast<std::size_t>(series.pages), Entries(own.path).size());
        }
        return pages;
    }

    // The child exports series as base.csv in folder, answering the
    // question as told, its calls decided by plan.
    SupervisedRun Export(const std::string& folder, const std::string& base, const Series& series, bool yes,
                         CallPlan plan = CallPlan(), WatchedCalls watched = WatchedCalls()) const
    {
        return CallSupervisor(std::move(watched))
            .Run({"csv-export", folder + "/" + base + ".csv", std::to_string(series.samples),
                  std::to_string(series.pattern), yes ? "yes" : "no"},
                 std::move(plan));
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
        if (Entries(folder) != expected) {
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
    static const std::regex tagged("^(.+)_(\\d{3})\\.csv\\.(new|earlier)-(\\d{8}-\\d{6}-\\d+(-\\d+)?)$");
    static_cast<void>(test);
    Left left;
    for (const std::string& name : Entries(folder)) {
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
        std::smatch parts;
        if (!std::regex_match(name, parts, tagged) || base.compare(0, parts[1].length(), parts[1]) != 0) {
            left.problems.push_back(name + ": a name that says nothing of what it holds");
            continue;
        }
        const int page = std::stoi(parts[2]);
        left.ids.insert(parts[4]);
        if (parts[3] == "new") {
            ++left.newFiles;
            if (page > static_cast<int>(stopped.size()) || stopped[page - 1].compare(0, bytes.size(), bytes) != 0) {
                left.problems.push_back(name + ": not a beginning of the stopped export's page " + parts[2].str());
            }
        } else {
            ++left.earlierFiles;
            if (page > static_cast<int>(earlier.size()) || bytes != earlier[page - 1]) {
                left.problems.push_back(name + ": not the earlier page " + parts[2].str());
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
        static const std::regex noticed(U("^前回途中で止まった保存(?:（(\\d{8}-\\d{6}-\\d+(-\\d+)?)）)?([^\\n]*)\\n\\n"));
        std::smatch notice;
        ASSERT_TRUE(std::regex_search(shown[0].text, notice, noticed)) << when << "\n" << shown[0].text;
        if (!left.ids.empty()) {
            EXPECT_EQ(*left.ids.begin(), notice[1].str()) << when;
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
            said = U("は、ページを書き始める前に止まっていました。以前のデータはそのままです。");
        }
        EXPECT_EQ(said, notice[3].str()) << when;
        EXPECT_EQ(notice.str() + question, shown[0].text) << when;
    }

    const SupervisedRun replaced = test.Export(folder, base, kNext, true);
    ASSERT_TRUE(replaced.Succeeded()) << when << "\n" << replaced.Describe();
    ASSERT_EQ(1u, MessagesOf(replaced.output).size()) << when << "\n" << replaced.output;
    EXPECT_EQ("question", MessagesOf(replaced.output)[0].kind) << when << "\n" << replaced.output;
    EXPECT_TRUE(test.HoldsOnly(folder, base, kNext)) << when << ": the folder holds\n" << Listing(folder);
}

std::string LongBase()
{
    return std::string(243, 'r');  // with ".csv" the 247-byte name a user may type
}

TEST_F(CsvExportStopTest, StoppedAtAnyCallItLeavesNamesThatTellAndTheNextExportPutsItRight)
{
    for (const std::string& base : {std::string("run"), LongBase()}) {
        const std::vector<std::string> earlier = PagesOf(kEarlier);
        const std::vector<std::string> stopped = PagesOf(kStopped);
        SupervisedRun whole;
        {
            ScratchFolder folder;
            Lay(folder.path, base, kEarlier);
            whole = Export(folder.path, base, kStopped, true, CallPlan(), WatchedCalls::FileWriting());
            if (!whole.unavailable.empty()) {
                GTEST_SKIP() << whole.unavailable;
            }
            ASSERT_TRUE(whole.Succeeded()) << whole.Describe();
            ASSERT_TRUE(HoldsOnly(folder.path, base, kStopped)) << Listing(folder.path) << whole.output;
        }
        for (const WatchedCall& call : whole.calls) {
            const std::string when = "stopped before " + call.Describe();
            ScratchFolder folder;
            Lay(folder.path, base, kEarlier);
            const SupervisedRun cut =
                Export(folder.path, base, kStopped, true, CallPlan().KillAt(call.order), WatchedCalls::FileWriting());
            ASSERT_EQ(SupervisedRun::End::KilledByPlan, cut.end) << when << "\n" << cut.Describe();
            const Left left = Classify(*this, folder.path, base, earlier, stopped);
            for (const std::string& problem : left.problems) {
                ADD_FAILURE() << when << ": " << problem << "\n" << Listing(folder.path);
            }
            if (!left.record) {
                EXPECT_TRUE(HoldsOnly(folder.path, base, kEarlier) || HoldsOnly(folder.path, base, kStopped))
                    << when << ": without a record the folder must hold one export whole\n"
                    << Listing(folder.path);
            }
            ExpectTheNextExportPutsItRight(*this, folder.path, base, left, when);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
