// Log lines in the real log panel, written from several threads at once
// through QuorvelApp::Log. Real windows: runs under Xvfb.
#include "app/QuorvelDialog.h"

#include "GuiTestHelpers.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "log/LogManager.h"
#include "log/LogTail.h"
#include "support/TestApp.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

// Calls QuorvelApp::Log on the real main window's log panel from the GUI thread and from worker
// threads, and checks the outcomes. These are: which entries the enable buttons and category boxes
// let through, their five-digit sequence numbers, the order within each thread, the optional dump
// line, clearing, the bounded tail and the closing flag. Entries reach the text control
// asynchronously, so each test waits on the panel's line count, or on the text, before reading.
// ParseEntries turns the text back into Entry records by fixed columns. LogFromThreads cycles each
// worker's entries through kCategoryCycle, so that three of every five pass the initial ticks.
constexpr int kThreads = 4;
constexpr int kPerThread = 400;
// Category of entry i of a thread: two of the five are filtered out by the
// initial ticks ("SerialPort" and "Draw"); 99 has no box and passes.
const int kCategoryCycle[] = {LogCategory::General, LogCategory::Config, LogCategory::Draw,
                              LogCategory::SerialPort, 99};
// Must equal the length of kCategoryCycle. kPassingPerThread is 400 / 5 * 3 = 240, exact because
// 400 is a multiple of 5, so four threads give 960 accepted entries per round.
constexpr int kCycle = 5;
constexpr int kPassingPerThread = kPerThread / kCycle * 3;

// Index i takes the category at i % 5. For example, i = 2 is Draw and fails, and i = 4 is 99 and
// passes.
bool Passes(int i)
{
    const int category = kCategoryCycle[i % kCycle];
    return category != LogCategory::Draw && category != LogCategory::SerialPort;
}

// The -1 defaults remain when a heading line does not parse, and the checks then reject them.
struct Entry {
    long sequence = -1;
    int thread = -1;
    int index = -1;
    bool hasDump = false;
    wxString dump;
};

// "[00012] 10:11:12.345 t1 7" optionally followed by a dump line.
std::vector<Entry> ParseEntries(const wxString& text)
{
    std::vector<Entry> entries;
    for (const wxString& line : SplitLines(text)) {
        // A heading has '[' first, ']' at position 6 and a space at 7, which leaves a five-digit
        // number in positions 1 to 5. Any other line is the dump of the entry before it, and lines
        // before the first heading are dropped.
        if (line.StartsWith("[") && line.length() > 8 && line[6] == ']' && line[7] == ' ') {
            Entry entry;
            line.Mid(1, 5).ToLong(&entry.sequence);
            // The message starts at position 21: "[00012] " takes 8 characters and "10:11:12.345 "
            // another 13.
            sscanf(line.Mid(21).utf8_str(), "t%d %d", &entry.thread, &entry.index);
            entries.push_back(entry);
        } else if (!entries.empty()) {
            // If several non-heading lines follow one entry, only the last is kept as its dump.
            entries.back().hasDump = true;
            entries.back().dump = line;
        }
    }
    return entries;
}

// Starts one worker per thread, each with the 30-second bound given to ThreadEnd::Thread, and
// joins all of them before returning, so every Log call has been made when it returns.
void LogFromThreads(int threads, int perThread)
{
    std::vector<ThreadEnd::Thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(std::chrono::seconds(30), "a logging worker", [t, perThread] {
            for (int i = 0; i < perThread; ++i) {
                // The frame is 0x02, the thread number and the index cast to one byte, so indices
                // above 255 wrap, which is why the dump check masks with 0xFF.
                const unsigned char frame[] = {0x02, static_cast<unsigned char>(t), static_cast<unsigned char>(i)};
                wxGetApp().Log(wxString::Format("t%d %d", t, i), kCategoryCycle[i % kCycle], frame);
            }
        });
    }
    for (ThreadEnd::Thread& worker : workers) {
        worker.Join();
    }
}

// The members are initialised in declaration order: the app scope before the dialog, and the
// dialog before log, which is read from it.
class LogPanelTest : public ::testing::Test {
protected:
    TestAppScope app{TestApp::Mode::Gui};
    QuorvelDialog dialog{nullptr, wxID_ANY};
    LogManager* log = dialog.GetLogManager();

    // Waits for the count exactly, so an overshoot fails the wait as well.
    bool WaitForLines(std::size_t count) { return TestApp::WaitFor([&] { return log->GetLineCount() == count; }); }
};

}  // namespace

// Eight calls are made while logging is disabled, each after ticking Draw, and none may take a
// sequence number. The first entry accepted after enabling must therefore be number 00000.
TEST_F(LogPanelTest, DisabledLoggingQueuesNothing)
{
    for (int category : {0, 1, 2, 3, 4, 10, 20, 99}) {
        Tick(log->GetCheckBox(LogCategory::Draw), true);
        app->Log("dropped", category);
    }
    Click(log->GetEnableButton());
    app->Log("first accepted", LogCategory::General);
    ASSERT_TRUE(WaitForLines(1));
    // Dropped entries took no number.
    EXPECT_TRUE(log->GetLogText()->GetValue().StartsWith("[00000] ")) << log->GetLogText()->GetValue();
}

// Each case sets the enable state, then ticks or unticks the box if the category has one. Category
// 99 has no box, so the enable state alone decides it, and the last two cases stay on with the box
// unticked or absent.
TEST_F(LogPanelTest, ACategoryIsOnOnlyWhileLoggingIsEnabledAndItsBoxTicked)
{
    struct Case {
        bool enabled;
        bool ticked;
        int category;
        bool on;
    };
    const Case cases[] = {
        {false, true, LogCategory::Config, false}, {false, true, 99, false},
        {true, true, LogCategory::Config, true},   {true, false, LogCategory::Config, false},
        {true, false, LogCategory::Draw, false},   {true, true, LogCategory::Draw, true},
        {true, false, 99, true},                   {true, false, LogCategory::General, true},
    };
    for (const Case& c : cases) {
        Click(c.enabled ? log->GetEnableButton() : log->GetDisableButton());
        if (log->GetCheckBox(c.category) != nullptr) {
            Tick(log->GetCheckBox(c.category), c.ticked);
        }
        EXPECT_EQ(LogHub::IsOn(c.category), c.on) << c.enabled << c.ticked << " category " << c.category;
    }
}

// In the first round there is no dump, giving 960 lines. The second round with "with Message" adds
// 960 entries of two lines each, so the panel ends with 960 * 3 = 2880 lines, and the parser
// yields 960 * 2 = 1920 entries.
TEST_F(LogPanelTest, ManyThreadsKeepOrderNumbersAndFilters)
{
    Click(log->GetEnableButton());
    LogFromThreads(kThreads, kPerThread);
    const int accepted = kThreads * kPassingPerThread;
    ASSERT_TRUE(WaitForLines(accepted)) << log->GetLineCount();

    // "with Message" now: frame bytes follow every later line.
    Tick(log->GetCheckBox(LogManager::kWithMessage), true);
    LogFromThreads(kThreads, kPerThread);
    ASSERT_TRUE(WaitForLines(accepted * 3)) << log->GetLineCount();

    std::vector<Entry> entries = ParseEntries(log->GetLogText()->GetValue());
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(accepted * 2));
    std::map<int, int> lastIndexOfThread;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const Entry& entry = entries[n];
        const bool secondRound = n >= static_cast<std::size_t>(accepted);
        // Sequence numbers must equal the entry's position across both rounds, with no gaps or
        // repeats.
        ASSERT_EQ(entry.sequence, static_cast<long>(n));
        ASSERT_TRUE(entry.thread >= 0 && entry.thread < kThreads);
        ASSERT_TRUE(Passes(entry.index)) << "category of entry " << entry.index << " should be filtered";
        if (n == static_cast<std::size_t>(accepted)) {
            // The indices start again at 0 in the second round, so the order per thread is tracked
            // afresh from the first entry of that round.
            lastIndexOfThread.clear();
        }
        auto last = lastIndexOfThread.find(entry.thread);
        if (last != lastIndexOfThread.end()) {
            ASSERT_GT(entry.index, last->second) << "thread " << entry.thread << " out of order";
        }
        lastIndexOfThread[entry.thread] = entry.index;
        ASSERT_EQ(entry.hasDump, secondRound) << n;
        if (secondRound) {
            // For example, thread 1 at index 300 gives "[02][01][2C]", since 300 & 0xFF is 44,
            // which is 0x2C.
            EXPECT_EQ(entry.dump, wxString::Format("[02][%02X][%02X]", entry.thread, entry.index & 0xFF));
        }
    }
}

// Clear empties the text and the line count, but numbering goes on: the third entry ever made is
// 00002.
TEST_F(LogPanelTest, ClearEmptiesTheTextButKeepsNumbering)
{
    Click(log->GetEnableButton());
    app->Log("a", 0);
    app->Log("b", 0);
    ASSERT_TRUE(WaitForLines(2));
    Click(log->GetClearButton());
    EXPECT_TRUE(log->GetLogText()->GetValue().empty());
    app->Log("c", 0);
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_TRUE(log->GetLogText()->GetValue().StartsWith("[00002] "));
}

// One worker logs kDefaultMaxLines + 2500 entries, and the text must keep only kDefaultMaxLines
// lines, which start from an entry well past the first.
TEST_F(LogPanelTest, TheTextKeepsABoundedTail)
{
    Click(log->GetEnableButton());
    const int total = static_cast<int>(LogTail::kDefaultMaxLines) + 2500;
    ThreadEnd::Thread worker(std::chrono::seconds(30), "the logging worker", [total] {
        for (int i = 0; i < total; ++i) {
            wxGetApp().Log(wxString::Format("n%d", i), 0);
        }
    });
    worker.Join();
    // The line count stops at the cap, so the wait is on the text ending with the last entry
    // instead, with a longer timeout for the volume of lines.
    ASSERT_TRUE(TestApp::WaitFor([&] { return log->GetLogText()->GetValue().EndsWith(
                                          wxString::Format(" n%d\n", total - 1)); }, 20000));
    const std::vector<wxString> lines = SplitLines(log->GetLogText()->GetValue());
    ASSERT_EQ(lines.size(), LogTail::kDefaultMaxLines);
    // %5.5d pads the number to the five digits of a heading.
    EXPECT_TRUE(lines.front().StartsWith(wxString::Format("[%5.5d] ", total - 10000))) << lines.front();
}

// Once the closing flag is set, a Log call from another thread adds nothing. The flag is cleared
// at the end so it does not outlast the test.
TEST_F(LogPanelTest, NothingIsAddedOnceClosing)
{
    Click(log->GetEnableButton());
    app->Log("before", 0);
    ASSERT_TRUE(WaitForLines(1));
    app->SetClosing(true);
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the log call", [] { wxGetApp().Log("after", 0); });
    worker.Join();
    // Absence, with no later event to wait for (closing also ends the log
    // writer): an entry taken would reach the panel within a few passes.
    TestApp::RunLoopFor(50);
    EXPECT_EQ(log->GetLineCount(), 1u);
    app->SetClosing(false);
}
