// The writer thread and its queue, delivering into a plain sink: no window.
#include "log/LogWriter.h"

#include "log/LogSink.h"
#include "platform/ClosingFlag.h"
#include "support/TextLines.h"
#include "support/ThreadEnd.h"
#include "support/ThreadWatch.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

// WithMessage is read by the writer as it formats each line, and every AppendLines call counts one
// batch.
class RecordingSink : public LogSink {
public:
    bool WithMessage() const override { return withMessage.load(); }
    void AppendLines(wxString lines) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        text += lines;
        ++batches;
    }
    wxString Text()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }
    int Batches()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return batches;
    }
    std::vector<wxString> Lines() { return SplitLines(Text()); }

    std::atomic<bool> withMessage{false};

private:
    std::mutex mutex;
    wxString text;
    int batches = 0;
};

// "[00012] 10:11:12.345 text" -> 12 and "text".
void ParseLine(const wxString& line, long* sequence, wxString* text)
{
    ASSERT_TRUE(line.StartsWith("[")) << line;
    // The sequence is the text between '[' and the first ']': in "[00012] 10:11:12.345 text" that
    // is "00012"; the text starts 2 + 13 characters after the ']', at index 21. A failed ASSERT
    // only returns from ParseLine, not from the calling test.
    ASSERT_TRUE(line.Mid(1, line.Find(']') - 1).ToLong(sequence)) << line;
    *text = line.Mid(line.Find(']') + 2 + 13);  // "] " and "HH:MM:SS.mmm "
}

// The length byte 2 makes this frame three bytes, dumped as "[02][A5][5A]".
const unsigned char kFrame[] = {0x02, 0xA5, 0x5A};

// Each test builds its writers on this fixture's one closing flag and sink.
class LogWriterTest : public ::testing::Test {
protected:
    ToolkitScope toolkit;
    ClosingFlag closing;
    RecordingSink sink;
};

}  // namespace

TEST_F(LogWriterTest, ManyThreadsKeepQueueOrderAndNumbersFromZero)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    // The thread is created on the heap, stopped, joined and deleted only after every line has
    // arrived.
    LogWriter* writer = new LogWriter(closing);
    writer->SetManager(&sink);
    ASSERT_EQ(writer->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);

    std::vector<ThreadEnd::Thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back(std::chrono::seconds(30), "a producer", [writer, t] {
            for (int i = 0; i < kPerThread; ++i) {
                writer->Enqueue(wxDateTime::UNow().GetValue(), wxString::Format("t%d %d", t, i), nullptr);
            }
        });
    }
    for (ThreadEnd::Thread& producer : producers) {
        producer.Join();
    }
    // All 4 × 3000 = 12000 lines must arrive before the stop is requested.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return sink.Lines().size() == kThreads * kPerThread; }, 20000));
    writer->RequestStop();
    ThreadEnd::Join(*writer, std::chrono::seconds(10), "the writer's end");
    delete writer;

    std::vector<wxString> lines = sink.Lines();
    int nextOfThread[kThreads] = {};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        long sequence = -1;
        wxString text;
        ParseLine(lines[n], &sequence, &text);
        // Line n carries sequence n: numbers follow queue order from zero, across threads.
        ASSERT_EQ(sequence, static_cast<long>(n));
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(text.utf8_str(), "t%d %d", &t, &i), 2) << text;
        // Each producer's entries keep their own order, even though the threads interleave.
        ASSERT_EQ(i, nextOfThread[t]) << "thread " << t << " out of order";
        ++nextOfThread[t];
    }
    // The writer hands text over in batches, not one call per entry.
    EXPECT_LT(sink.Batches(), kThreads * kPerThread);
}

TEST_F(LogWriterTest, WithMessageAppliesToEntriesAlreadyQueued)
{
    LogWriter writer(closing);
    writer.SetManager(&sink);
    writer.Enqueue(0, "first", kFrame);
    writer.Enqueue(0, "second", kFrame);
    writer.Enqueue(0, "third", nullptr);

    // WithMessage is read when a line is written, not when it is queued: the first entry gets its
    // dump, the second, written after the tick is cleared, does not.
    sink.withMessage = true;  // ticked after the entries were queued
    EXPECT_TRUE(writer.WriteOne());
    sink.withMessage = false;  // cleared: later lines lose the dump
    EXPECT_TRUE(writer.WriteOne());
    EXPECT_TRUE(writer.WriteOne());
    // Three entries give four lines, the dump having its own line; "third" still has sequence 2,
    // so numbers count entries, not lines.
    EXPECT_FALSE(writer.WriteOne());

    std::vector<wxString> lines = sink.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].StartsWith("[00000] ")) << lines[0];
    EXPECT_TRUE(lines[0].EndsWith(" first"));
    EXPECT_EQ(lines[1], "[02][A5][5A]");
    EXPECT_TRUE(lines[2].EndsWith(" second"));
    EXPECT_TRUE(lines[3].StartsWith("[00002] "));
}

TEST_F(LogWriterTest, FrameIsCopiedDuringEnqueue)
{
    LogWriter writer(closing);
    writer.SetManager(&sink);
    sink.withMessage = true;
    unsigned char frame[] = {0x01, 0x33};
    // The frame is copied here, so changing the buffer afterwards does not alter the dump written
    // later.
    writer.Enqueue(0, "x", frame);
    frame[0] = 0xFF;
    frame[1] = 0x00;
    writer.WriteBatch();
    EXPECT_TRUE(sink.Text().EndsWith("[01][33]\n")) << sink.Text();
}

TEST_F(LogWriterTest, BatchesAreBounded)
{
    LogWriter writer(closing);
    writer.SetManager(&sink);
    for (int i = 0; i < 2500; ++i) {
        writer.Enqueue(0, "x", nullptr);
    }
    // 2500 − kMaxBatch − kMaxBatch must leave 500, which holds only for a kMaxBatch of 1000; each
    // non-empty batch is one AppendLines call, hence 3 batches.
    EXPECT_EQ(writer.WriteBatch(), LogWriter::kMaxBatch);
    EXPECT_EQ(writer.GetQueuedCount(), 2500 - LogWriter::kMaxBatch);
    EXPECT_EQ(writer.WriteBatch(), LogWriter::kMaxBatch);
    EXPECT_EQ(writer.WriteBatch(), 500u);
    EXPECT_EQ(writer.WriteBatch(), 0u);
    EXPECT_EQ(sink.Lines().size(), 2500u);
    EXPECT_EQ(sink.Batches(), 3);
}

TEST_F(LogWriterTest, NothingReachesTheSinkOnceClosing)
{
    LogWriter* writer = new LogWriter(closing);
    writer->SetManager(&sink);
    writer->Enqueue(0, "before", nullptr);
    // An entry queued before and one queued after the flag is set both reach no sink.
    closing.Set(true);
    writer->Enqueue(0, "after", nullptr);
    ASSERT_EQ(writer->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);
    ThreadEnd::Join(*writer, std::chrono::seconds(10), "the writer's end");  // by itself, on the closing flag
    delete writer;

    // Even a direct WriteBatch delivers nothing while the closing flag is set.
    LogWriter direct(closing);
    direct.SetManager(&sink);
    direct.Enqueue(0, "direct", nullptr);
    direct.WriteBatch();
    EXPECT_TRUE(sink.Text().empty()) << sink.Text();
}

TEST_F(LogWriterTest, AnIdleWriterWakesForEachEntryAndEndsOnClosing)
{
    LogWriter* writer = new LogWriter(closing);
    writer->SetManager(&sink);
    ASSERT_EQ(writer->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(writer->Run(), wxTHREAD_NO_ERROR);
    for (int i = 0; i < 3; ++i) {
        // The writer waits with an empty queue (asleep in the kernel: that is
        // its wait, nothing else blocks it here); an entry wakes it.
        ASSERT_TRUE(Toolkit::WaitFor([] { return ThreadWatch::IsAsleep(ThreadWatch::ThreadNamed("qv-log")); }));
        writer->Enqueue(0, wxString::Format("entry %d", i), nullptr);
        ASSERT_TRUE(Toolkit::WaitFor([&] { return sink.Lines().size() == static_cast<std::size_t>(i + 1); }));
    }
    // No RequestStop is called: setting the closing flag alone ends the thread.
    closing.Set(true);
    // Without RequestStop: the closing flag wakes it.
    ThreadEnd::Join(*writer, std::chrono::seconds(10), "the writer's end");
    delete writer;
}
