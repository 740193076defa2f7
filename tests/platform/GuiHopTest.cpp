// The one worker-to-GUI hop: the change runs on the GUI thread with its own
// copies of the values, never once the program is closing, and never after
// the window it changes is gone.
#include "platform/ClosingFlag.h"
#include "platform/GuiHop.h"
#include "support/ThreadEnd.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/thread.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

class GuiHopTest : public ::testing::Test {
protected:
    ToolkitScope toolkit;
    ClosingFlag closing;
    // A bare event handler stands in for the window each hop changes; each test gets a fresh one
    // with its own closing flag.
    wxEvtHandler window;
};

TEST_F(GuiHopTest, AWorkersChangeRunsLaterOnTheGuiThreadWithItsOwnValues)
{
    std::vector<int> seen;
    bool onGuiThread = false;
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the worker's hops", [&] {
        for (int value = 1; value <= 3; ++value)
            GuiHop::Run(window, closing, [&seen, &onGuiThread, value] {
                seen.push_back(value);
                onGuiThread = wxIsMainThread();
            });
    });
    worker.Join();
    // The worker has been joined, yet nothing ran, so Run from a worker only queues the change.
    EXPECT_TRUE(seen.empty());  // nothing ran on the worker
    Toolkit::ProcessPending();
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(onGuiThread);
}

TEST_F(GuiHopTest, RunOnTheGuiThreadIsAtOncePostIsLater)
{
    int runs = 0;
    // Called on the GUI thread, Run calls the change at once, while Post always queues it.
    GuiHop::Run(window, closing, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    GuiHop::Post(window, closing, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    Toolkit::ProcessPending();
    EXPECT_EQ(runs, 2);
}

TEST_F(GuiHopTest, NothingRunsOnceTheProgramIsClosing)
{
    int runs = 0;
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the worker's hop",
                             [&] { GuiHop::Run(window, closing, [&runs] { ++runs; }); });
    worker.Join();
    GuiHop::Post(window, closing, [&runs] { ++runs; });
    // The flag is set after both hops are queued, so they are checked when they run, not when they
    // are made.
    closing.Set(true);
    Toolkit::ProcessPending();
    EXPECT_EQ(runs, 0);
}

TEST_F(GuiHopTest, AHopDiesWithItsWindow)
{
    int runs = 0;
    auto gone = std::make_unique<wxEvtHandler>();
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the worker's hop",
                             [&] { GuiHop::Run(*gone, closing, [&runs] { ++runs; }); });
    worker.Join();
    // The handler is destroyed before pending hops run, and its queued hop is dropped with it.
    gone.reset();
    Toolkit::ProcessPending();
    EXPECT_EQ(runs, 0);
}

}  // namespace
