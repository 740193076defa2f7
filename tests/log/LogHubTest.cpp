// The one way into the log: what reaches the sink and the observer, the rule
// that a frame travels only when the buffer holds all of it, and a detach
// that waits for the writes under way.
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "support/LogCapture.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Records what the hub delivers; hold makes AddLog spin inside the call to keep a write under way,
// and entered tells the test that a call has begun.
class RecordingSink : public LogHub::Sink {
public:
    struct Entry {
        wxString text;
        int category;
        std::vector<unsigned char> frame;  // empty: none attached
    };

    void AddLog(wxString text, int category, const unsigned char* frame) override
    {
        entered = true;
        while (hold.load())
            std::this_thread::yield();
        std::lock_guard<std::mutex> guard(lock);
        Entry entry{text, category, {}};
        if (frame != nullptr)
            entry.frame.assign(frame, frame + frame[0] + 1);
        entries.push_back(entry);
    }
    bool Takes(int category) const override { return refused.count(category) == 0; }
    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }

    std::atomic<bool> hold{false};
    std::atomic<bool> entered{false};
    std::set<int> refused;  // set before the writes

private:
    std::mutex lock;
    std::vector<Entry> entries;
};

class LogHubTest : public ::testing::Test {
protected:
    // Several tests detach the sink themselves, so the destructor's detach also runs on a sink
    // that is no longer attached.
    LogHubTest() { LogHub::Attach(&sink); }
    ~LogHubTest() override { LogHub::Detach(&sink); }

    RecordingSink sink;
};

TEST_F(LogHubTest, EntriesReachTheSinkAndTheObserver)
{
    // LogCapture acts as the observer; both writes go to it as well as to the sink.
    LogCapture capture;
    LogHub::Write("first", LogCategory::Config);
    LogHub::Write(wxString::FromUTF8("ログ"), LogCategory::Draw);
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "first");
    EXPECT_EQ(entries[0].category, LogCategory::Config);
    EXPECT_EQ(entries[1].text, wxString::FromUTF8("ログ"));
    EXPECT_EQ(capture.Lines(LogCategory::Draw), std::vector<wxString>{wxString::FromUTF8("ログ")});
}

TEST_F(LogHubTest, AFrameTravelsOnlyWhenTheBufferHoldsAllOfIt)
{
    // The length byte 3 makes the frame 4 bytes in all; 0xEE lies past it and is never copied.
    const unsigned char frame[] = {0x03, 0xB2, 0x01, 0x02, 0xEE};
    struct Case {
        std::size_t available;
        bool attached;
    };
    // 0, 1 and 3 available bytes are fewer than the 4 the frame needs, so no frame travels; 4 and
    // 5 carry exactly the 4 bytes.
    const Case cases[] = {{0, false}, {1, false}, {3, false}, {4, true}, {5, true}};
    for (const Case& c : cases)
        LogHub::Write("frame", LogCategory::SerialPort, frame, c.available);
    // A null frame attaches nothing, however many bytes are said to be available.
    LogHub::Write("none", LogCategory::SerialPort, nullptr, 5);
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(!entries[i].frame.empty(), cases[i].attached) << cases[i].available << " bytes";
        if (cases[i].attached) {
            EXPECT_EQ(entries[i].frame, std::vector<unsigned char>({0x03, 0xB2, 0x01, 0x02}));
        }
    }
    EXPECT_TRUE(entries[5].frame.empty());
}

TEST_F(LogHubTest, AfterDetachNothingReachesTheSinkButTheObserverStillHears)
{
    // Once detached the sink hears nothing, while an observer created afterwards still receives
    // the entry.
    LogHub::Detach(&sink);
    LogCapture capture;
    LogHub::Write("late", LogCategory::General);
    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_TRUE(capture.Contains("late"));
}

TEST_F(LogHubTest, DetachOfAnotherSinkLeavesTheAttachedOne)
{
    RecordingSink other;
    // Detaching a sink that was never attached leaves the attached one in place.
    LogHub::Detach(&other);
    LogHub::Write("kept", LogCategory::General);
    EXPECT_EQ(sink.Entries().size(), 1u);
}

TEST_F(LogHubTest, DetachWaitsForAWriteStillInsideTheSink)
{
    // Order matters: hold first, start the write, wait until it is inside the sink, then detach on
    // another thread; the 50 ms timeout shows only that the detach had not returned while the
    // write was held.
    sink.hold = true;
    ThreadEnd::Thread writer(std::chrono::seconds(10), "the write",
                             [] { LogHub::Write("under way", LogCategory::General); });
    ThreadEnd::SpinUntil([this] { return sink.entered.load(); }, std::chrono::seconds(10), "the write");
    auto detached = std::async(std::launch::async, [this] { LogHub::Detach(&sink); });
    // The write holds the sink: the detach may not return yet.
    EXPECT_EQ(detached.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    sink.hold = false;
    // Releasing the hold must let both the write and the detach finish, and the held write is
    // still recorded exactly once.
    ThreadEnd::Within(detached, std::chrono::seconds(10), "the detach");
    writer.Join();
    EXPECT_EQ(sink.Entries().size(), 1u);
}

// WriteIfOn calls the maker only when IsOn: a category the sink refuses, with no observer, builds
// no text; an observer makes every category on; after detach with no observer nothing is on, so
// the count stays at 2.
TEST_F(LogHubTest, TextIsMadeOnlyForACategoryThatGoesSomewhere)
{
    sink.refused = {LogCategory::SerialPort};
    int made = 0;
    const auto make = [&made] {
        ++made;
        return wxString("made");
    };
    LogHub::WriteIfOn(LogCategory::SerialPort, make);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(LogHub::IsOn(LogCategory::SerialPort));
    LogHub::WriteIfOn(LogCategory::Config, make);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(sink.Entries().size(), 1u);
    EXPECT_EQ(sink.Entries()[0].category, LogCategory::Config);
    {
        // An observer hears every entry: then every text is made.
        LogCapture capture;
        LogHub::WriteIfOn(LogCategory::SerialPort, make);
        EXPECT_EQ(made, 2);
        EXPECT_TRUE(capture.Contains("made"));
    }
    LogHub::Detach(&sink);
    EXPECT_FALSE(LogHub::IsOn(LogCategory::Config));
    LogHub::WriteIfOn(LogCategory::Config, make);
    EXPECT_EQ(made, 2);
}

// ByteText dumps the smaller of the count and the limit: 4 bytes with limit 3 gives three, 2 with
// limit 6 gives two, 0 gives the empty string, in upper-case hex.
TEST(LogHubByteText, DumpsAtMostTheLimit)
{
    const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x42};
    EXPECT_EQ(LogHub::ByteText(bytes, 4, 3), "[00][0A][FF]");
    EXPECT_EQ(LogHub::ByteText(bytes, 2, 6), "[00][0A]");
    EXPECT_EQ(LogHub::ByteText(bytes, 0, 6), "");
    const std::uint8_t all[] = {0x09, 0xB2, 0x7F, 0x80, 0xC3, 0x5E};
    EXPECT_EQ(LogHub::ByteText(all, 6, 6), "[09][B2][7F][80][C3][5E]");
}

}  // namespace
