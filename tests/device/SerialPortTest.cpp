#include "device/SerialPort.h"

#include "device/FrameSink.h"
#include "log/LogCategory.h"
#include "platform/ClosingFlag.h"
#include "store/PortActivityListener.h"
#include "support/LogCapture.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"
#include "support/ThreadEnd.h"
#include "support/ThreadHold.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Frames = std::vector<std::vector<int>>;

// Counts the port's frames; onSent, when set (before the writing thread
// starts), runs on the writing thread at each frame it sends.
class ActivityCounter : public PortActivityListener {
public:
    void OnFrameSent() override
    {
        framesSent++;
        if (onSent)
            onSent();
    }
    void OnFrameReceived() override { framesReceived++; }
    std::atomic<int> framesSent{0};
    std::atomic<int> framesReceived{0};
    std::function<void()> onSent;
};

class RecordingSink : public FrameSink {
public:
    void TakeFrame(const std::uint8_t* frame, unsigned count) override
    {
        std::lock_guard<std::mutex> guard(lock);
        frames.emplace_back(frame, frame + count);
        threads.push_back(std::this_thread::get_id());
    }
    void BeginLine(unsigned line) override
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back({line, frames.size()});
    }
    struct Line {
        unsigned number;
        std::size_t framesBefore;  // frames taken when the line began
        bool operator==(const Line& other) const
        {
            return number == other.number && framesBefore == other.framesBefore;
        }
    };
    std::vector<Line> Lines()
    {
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }
    Frames Taken()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }

    std::mutex lock;
    std::vector<std::vector<int>> frames;
    std::vector<std::thread::id> threads;
    std::vector<Line> lines;
};

class SerialPortTest : public ::testing::Test {
protected:
    bool OpenPty(int baud = 460800) { return port.Open(pty.Win32Name(), baud); }
    bool WaitTaken(std::size_t frames, int timeoutMs = 3000)
    {
        return Toolkit::WaitFor([&] { return sink.Count() >= frames; }, timeoutMs);
    }

    ToolkitScope toolkit;
    LogCapture log;
    ClosingFlag closing;
    PtyPair pty;
    RecordingSink sink;        // these two outlive the port's reader thread
    ActivityCounter activity;
    SerialPort port{sink, &activity, closing};
};
}  // namespace

TEST(SerialPortName, Normalisation)
{
    const std::pair<const char*, const char*> cases[] = {
        {"COM3:", "\\\\.\\COM3"},
        {"COM12", "\\\\.\\COM12"},
        {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"", "\\\\.\\"},
        {"\\\\.\\/dev/ttyUSB0", "\\\\.\\/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPort::NormaliseName(c.first), wxString(c.second)) << c.first;
}

TEST_F(SerialPortTest, OpensThroughAComSymlinkBesideTheSettings)
{
    ScratchFolder folder;
    ASSERT_EQ(symlink(pty.slavePath.c_str(), folder.File("COM7").c_str()), 0);
    bool opened = false;
    {
        CurrentFolder inFolder(folder.path);
        opened = port.Open("COM7:", 230400);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetPortName(), "\\\\.\\COM7");
    EXPECT_EQ(port.GetBaudRate(), 230400);
    EXPECT_TRUE(log.Contains("Serialport Opened."));
    port.Close();
}

// A failed open closes the line it replaces: a frame half read on it is not
// completed by the bytes of the line opened next.
TEST_F(SerialPortTest, FailedOpenKeepsBaudRateAndDropsThePartialFrame)
{
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(pty.Write({0x01, 0xBA, 0x03, 0xB9}));  // a frame, and two bytes of the next
    ASSERT_TRUE(WaitTaken(1));
    EXPECT_TRUE(port.GetOpenFailure().empty());
    EXPECT_FALSE(port.Open("\\\\.\\/nonexistent/tty", 38400));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetBaudRate(), 38400);
    EXPECT_EQ(port.GetOpenFailure(), "/nonexistent/tty: No such file or directory");
    EXPECT_TRUE(log.Contains("Serialport Open failed. [\\\\.\\/nonexistent/tty] /nonexistent/tty: No such file "
                             "or directory (error code = 2)"));
    EXPECT_FALSE(port.Open("", 9600));  // the bare prefix opens nothing
    EXPECT_EQ(port.GetOpenFailure(), "(no device name): No such file or directory");
    ASSERT_TRUE(OpenPty());
    EXPECT_TRUE(port.GetOpenFailure().empty());
    ASSERT_TRUE(pty.Write({0x01, 0xBB}));
    ASSERT_TRUE(WaitTaken(2));
    EXPECT_EQ(sink.Taken(), Frames({{0x01, 0xBA}, {0x01, 0xBB}}));
    // The sink hears of each line (numbered by the openings that succeeded)
    // before the line's first frame.
    using Line = RecordingSink::Line;
    EXPECT_EQ(sink.Lines(), std::vector<Line>({{1, 0}, {2, 1}}));
}

TEST_F(SerialPortTest, EveryWaitingFrameIsCompletedInOrder)
{
    ASSERT_TRUE(OpenPty());
    std::vector<unsigned char> stream = {0x00, 0x01, 0x32};
    std::vector<unsigned char> largest(256, 0xA5);
    largest[0] = 0xFF;
    stream.insert(stream.end(), largest.begin(), largest.end());
    for (int i = 0; i < 50; ++i) {
        stream.push_back(0x02);
        stream.push_back(0xB9);
        stream.push_back(static_cast<unsigned char>(i));
    }
    ASSERT_TRUE(pty.Write(stream));
    ASSERT_TRUE(WaitTaken(53));
    const Frames taken = sink.Taken();
    ASSERT_EQ(taken.size(), 53u);
    EXPECT_EQ(taken[0], std::vector<int>({0x00}));
    EXPECT_EQ(taken[1], std::vector<int>({0x01, 0x32}));
    ASSERT_EQ(taken[2].size(), 256u);
    EXPECT_EQ(taken[2][255], 0xA5);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(taken[3 + i], std::vector<int>({0x02, 0xB9, i})) << i;
}

TEST_F(SerialPortTest, PartialFrameIsDroppedAfterSilence)
{
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(pty.Write({0x05, 0xB9, 0x01}));  // two bytes short
    // The silence alone drops it: the next frame comes only after that.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("partial frame dropped"); }, 3000));
    ASSERT_TRUE(pty.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitTaken(1));
    EXPECT_EQ(sink.Taken(), Frames({{0x01, 0xBA}}));
    EXPECT_EQ(log.Count("partial frame dropped"), 1);
    EXPECT_TRUE(log.Contains("SerialPort::Entry() partial frame dropped after silence. recievedLength=3"));
}

TEST_F(SerialPortTest, WritesFramesAndSignalsActivity)
{
    ASSERT_TRUE(OpenPty());
    const std::uint8_t frame[] = {0x01, 0x32};
    EXPECT_TRUE(port.WriteData(frame, 2));
    EXPECT_EQ(pty.Read(2), std::vector<unsigned char>({0x01, 0x32}));
    EXPECT_EQ(activity.framesSent.load(), 1);
    EXPECT_TRUE(log.Contains("SerialPort::WriteData() Serialport WriteData.  len=2 [01][32]"));
    ASSERT_TRUE(pty.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitTaken(1));
    EXPECT_EQ(activity.framesReceived.load(), 1);
}

TEST_F(SerialPortTest, WriteToAVanishedBoxClosesThePortAndLogsTheError)
{
    ASSERT_TRUE(OpenPty());
    pty.CloseMaster();
    const std::uint8_t frame[] = {0x01, 0x32};
    EXPECT_FALSE(port.WriteData(frame, 2));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(log.Contains("SerialPort::WriteData() WriteFile Error:error code = "));
}

// A box unplugged (or switched off) while nothing is written: the hang-up on
// the line closes the port at once and says so in the log.
TEST_F(SerialPortTest, HangUpClosesThePortWithoutAWrite)
{
    ASSERT_TRUE(OpenPty());
    const wxString name = port.GetPortName();
    pty.CloseMaster();
    const std::string lost = "Comm port closed:[" + std::string(name.utf8_str()) +
                             "] line lost, read error: Input/output error";
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains(lost); }, 3000)) << lost;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(log.Contains("Serialport WriteData."));
    EXPECT_EQ(log.Count("line lost"), 1);
    // What the port dialog shows, now or when it is opened next.
    EXPECT_EQ(port.GetLineLossCount(), 1u);
    EXPECT_EQ(port.GetLineLoss(), wxString::FromUTF8(lost));

    // The next line opens as usual and is read as usual; the loss is history.
    PtyPair second;
    ASSERT_TRUE(port.Open(second.Win32Name(), 460800));
    EXPECT_TRUE(port.GetLineLoss().empty());
    ASSERT_TRUE(second.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitTaken(1));
    EXPECT_EQ(sink.Taken(), Frames({{0x01, 0xBA}}));
    EXPECT_TRUE(port.IsOpen());
    // Closing by the user is no loss.
    port.Close();
    EXPECT_EQ(port.GetLineLossCount(), 1u);
    EXPECT_TRUE(port.GetLineLoss().empty());
}

// The sending thread closes the port after a failed write while the port
// dialog opens it anew: the close must not take the newly opened line with
// it, and the frame meant for the lost line goes out on no other.
TEST_F(SerialPortTest, CloseAfterAFailedWriteLeavesANewlyOpenedPortOpen)
{
    PtyPair second;
    ASSERT_TRUE(OpenPty());
    pty.CloseMaster();
    std::atomic<bool> senderDone{false};
    ThreadEnd::Thread sender(std::chrono::seconds(10), "the failed write", [this, &senderDone] {
        const std::uint8_t frame[] = {0x01, 0x32};
        port.WriteData(frame, 2);
        senderDone = true;
    });
    // Reopen as soon as the lost line has begun closing and the sender's
    // call has begun (it has taken its line, the lost one: the listener
    // hears of a frame only then) or ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((port.IsOpen() || (activity.framesSent.load() == 0 && !senderDone.load())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const bool reopened = port.Open(second.Win32Name(), 460800);
    sender.Join();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(port.IsOpen());
    const std::uint8_t frame[] = {0x01, 0x33};
    EXPECT_TRUE(port.WriteData(frame, 2));
    EXPECT_EQ(second.Read(2, 1000), std::vector<unsigned char>({0x01, 0x33}));
}

// A write held up while its line is lost and the port opened anew: its
// frame was meant for the lost line and reaches the new line never, not
// even late; the new line carries only the frames written for it.
TEST_F(SerialPortTest, AFrameForALostLineNeverGoesOutOnTheReopenedLine)
{
    PtyPair second;
    ASSERT_TRUE(OpenPty());
    ThreadHold hold;
    activity.onSent = [&hold] { hold.Arrive(); };
    bool written = true;
    ThreadEnd::Thread sender(std::chrono::seconds(10), "the held write", [this, &written] {
        const std::uint8_t frame[] = {0x01, 0x32};
        written = port.WriteData(frame, 2);
    });
    const bool held = hold.WaitUntilHeld(std::chrono::seconds(30));
    pty.CloseMaster();
    ASSERT_TRUE(Toolkit::WaitFor([&] { return !port.IsOpen(); }));
    const bool reopened = port.Open(second.Win32Name(), 460800);
    hold.Release();
    sender.Join();
    activity.onSent = nullptr;
    ASSERT_TRUE(held);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(written);
    EXPECT_TRUE(port.IsOpen());
    const std::uint8_t frame[] = {0x01, 0x33};
    EXPECT_TRUE(port.WriteData(frame, 2));
    EXPECT_EQ(second.Read(2, 1000), std::vector<unsigned char>({0x01, 0x33}));
}

// What a command does for its line (arming the reply sequence) runs in one
// step with the check of that line: a close and reopen asked meanwhile waits
// until the act has ended, so the new line begins, and resets the sequence,
// only after it; an act for a line that is gone does not run at all.
TEST_F(SerialPortTest, AnActOnALineEndsBeforeTheLineIsReplaced)
{
    PtyPair second;
    ASSERT_TRUE(OpenPty());
    const unsigned first = port.GetLine();
    ThreadHold hold;
    bool acted = false;
    ThreadEnd::Thread commander(std::chrono::seconds(10), "the act on the line",
                                [&] { acted = port.DoOnLine(first, [&hold] { hold.Arrive(); }); });
    const bool held = hold.WaitUntilHeld(std::chrono::seconds(30));
    std::atomic<bool> reopened{false};
    ThreadEnd::Thread dialog(std::chrono::seconds(10), "the close and reopen", [&] {
        port.Close();
        reopened = port.Open(second.Win32Name(), 460800);
    });
    // Absence, with no later event to wait for: an unguarded reopen takes
    // milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool reopenedWhileActing = reopened.load();
    hold.Release();
    commander.Join();
    dialog.Join();
    ASSERT_TRUE(held);
    EXPECT_FALSE(reopenedWhileActing);
    EXPECT_TRUE(acted);
    ASSERT_TRUE(reopened.load());
    ASSERT_NE(port.GetLine(), first);

    bool ranForTheLostLine = false;
    EXPECT_FALSE(port.DoOnLine(first, [&] { ranForTheLostLine = true; }));
    EXPECT_FALSE(ranForTheLostLine);
    EXPECT_TRUE(port.DoOnLine(port.GetLine(), [] {}));
    port.Close();
    EXPECT_FALSE(port.DoOnLine(SerialDevice::kNoLine, [] {}));
}

TEST_F(SerialPortTest, TheReaderWaitsWithoutPollingAndEndsOnClosing)
{
    // Open or closed, the reader waits (on the port's opening, on the line)
    // and the closing flag ends the wait.
    for (const bool open : {false, true}) {
        ClosingFlag programClosing;
        RecordingSink frames;
        SerialPort reader(frames, nullptr, programClosing);
        if (open) {
            ASSERT_TRUE(reader.Open(pty.Win32Name(), 460800));
            // Frames still arrive while it waits on the line.
            ASSERT_TRUE(pty.Write({0x01, 0xBA}));
            ASSERT_TRUE(Toolkit::WaitFor([&] { return frames.Count() == 1; }));
        }
        ASSERT_TRUE(reader.IsAlive());
        programClosing.Set(true);
        EXPECT_TRUE(Toolkit::WaitFor([&] { return !reader.IsAlive(); })) << (open ? "open" : "closed");
    }
}

// Every frame goes to the sink on the reader thread, whole and in order,
// also where frames straddle two reads, and is logged as received and read.
TEST_F(SerialPortTest, TheSinkTakesEveryFrameInOrderOnTheReaderThread)
{
    ASSERT_TRUE(OpenPty());

    std::vector<std::vector<int>> sent;
    std::vector<unsigned char> stream;
    for (int i = 0; i < 300; ++i) {
        // Lengths 1..255 in a scrambled order: about 38 KB, many reads.
        const int n = 1 + (i * 97) % 255;
        std::vector<int> frame = {n};
        for (int k = 0; k < n; ++k)
            frame.push_back((i + k * 7) & 0xFF);
        stream.insert(stream.end(), frame.begin(), frame.end());
        sent.push_back(frame);
    }
    ASSERT_TRUE(pty.Write(stream));
    ASSERT_TRUE(WaitTaken(sent.size(), 5000));
    std::lock_guard<std::mutex> guard(sink.lock);
    ASSERT_EQ(sink.frames.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sink.frames[i], sent[i]) << i;
        ASSERT_NE(sink.threads[i], std::this_thread::get_id()) << i;
    }
    EXPECT_EQ(activity.framesReceived.load(), 300);
    EXPECT_EQ(log.Count("Serialport Recieve new message."), 300);
    EXPECT_EQ(log.Count("Serialport ReadData.  len="), 300);
    EXPECT_TRUE(log.Contains("Serialport ReadData.  len=2 [01][00]"));
}

// What the log panel shows of each frame received: the frame's arrival, then
// its reading, both with the frame's bytes; nothing else of the reader.
TEST_F(SerialPortTest, EachFrameIsLoggedAsReceivedThenRead)
{
    ASSERT_TRUE(OpenPty());
    log.Clear();
    ASSERT_TRUE(pty.Write({0x00, 0x01, 0xBA, 0x05, 0x81, 1, 2, 3, 4}));
    ASSERT_TRUE(WaitTaken(3));
    const std::vector<wxString> expected = {
        "Serialport Recieve new message. recievedLength=1 msg=[00]",
        "Serialport ReadData.  len=1 [00]",
        "Serialport Recieve new message. recievedLength=2 msg=[01][BA]",
        "Serialport ReadData.  len=2 [01][BA]",
        "Serialport Recieve new message. recievedLength=6 msg=[05][81][01][02]",
        "Serialport ReadData.  len=6 [05][81][01]",
    };
    EXPECT_EQ(log.Lines(LogCategory::SerialPort), expected);
}
