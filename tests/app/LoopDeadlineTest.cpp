// The bound that keeps a test's loop from running on: each dialog the program
// may leave open under a test, of wx or the toolkit's native one, ends at
// the deadline with the answer of its close box, and the test fails once. A
// GUI thread that waits away from every loop ends the process; one that works
// there goes on until it has been away far longer.
#include "support/LoopDeadline.h"
#include "support/TestApp.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <thread>
#include <functional>
#include <future>
#include <ostream>
#include <vector>

namespace {

constexpr int kShortBound = 5;  // ticks

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

struct LeftOpenCase {
    const char* name;
    // Runs the loops a test left open; the answers in the order they end.
    std::function<std::vector<int>()> run;
    std::vector<int> answers;
    // Reads folders on GLib's threads, in libraries that ThreadSanitizer
    // cannot see into: it reports their hand-offs as races.
    bool toolkitThreads = false;
};

void PrintTo(const LeftOpenCase& c, std::ostream* out) { *out << c.name; }

std::vector<int> MessageBox()
{
    return {wxMessageBox("Left open", "Deadline", wxOK | wxICON_ERROR)};
}

std::vector<int> FileChooser()
{
    wxFileDialog chooser(nullptr, "Left open", wxEmptyString, "left.ini", "*.ini", wxFD_SAVE);
    return {chooser.ShowModal()};
}

std::vector<int> DialogOfWx(bool refusesToClose)
{
    wxDialog dialog(nullptr, wxID_ANY, "Left open");
    if (refusesToClose) {
        dialog.Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& close) { close.Veto(); });
    }
    return {dialog.ShowModal()};
}

// As a settings dialog shows an error: the native box inside the loop of wx.
std::vector<int> MessageBoxOverADialogOfWx()
{
    std::vector<int> answers;
    wxDialog dialog(nullptr, wxID_ANY, "Left open");
    dialog.CallAfter([&answers] { answers.push_back(MessageBox().front()); });
    answers.push_back(dialog.ShowModal());
    return answers;
}

const LeftOpenCase kLeftOpenCases[] = {
    {"MessageBox", MessageBox, {wxCANCEL}},
    {"FileChooser", FileChooser, {wxID_CANCEL}, true},
    {"DialogOfWx", [] { return DialogOfWx(false); }, {wxID_CANCEL}},
    {"DialogOfWxThatRefusesToClose", [] { return DialogOfWx(true); }, {wxID_CANCEL}},
    {"MessageBoxOverADialogOfWx", MessageBoxOverADialogOfWx, {wxCANCEL, wxID_CANCEL}},
};

class LoopDeadlineTest : public ::testing::TestWithParam<LeftOpenCase> {
protected:
    TestAppScope app{TestApp::Mode::Gui};
};

}  // namespace

TEST_P(LoopDeadlineTest, EndsWhatATestLeftOpen)
{
    const LeftOpenCase& c = GetParam();
    if (kThreadSanitizer && c.toolkitThreads) {
        GTEST_SKIP() << "the toolkit's own threads are not ThreadSanitizer's to check";
    }
    // Should the deadline not end the loops, the test ends the process
    // rather than wait on.
    std::promise<void> returned;
    std::future<void> returning = returned.get_future();
    auto watch = std::async(std::launch::async, [&returning] {
        ThreadEnd::Within(returning, std::chrono::seconds(60), "the loops left open");
    });
    std::vector<int> answers;
    const auto run = [&] {
        const LoopDeadline deadline("the loops left open", LoopDeadline::Bounds{kShortBound});
        answers = c.run();
    };
    EXPECT_NONFATAL_FAILURE(run(), "the loops left open did not end within");
    returned.set_value();
    watch.get();
    EXPECT_EQ(answers, c.answers);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfDialog, LoopDeadlineTest, ::testing::ValuesIn(kLeftOpenCases),
                         [](const ::testing::TestParamInfo<LeftOpenCase>& info) { return info.param.name; });

namespace {

enum class Away { kWaits, kWorks };

// The GUI thread away from every loop for `time`: blocked, or computing.
void StayAway(Away how, std::chrono::seconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    if (how == Away::kWaits) {
        std::this_thread::sleep_until(end);
        return;
    }
    volatile unsigned long work = 0;
    while (std::chrono::steady_clock::now() < end) {
        work = work + 1;
    }
}

class LoopDeadlineAwayTest : public ::testing::Test {
protected:
    LoopDeadlineAwayTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The watchdog looks once a second: two seconds between a bound and the
    // time a case stays away leave a loaded machine time to look.
    static LoopDeadline::Bounds Short()
    {
        return {LoopDeadline::Bounds().ticks, std::chrono::seconds(2), std::chrono::seconds(6)};
    }

    TestAppScope app{TestApp::Mode::Gui};
};

}  // namespace

TEST_F(LoopDeadlineAwayTest, AWaitingGuiThreadEndsTheProcessAndAWorkingOneOnlyFarLater)
{
    // The waiting case returns before the runaway bound: only its wait can
    // end it. Each end is told by what it says. The cases that end come
    // first: a death test's child runs the cases before its own.
    const struct {
        const char* name;
        Away how;
        std::chrono::seconds time;
        const char* end;  // what the process says as it ends; none: it goes on
    } cases[] = {
        {"waits past the stuck bound", Away::kWaits, std::chrono::seconds(4),
         "the GUI thread has waited [0-9]+ s away from every loop"},
        {"works past the runaway bound", Away::kWorks, std::chrono::seconds(30),
         "the GUI thread has been away from every loop for [0-9]+ s, working"},
        {"works past the stuck bound", Away::kWorks, std::chrono::seconds(4), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stayAway = [&] {
            const LoopDeadline deadline("the away test", Short());
            StayAway(c.how, c.time);
        };
        if (c.end != nullptr) {
            EXPECT_DEATH(stayAway(), c.end);
        } else {
            stayAway();  // an end of the process here fails the test
        }
    }
}
