// Draw requests through the ring and the drawing thread: merging, dropping,
// sequence numbers, the log lines, the abort flag.
#include "display/DrawRequestRing.h"
#include "display/DrawTarget.h"
#include "display/GraphWriter.h"
#include "display/TracePlotter.h"
#include "log/LogCategory.h"
#include "support/LogCapture.h"
#include "support/ThreadEnd.h"
#include "support/Toolkit.h"

#include "PlotFixture.h"
#include "TestScopeOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

// A draw target that only records each request it is handed. The lock guards the list because in
// the thread tests DrawOnCanvas runs on the drawing thread while the test reads.
class RecordingTarget : public DrawTarget {
public:
    void DrawOnCanvas(const DrawRequest& request) override {
        std::lock_guard<std::mutex> guard(lock);
        drawn.push_back(request);
    }
    // Returns a copy, so callers can inspect it without holding the lock.
    std::vector<DrawRequest> Drawn() {
        std::lock_guard<std::mutex> guard(lock);
        return drawn;
    }

private:
    std::mutex lock;
    std::vector<DrawRequest> drawn;
};

class GraphWriterTest : public ::testing::Test {
protected:
    // The target is set before any post: a GraphWriter without one neither numbers nor draws, as
    // RequestsBeforeTheTargetUseNoSequenceNumber shows.
    GraphWriterTest() { writer.SetTarget(&target); }
    // The drawing lines written so far, in order.
    std::vector<wxString> Log() { return capture.Lines(LogCategory::Draw); }
    // Counts the drawing log lines that contain the marker text.
    int CountLines(const char* marker) {
        int n = 0;
        for (const wxString& line : Log()) n += line.Contains(marker) ? 1 : 0;
        return n;
    }

    // Each test gets its own Gui toolkit scope and log capture; Log() reads the captured lines.
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    LogCapture capture;
    TestScopeOwner owner;
    RecordingTarget target;
    // Never started: the tests run its passes themselves.
    GraphWriter writer{owner.state, owner.settings, owner.closing};
};

TEST_F(GraphWriterTest, ConsecutivePartialRequestsMergeIntoOneDrawing) {
    // The three partial requests are contiguous (100 + 50 = 150, 150 + 50 = 200), so the pass
    // folds them into one drawing from 100, 130 long, keeping seq 0.
    writer.PostRequest(true, 100, 50);
    owner.state.panel.verticalMode = 2;  // the merged drawing keeps the first snapshot
    writer.PostRequest(true, 150, 50);
    writer.PostRequest(true, 200, 30);
    writer.RunPass();
    const auto drawn = target.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].partial);
    EXPECT_EQ(drawn[0].startX, 100);
    EXPECT_EQ(drawn[0].length, 130);
    EXPECT_EQ(drawn[0].seq, 0u);
    EXPECT_EQ(drawn[0].verticalMode, 1);
    EXPECT_EQ(CountLines("[REQUEST MERGE]"), 2);
    const std::vector<wxString> expected = {
        "GraphWriter::Entry() [NEW REQUEST (PARTIAL)] SEQ=[0], Start-X=[100], Length=[50]",
        "GraphWriter::Entry() [REQUEST MERGE] SEQ=[1], Start-X=[150], Length=[50]  ==>  Start-X=[100], Length=[100]",
        "GraphWriter::Entry() [REQUEST MERGE] SEQ=[2], Start-X=[200], Length=[30]  ==>  Start-X=[100], Length=[130]",
        "GraphWriter::Entry() [PARTIAL DRAW] SEQ=[0], partial=[1], Start-X=[100], Length=[130]",
    };
    // All these lines are written by RunPass, and each merge line shows the running start and
    // length.
    EXPECT_EQ(Log(), expected);
}

TEST_F(GraphWriterTest, EraseRequestDropsPendingPartialRequests) {
    writer.PostRequest(true, 100, 50);
    // The erase gets seq 1 and wins over both the partial before it and the partial posted after
    // it, all within one pass.
    writer.PostRequest(false, 0, 0);
    writer.PostRequest(true, 150, 50);
    writer.RunPass();
    const auto drawn = target.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(drawn[0].partial);
    EXPECT_EQ(drawn[0].seq, 1u);
    const std::vector<wxString> expected = {
        "GraphWriter::Entry() [NEW REQUEST (PARTIAL)] SEQ=[0], Start-X=[100], Length=[50]",
        "GraphWriter::Entry() [NEW REQUEST (ERASE & REDRAW)] SEQ=[1]",
        "GraphWriter::Entry() [IGNORE PARTIAL DRAW] SEQ=[0], partial=[1], Start-X=[100], Length=[50]",
        "GraphWriter::Entry() [NEW REQUEST (PARTIAL)] SEQ=[2], Start-X=[150], Length=[50]",
        "GraphWriter::Entry() [ERASE & REDRAW] SEQ=[1]",
        "GraphWriter::Entry() [IGNORE PARTIAL DRAW] SEQ=[2], partial=[1], Start-X=[150], Length=[50]",
    };
    // The pending partial is ignored as soon as the erase is taken, and the later partial is
    // ignored once the erase has been drawn.
    EXPECT_EQ(Log(), expected);
}

TEST_F(GraphWriterTest, TheNewestEraseRequestWinsWithItsSnapshot) {
    // Of two erase requests only the second is drawn, with the panel snapshot taken at its own
    // post.
    writer.PostRequest(false, 0, 0);
    owner.state.panel.verticalMode = 3;
    writer.PostRequest(false, 0, 0);
    writer.RunPass();
    const auto drawn = target.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].seq, 1u);
    EXPECT_EQ(drawn[0].verticalMode, 3);
    writer.RunPass();  // nothing waiting: no drawing
    EXPECT_EQ(target.Drawn().size(), 1u);
}

TEST_F(GraphWriterTest, EraseRequestSetsTheAbortFlag) {
    // Cleared first, so the check does not hang on the flag's earlier state.
    owner.state.sampleStore.ClearAbortDraw();
    writer.PostRequest(true, 0, 10);
    // A partial post leaves the abort flag alone, while an erase post sets it at once, before any
    // pass runs.
    EXPECT_FALSE(owner.state.sampleStore.IsAbortDrawRequested());
    writer.PostRequest(false, 0, 0);
    EXPECT_TRUE(owner.state.sampleStore.IsAbortDrawRequested());
}

TEST_F(GraphWriterTest, RequestsBeforeTheTargetUseNoSequenceNumber) {
    // A second writer with no target yet. Its first post is neither drawn nor numbered, so the two
    // posts after SetTarget get seq 0 and 1, and only seq 1 is drawn.
    GraphWriter fresh(owner.state, owner.settings, owner.closing);
    fresh.PostRequest(false, 0, 0);
    fresh.SetTarget(&target);
    fresh.RunPass();
    EXPECT_TRUE(target.Drawn().empty());
    fresh.PostRequest(false, 0, 0);
    fresh.PostRequest(false, 0, 0);
    fresh.RunPass();
    ASSERT_EQ(target.Drawn().size(), 1u);
    EXPECT_EQ(target.Drawn()[0].seq, 1u);
    // The first log line belongs to the first post after SetTarget, because the earlier post
    // writes none.
    EXPECT_EQ(Log().front(), "GraphWriter::Entry() [NEW REQUEST (ERASE & REDRAW)] SEQ=[0]");
}

TEST_F(GraphWriterTest, NothingIsDrawnOnceClosing) {
    writer.PostRequest(false, 0, 0);
    // Closing is set after the post but before the pass, so the waiting request is dropped.
    owner.closing.Set(true);
    writer.RunPass();
    EXPECT_TRUE(target.Drawn().empty());
}

TEST(DrawRequestRing, AFullRingReplacesTheOldestWaitingRequest) {
    // Posts kSlots + 1 partial requests of length 10 at startX 0, 10, 20 and so on. Post returns
    // the sequence numbers 0 to kSlots in order, even once the ring is full.
    DrawRequestRing ring;
    DrawRequest r;
    r.partial = true;
    for (int i = 0; i <= static_cast<int>(DrawRequestRing::kSlots); ++i) {
        r.startX = i * 10;
        r.length = 10;
        EXPECT_EQ(ring.Post(r), static_cast<std::uint32_t>(i));
    }
    DrawRequestRing::Batch batch;
    std::vector<wxString> lines;
    // The stop predicate always answers false, so the drain takes every waiting request.
    ASSERT_TRUE(ring.Drain(batch, [&](const wxString& l) { lines.push_back(l); }, [] { return false; }));
    EXPECT_EQ(lines.size(), DrawRequestRing::kSlots);  // 300 taken, the 301st replaced the first
    // The extra request took the slot of seq 0, the oldest, and is drained first, so it becomes
    // the merge base at startX 3000.
    EXPECT_EQ(lines.front(),
              "GraphWriter::Entry() [NEW REQUEST (PARTIAL)] SEQ=[300], Start-X=[3000], Length=[10]");
    // Seq 1..299 then merge into it; the last one ends at 2990 + 10 = 3000, so the length is 3000
    // - 3000 = 0.
    EXPECT_EQ(batch.partial.seq, 300u);
    EXPECT_EQ(batch.partial.length, 2990 + 10 - 3000);  // the last merged request ends before it
    // The ring is empty after the drain, so Drain returns false.
    EXPECT_FALSE(ring.Drain(batch, [](const wxString&) {}, [] { return false; }));
}

TEST(DrawRequestRing, DrainStopsEarlyWhenAskedTo) {
    DrawRequestRing ring;
    DrawRequest r;
    // Two default requests, which are erase requests because partial is not set.
    ring.Post(r);
    ring.Post(r);
    DrawRequestRing::Batch batch;
    // A predicate that answers true stops the drain after one request, and the second drain picks
    // up seq 1.
    ASSERT_TRUE(ring.Drain(batch, [](const wxString&) {}, [] { return true; }));
    EXPECT_EQ(batch.erase.seq, 0u);
    ASSERT_TRUE(ring.Drain(batch, [](const wxString&) {}, [] { return false; }));
    EXPECT_EQ(batch.erase.seq, 1u);
}

// The real thread: requests posted from two threads all end up drawn, and an
// erase request stops a long trace drawing that is under way.
class PlottingTarget : public DrawTarget {
public:
    // Draws a whole store's trace for each request, then records where channel 0's read position
    // ended and the request's sequence number.
    explicit PlottingTarget(GraphControl& graph) : store(graph) {}
    void DrawOnCanvas(const DrawRequest& request) override {
        // Uses the fixture's erase request, so each drawing covers the full plot whatever request
        // came in; only seq is carried over.
        DrawRequest r = plotfixture::EraseRequest();
        r.seq = request.seq;
        const int numData = static_cast<int>(GraphControl::GetCapacity()) - 1;
        plotfixture::Plot(store, r, numData, TracePlotter::Mode::Segments);
        std::lock_guard<std::mutex> guard(lock);
        // The read position tells how far the plot got before it stopped.
        readUpTo.push_back(store.GetChannel(0)->GetReadPos());
        seqs.push_back(request.seq);
    }
    GraphControl& store;
    std::mutex lock;
    std::vector<unsigned> readUpTo;
    std::vector<std::uint32_t> seqs;
};

TEST(GraphWriterThread, EraseRequestAbortsALongDrawing) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    TestScopeOwner owner;
    for (int ch = 0; ch < 2; ++ch) {
        // Both channels are filled to capacity with a five-step pattern, so a full drawing reads
        // every slot.
        owner.state.sampleStore.Clear(ch, true);
        for (unsigned i = 0; i < GraphControl::GetCapacity(); ++i) owner.state.sampleStore.SetAt(ch, i, (i % 5) * 0.01);
    }
    PlottingTarget target(owner.state.sampleStore);
    GraphWriter writer(owner.state, owner.settings, owner.closing);
    writer.SetTarget(&target);
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    // The first drawing begins by clearing the abort flag its request set,
    // then waits for the reader lock held here: the second request arrives
    // while it is under way, whatever the machine's load.
    std::unique_lock<std::mutex> reader(owner.state.sampleStore.GetReaderLock());
    // Seq 0, the drawing that will be held up.
    writer.PostRequest(false, 0, 0);
    ThreadEnd::SpinUntil([&] { return !owner.state.sampleStore.IsAbortDrawRequested(); }, std::chrono::seconds(10),
                         "the first drawing's start");
    // Posting from another thread sets the abort flag again while seq 0 waits; Join makes sure the
    // post is done before the lock is released.
    ThreadEnd::Thread other(std::chrono::seconds(10), "the other thread's request",
                            [&] { writer.PostRequest(false, 0, 0); });
    other.Join();
    // Releasing the lock lets seq 0 go on, meet the abort flag and stop.
    reader.unlock();
    // The whole second drawing takes seconds under a sanitizer on a loaded
    // machine: the bound is only there to fail rather than hang.
    const bool twoDrawn = Toolkit::WaitFor(
        [&] {
            std::lock_guard<std::mutex> guard(target.lock);
            return target.seqs.size() >= 2;
        },
        120000);
    // Stop and join before the asserts, because a failed ASSERT returns at once and would leave
    // the thread running with the target and owner of this scope.
    writer.RequestStop();
    ThreadEnd::Join(writer, std::chrono::seconds(10), "the drawing thread's end");
    ASSERT_TRUE(twoDrawn);
    EXPECT_EQ(target.seqs[0], 0u);
    EXPECT_EQ(target.seqs[1], 1u);
    // Seq 0 stopped before half the store, while seq 1 ran to the end with its read position at
    // capacity.
    EXPECT_LT(target.readUpTo[0], GraphControl::GetCapacity() / 2);  // stopped early
    EXPECT_EQ(target.readUpTo[1], GraphControl::GetCapacity());       // drawn whole
}

TEST_F(GraphWriterTest, TheWaitingThreadWakesForARequestAndEndsOnClosing) {
    // The real thread this time, not passes run by hand.
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    for (std::size_t n = 1; n <= 2; ++n) {
        // First a partial, then an erase; each waits until it is drawn, so the thread is shown to
        // wake for both kinds.
        writer.PostRequest(n == 1, 0, 10);
        ASSERT_TRUE(Toolkit::WaitFor([&] { return target.Drawn().size() == n; }));
    }
    owner.closing.Set(true);
    // Without RequestStop: the closing flag wakes it.
    ThreadEnd::Join(writer, std::chrono::seconds(10), "the drawing thread's end");
    // Cleared again once the thread has ended.
    owner.closing.Set(false);
}

}  // namespace
