#include "device/SerialPort.h"

#include "device/FrameSink.h"
#include "platform/ClosingFlag.h"
#include "store/PortActivityListener.h"
#include "support/LogCapture.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::vector<int> ReadFrame(SerialPort& port, unsigned capacity = 256)
{
    std::uint8_t buffer[256] = {};
    unsigned count = 0;
    if (!port.ReadData(buffer, capacity, count))
        return {};
    return std::vector<int>(buffer, buffer + count);
}

int QueuedFrames(SerialPort& port) { return port.CountReceived(); }

class ActivityCounter : public PortActivityListener {
public:
    void OnFrameSent() override { framesSent++; }
    void OnFrameReceived() override { framesReceived++; }
    std::atomic<int> framesSent{0};
    std::atomic<int> framesReceived{0};
};

class RecordingSink : public FrameSink {
public:
    void TakeFrame(const std::uint8_t* frame, unsigned count) override
    {
        std::lock_guard<std::mutex> guard(lock);
        frames.emplace_back(frame, frame + count);
        threads.push_back(std::this_thread::get_id());
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }

    std::mutex lock;
    std::vector<std::vector<int>> frames;
    std::vector<std::thread::id> threads;
};

class SerialPortTest : public ::testing::Test {
protected:
    bool OpenPty(int baud = 460800) { return port.Open(pty.Win32Name(), baud); }
    bool WaitQueued(int frames, int timeoutMs = 3000)
    {
        return Toolkit::WaitFor([&] { return QueuedFrames(port) >= frames; }, timeoutMs);
    }

    ToolkitScope toolkit;
    LogCapture log;
    ClosingFlag closing;
    PtyPair pty;
    SerialPort port{closing};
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

TEST_F(SerialPortTest, FailedOpenKeepsBaudRateAndDropsQueuedFrames)
{
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(pty.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_TRUE(port.GetOpenFailure().empty());
    EXPECT_FALSE(port.Open("\\\\.\\/nonexistent/tty", 38400));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetBaudRate(), 38400);
    EXPECT_TRUE(port.IsReceivedEmpty());
    EXPECT_EQ(port.GetOpenFailure(), "/nonexistent/tty: No such file or directory");
    EXPECT_TRUE(log.Contains("Serialport Open failed. [\\\\.\\/nonexistent/tty] /nonexistent/tty: No such file "
                             "or directory (error code = 2)"));
    EXPECT_FALSE(port.Open("", 9600));  // the bare prefix opens nothing
    EXPECT_EQ(port.GetOpenFailure(), "(no device name): No such file or directory");
    ASSERT_TRUE(OpenPty());
    EXPECT_TRUE(port.GetOpenFailure().empty());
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
    ASSERT_TRUE(WaitQueued(53));
    EXPECT_EQ(ReadFrame(port), std::vector<int>({0x00}));
    EXPECT_EQ(ReadFrame(port), std::vector<int>({0x01, 0x32}));
    const std::vector<int> big = ReadFrame(port);
    ASSERT_EQ(big.size(), 256u);
    EXPECT_EQ(big[255], 0xA5);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ReadFrame(port), std::vector<int>({0x02, 0xB9, i}));
    EXPECT_TRUE(ReadFrame(port).empty());
    EXPECT_TRUE(log.Contains("Serialport ReadData.  len=0 "));
}

TEST_F(SerialPortTest, ReadDataCopiesAtMostItsCapacity)
{
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(pty.Write({0x04, 0xB2, 1, 2, 3}));
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(ReadFrame(port, 3), std::vector<int>({0x04, 0xB2, 1}));
    EXPECT_TRUE(port.IsReceivedEmpty());
}

TEST_F(SerialPortTest, PartialFrameIsDroppedAfterSilence)
{
    ASSERT_TRUE(OpenPty());
    ASSERT_TRUE(pty.Write({0x05, 0xB9, 0x01}));  // two bytes short
    // The silence alone drops it: the next frame comes only after that.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("partial frame dropped"); }, 3000));
    ASSERT_TRUE(pty.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(ReadFrame(port), std::vector<int>({0x01, 0xBA}));
    EXPECT_EQ(log.Count("partial frame dropped"), 1);
}

TEST_F(SerialPortTest, ExhaustedPoolLeavesBytesWaitingAndLosesNothing)
{
    ASSERT_TRUE(OpenPty());
    std::vector<unsigned char> stream;
    for (int i = 0; i < 1100; ++i) {
        stream.push_back(0x02);
        stream.push_back(0xB9);
        stream.push_back(static_cast<unsigned char>(i & 0xFF));
    }
    ASSERT_TRUE(pty.Write(stream));
    ASSERT_TRUE(WaitQueued(SerialPort::kPoolSize));
    // The reader has met the empty pool and paused with frames still waiting.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return log.Contains("all receive buffers queued; reading paused."); }));
    EXPECT_EQ(QueuedFrames(port), SerialPort::kPoolSize);
    for (int i = 0; i < 1100; ++i) {
        ASSERT_TRUE(Toolkit::WaitFor([&] { return !port.IsReceivedEmpty(); })) << i;
        ASSERT_EQ(ReadFrame(port), std::vector<int>({0x02, 0xB9, i & 0xFF})) << i;
    }
}

TEST_F(SerialPortTest, WritesFramesAndSignalsActivity)
{
    ActivityCounter owner;
    port.SetActivityListener(&owner);
    ASSERT_TRUE(OpenPty());
    const std::uint8_t frame[] = {0x01, 0x32};
    EXPECT_TRUE(port.WriteData(frame, 2));
    EXPECT_EQ(pty.Read(2), std::vector<unsigned char>({0x01, 0x32}));
    EXPECT_EQ(owner.framesSent.load(), 1);
    EXPECT_TRUE(log.Contains("SerialPort::WriteData() Serialport WriteData.  len=2 [01][32]"));
    ASSERT_TRUE(pty.Write({0x01, 0xBA}));
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(owner.framesReceived.load(), 1);
    port.SetActivityListener(nullptr);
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
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_TRUE(port.IsOpen());
    // Closing by the user is no loss.
    port.Close();
    EXPECT_EQ(port.GetLineLossCount(), 1u);
    EXPECT_TRUE(port.GetLineLoss().empty());
}

// The sending thread closes the port after a failed write while the port
// dialog opens it anew: the close must not take the newly opened line with it.
TEST_F(SerialPortTest, CloseAfterAFailedWriteLeavesANewlyOpenedPortOpen)
{
    PtyPair second;
    ASSERT_TRUE(OpenPty());
    pty.CloseMaster();
    std::thread sender([this] {
        const std::uint8_t frame[] = {0x01, 0x32};
        port.WriteData(frame, 2);
    });
    // Reopen as soon as the failed write has begun closing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (port.IsOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const bool reopened = port.Open(second.Win32Name(), 460800);
    sender.join();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(port.IsOpen());
    const std::uint8_t frame[] = {0x01, 0x33};
    EXPECT_TRUE(port.WriteData(frame, 2));
    EXPECT_EQ(second.Read(2, 1000), std::vector<unsigned char>({0x01, 0x33}));
}

TEST_F(SerialPortTest, TheReaderWaitsWithoutPollingAndEndsOnClosing)
{
    // Open or closed, the reader waits (on the port's opening, on the line)
    // and the closing flag ends the wait.
    for (const bool open : {false, true}) {
        ClosingFlag programClosing;
        SerialPort reader(programClosing);
        if (open) {
            ASSERT_TRUE(reader.Open(pty.Win32Name(), 460800));
            // Frames still arrive while it waits on the line.
            ASSERT_TRUE(pty.Write({0x01, 0xBA}));
            ASSERT_TRUE(Toolkit::WaitFor([&] { return reader.CountReceived() == 1; }));
        }
        ASSERT_TRUE(reader.IsAlive());
        programClosing.Set(true);
        EXPECT_TRUE(Toolkit::WaitFor([&] { return !reader.IsAlive(); })) << (open ? "open" : "closed");
    }
}

// With a frame sink, every frame goes to it on the reader thread, whole and
// in order, also where frames straddle two reads; nothing is queued, and
// each is logged as the queue's consumer would have read it.
TEST_F(SerialPortTest, AFrameSinkTakesEveryFrameInOrderOnTheReaderThread)
{
    RecordingSink sink;  // outlives the reader below
    ActivityCounter owner;
    SerialPort reader(closing);
    reader.SetFrameSink(&sink);
    reader.SetActivityListener(&owner);
    ASSERT_TRUE(reader.Open(pty.Win32Name(), 460800));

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
    ASSERT_TRUE(Toolkit::WaitFor([&] { return sink.Count() >= sent.size(); }, 5000));
    reader.SetActivityListener(nullptr);
    std::lock_guard<std::mutex> guard(sink.lock);
    ASSERT_EQ(sink.frames.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sink.frames[i], sent[i]) << i;
        ASSERT_NE(sink.threads[i], std::this_thread::get_id()) << i;
    }
    EXPECT_TRUE(reader.IsReceivedEmpty());
    EXPECT_EQ(owner.framesReceived.load(), 300);
    EXPECT_EQ(log.Count("Serialport Recieve new message."), 300);
    EXPECT_EQ(log.Count("Serialport ReadData.  len="), 300);
    EXPECT_TRUE(log.Contains("Serialport ReadData.  len=2 [01][00]"));
}

