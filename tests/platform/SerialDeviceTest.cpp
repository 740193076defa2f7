/*
 * Exercises SerialDevice against a pseudo-terminal pair. Each fixture test opens the pty's slave
 * side as the device, with a 256000-byte input queue, 8N1 at 460800 baud and the frame reader's
 * short time-outs, while the master side, driven through PtyPair, plays the box at the far end.
 * The tests cover bytes passing unchanged both ways, the input queue's count and size limit, read
 * and write time-outs, and the errors after the master closes. They also cover a close from
 * another thread ending waiting reads, writes and waits, line numbers across reopening, and how
 * COM names resolve to paths. Each error is read from SerialDevice::LastError right after the
 * failing call, on the thread that made it.
 */
#include "platform/SerialDevice.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"
#include "support/ThreadEnd.h"
#include "support/ThreadWatch.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Time-outs in the frame reader's pattern. With these, a read that finds no byte still returns
// true with a count of 0, as ReadTimesOutWithNoBytesAndSucceeds checks, so byte-by-byte loops end
// by their own deadline rather than blocking.
SerialTimeouts FrameReaderTimeouts()
{
    SerialTimeouts t;
    t.readIntervalTimeout = 20;
    t.readTotalTimeoutMultiplier = 20;
    t.readTotalTimeoutConstant = 20;
    t.writeTotalTimeoutMultiplier = 2;
    t.writeTotalTimeoutConstant = 2;
    return t;
}

// Only the rate and DTR/RTS are set. Every other field keeps SerialLineSettings' defaults, which
// LineIsRawEightNoneOneWithoutFlowControl reads back as 8 data bits, no parity, one stop bit and
// no flow control.
SerialLineSettings Line8N1(int baud)
{
    SerialLineSettings s;
    s.baudRate = baud;
    s.dtrControl = SerialDtrControl::Disable;
    s.rtsControl = SerialRtsControl::Disable;
    return s;
}

class SerialDeviceTest : public ::testing::Test {
protected:
    // The steps run in order on the opened device. ASSERT stops the test at the first failure, and
    // ErrorText explains a refused open.
    void SetUp() override
    {
        ASSERT_TRUE(device.Open(line.slavePath)) << SerialDevice::ErrorText(SerialDevice::LastError());
        // The first size is the input queue's: QueueHoldsNoMoreThanItsSize sets it to 1000 and
        // sees the waiting count stop there.
        ASSERT_TRUE(device.SetupQueues(256000, 2400));
        ASSERT_TRUE(device.SetLineSettings(Line8N1(460800)));
        ASSERT_TRUE(device.SetTimeouts(FrameReaderTimeouts()));
    }

    // Waits (5 s at most) until the device reports at least `count` bytes waiting.
    std::size_t WaitForBytes(std::size_t count)
    {
        // The count comes from ClearErrors, polled every 1 ms. The last count is returned even
        // when the deadline passes first, so a caller's EXPECT_EQ shows the shortfall; it may also
        // exceed `count`.
        std::size_t waiting = 0;
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            EXPECT_TRUE(device.ClearErrors(&waiting));
            if (waiting >= count)
                break;
            std::this_thread::sleep_for(1ms);
        }
        return waiting;
    }

    // Runs a call that waits (for a byte, for room) on a thread of its own,
    // closes the device once that thread sleeps in the call, and gives what
    // the call returned with the error it left.
    std::pair<bool, int> CloseWhileWaitingIn(const std::function<bool()>& call)
    {
        // The caller thread sets the promise before it ends, so get() below cannot wait on a
        // thread that left without a value.
        std::promise<std::pair<bool, int>> result;
        std::atomic<int> callerId{0};
        std::thread caller([&] {
            callerId = ThreadWatch::CurrentThreadId();
            const bool ok = call();
            result.set_value({ok, SerialDevice::LastError()});
        });
        // The close comes while the call waits, not before it began.
        EXPECT_TRUE(Toolkit::WaitFor([&] { return ThreadWatch::IsAsleep(callerId); }));
        // Close runs on this thread while the other is still inside the call, which is the case
        // under test.
        EXPECT_TRUE(device.Close());
        auto future = result.get_future();
        // This bounds the wait for the call's result at 5 s and labels it, before join, so a call
        // the close fails to end cannot leave the join waiting for ever.
        ThreadEnd::Within(future, 5s, "the call waiting across the close");
        caller.join();
        return future.get();
    }

    PtyPair line;
    SerialDevice device;
};

// This gives 13 leading control bytes plus all 256 values, 269 bytes in all, with 0x0D and 0x0A
// repeated.
std::vector<unsigned char> EveryByteValue()
{
    // The bytes a cooked terminal would eat or translate come first.
    std::vector<unsigned char> bytes = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0x03, 0xFF, 0x04, 0x1A, 0x7F, 0x1C, 0x0D, 0x0A};
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<unsigned char>(i));
    return bytes;
}

// The master writes every byte value; the device reads them back one at a time, up to a 5 s
// deadline. A short total leaves zeros at the end of `got`, and the comparison fails.
TEST_F(SerialDeviceTest, BytesFromTheBoxArriveUnchanged)
{
    const std::vector<unsigned char> sent = EveryByteValue();
    line.Write(sent);
    std::vector<unsigned char> got(sent.size());
    std::size_t total = 0;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (total < got.size() && std::chrono::steady_clock::now() < deadline) {
        std::size_t n = 0;
        ASSERT_TRUE(device.Read(got.data() + total, 1, n));   // byte by byte, as the frame reader does
        total += n;
    }
    EXPECT_EQ(sent, got);
}

TEST_F(SerialDeviceTest, BytesToTheBoxLeaveUnchanged)
{
    const std::vector<unsigned char> sent = EveryByteValue();
    std::size_t written = 0;
    ASSERT_TRUE(device.Write(sent.data(), sent.size(), written));
    EXPECT_EQ(sent.size(), written);
    // Flush makes sure the bytes have left the device before the master reads exactly that many.
    EXPECT_TRUE(device.Flush());
    EXPECT_EQ(sent, line.Read(sent.size()));
}

TEST_F(SerialDeviceTest, LineIsRawEightNoneOneWithoutFlowControl)
{
    termios tio;
    // These are the slave's termios flags read straight from the pty, not the device's own report,
    // so raw mode is proved at the terminal itself.
    ASSERT_EQ(0, tcgetattr(line.slave, &tio));
    EXPECT_EQ(CS8, tio.c_cflag & CSIZE);
    EXPECT_EQ(0u, tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_EQ(0u, tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP));
    EXPECT_EQ(0u, tio.c_oflag & OPOST);
    EXPECT_EQ(0u, tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));

    SerialLineSettings s;
    ASSERT_TRUE(device.GetLineSettings(s));
    EXPECT_EQ(8, s.byteSize);
    EXPECT_EQ(SerialParity::None, s.parity);
    EXPECT_EQ(1, s.stopBits);
    EXPECT_FALSE(s.outxCtsFlow);
    EXPECT_FALSE(s.outX);
    EXPECT_FALSE(s.inX);
}

TEST_F(SerialDeviceTest, BytesWaitingCountFollowsArrivalsAndReads)
{
    // 99 is preset so that the check shows ClearErrors wrote the count.
    std::size_t waiting = 99;
    ASSERT_TRUE(device.ClearErrors(&waiting));
    EXPECT_EQ(0u, waiting);

    // More than the kernel's own buffer holds, so the queue must take it in bulk.
    std::vector<unsigned char> block(20000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    // The write runs on its own thread: 20000 bytes are more than the line holds, so line.Write
    // can finish only as the device moves bytes into its queue.
    ThreadEnd::Thread sender(10s, "the block's write", [&] { line.Write(block); });
    EXPECT_EQ(block.size(), WaitForBytes(block.size()));
    sender.Join();

    unsigned char first[100];
    std::size_t n = 0;
    ASSERT_TRUE(device.Read(first, sizeof first, n));
    EXPECT_EQ(sizeof first, n);
    ASSERT_TRUE(device.ClearErrors(&waiting));
    // After the 100-byte read, 20000 - 100 = 19900 bytes should still be waiting.
    EXPECT_EQ(block.size() - sizeof first, waiting);
    EXPECT_TRUE(std::equal(first, first + n, block.begin()));
}

TEST_F(SerialDeviceTest, QueueHoldsNoMoreThanItsSize)
{
    // The input queue shrinks to 1000 bytes. Of 3000 sent, the waiting count stops at 1000 while
    // the rest stays in the line, yet the read loop still gets all 3000 in order.
    ASSERT_TRUE(device.SetupQueues(1000, 2400));
    line.Write(std::vector<unsigned char>(3000, 0x5A));
    EXPECT_EQ(1000u, WaitForBytes(1000));
    std::vector<unsigned char> got(3000);
    std::size_t total = 0;
    while (total < got.size()) {
        std::size_t n = 0;
        ASSERT_TRUE(device.Read(got.data() + total, got.size() - total, n));
        // Every read must make progress; a call returning 0 bytes would otherwise loop for ever.
        ASSERT_GT(n, 0u);
        total += n;
    }
    EXPECT_EQ(std::vector<unsigned char>(3000, 0x5A), got);
}

TEST_F(SerialDeviceTest, ReadTimesOutWithNoBytesAndSucceeds)
{
    unsigned char byte = 0;
    // n is preset to 1 to show that a timed-out read resets the count to 0.
    std::size_t n = 1;
    EXPECT_TRUE(device.Read(&byte, 1, n));
    EXPECT_EQ(0u, n);

    SerialTimeouts atOnce;
    // With kNoWait as the gap limit, the read returns at once with what is there, here nothing.
    atOnce.readIntervalTimeout = SerialTimeouts::kNoWait;
    ASSERT_TRUE(device.SetTimeouts(atOnce));
    n = 1;
    EXPECT_TRUE(device.Read(&byte, 1, n));
    EXPECT_EQ(0u, n);
}

TEST_F(SerialDeviceTest, ReadReturnsWhatArrivedWhenTheIntervalEnds)
{
    SerialTimeouts t;
    t.readIntervalTimeout = 20;     // no total limit: only the gap ends the read
    ASSERT_TRUE(device.SetTimeouts(t));
    line.Write({1, 2, 3});
    unsigned char got[10];
    std::size_t n = 0;
    // Ten bytes are asked for but only three arrive; the 20 ms gap after the third ends the read
    // with n = 3.
    ASSERT_TRUE(device.Read(got, sizeof got, n));
    ASSERT_EQ(3u, n);
    EXPECT_EQ(3, got[2]);
}

TEST_F(SerialDeviceTest, WriteAfterTheOtherSideClosedFailsWithAnErrorCode)
{
    // Writing after the master closes must fail with some error that has text; the exact code is
    // not fixed here.
    line.CloseMaster();
    const unsigned char frame[] = {0x01, 0x32};
    std::size_t written = 0;
    EXPECT_FALSE(device.Write(frame, sizeof frame, written));
    EXPECT_NE(0, SerialDevice::LastError());
    EXPECT_FALSE(SerialDevice::ErrorText(SerialDevice::LastError()).empty());
}

TEST_F(SerialDeviceTest, BytesQueuedBeforeTheOtherSideClosedAreStillRead)
{
    // Bytes already counted as waiting before the master closes are still delivered. After they
    // are taken, ClearErrors and Read both report EIO.
    line.Write({0x02, 0xB9, 0x01});
    ASSERT_EQ(3u, WaitForBytes(3));
    line.CloseMaster();
    unsigned char got[3];
    std::size_t n = 0;
    ASSERT_TRUE(device.Read(got, 3, n));
    EXPECT_EQ(3u, n);
    std::size_t waiting = 0;
    EXPECT_FALSE(device.ClearErrors(&waiting));
    EXPECT_EQ(EIO, SerialDevice::LastError());
    EXPECT_FALSE(device.Read(got, 1, n));
    EXPECT_EQ(EIO, SerialDevice::LastError());
}

TEST_F(SerialDeviceTest, WriteThatTheTimeOutCutsShortFails)
{
    // Nobody reads the master: the line fills up and the write cannot finish.
    SerialTimeouts t;
    t.writeTotalTimeoutConstant = 50;
    ASSERT_TRUE(device.SetTimeouts(t));
    // A 1 MiB write that nobody drains: the 50 ms total limit cuts it short with ETIMEDOUT, and
    // fewer bytes than asked are reported written.
    std::vector<unsigned char> big(1 << 20, 0x55);
    std::size_t written = 0;
    EXPECT_FALSE(device.Write(big.data(), big.size(), written));
    EXPECT_EQ(ETIMEDOUT, SerialDevice::LastError());
    EXPECT_LT(written, big.size());
}

TEST_F(SerialDeviceTest, CloseWhileAReaderWaitsEndsTheRead)
{
    // Default SerialTimeouts put no limit on the read, so only the close can end it; the read must
    // fail with EBADF and leave the device closed.
    ASSERT_TRUE(device.SetTimeouts(SerialTimeouts{}));   // wait for ever
    const auto [ok, error] = CloseWhileWaitingIn([&] {
        unsigned char byte;
        std::size_t n = 0;
        return device.Read(&byte, 1, n);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(EBADF, error);
    EXPECT_FALSE(device.IsOpen());
}

// The port dialog closes the port on the GUI thread: a write that waits for
// room (a box that takes nothing, no write time-out) must end at the close,
// not keep the close waiting.
TEST_F(SerialDeviceTest, CloseWhileAWriterWaitsForRoomEndsTheWrite)
{
    ASSERT_TRUE(device.SetTimeouts(SerialTimeouts{}));  // no write limit
    const std::vector<unsigned char> bytes(1 << 20, 0x55);  // far more than the line holds
    std::size_t written = 0;
    const auto [ok, error] = CloseWhileWaitingIn([&] { return device.Write(bytes.data(), bytes.size(), written); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(EBADF, error);
    // The close came while the write waited for room, part of it written.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
}

// Three threads run: the reader takes a byte only when ClearErrors reports one waiting, the writer
// sends 2-byte frames, and the echo thread sends back what the master receives. Calls failing
// after the close are simply not counted.
TEST_F(SerialDeviceTest, CloseWhileReaderAndWriterRunIsClean)
{
    std::atomic<bool> stop{false};
    std::atomic<int> bytesRead{0};
    std::atomic<int> framesWritten{0};
    ThreadEnd::Thread reader(10s, "the reader", [&] {
        while (!stop) {
            std::size_t waiting = 0;
            unsigned char byte;
            std::size_t n = 0;
            if (device.ClearErrors(&waiting) && waiting > 0 && device.Read(&byte, 1, n))
                bytesRead += static_cast<int>(n);
        }
    });
    ThreadEnd::Thread writer(10s, "the writer", [&] {
        const unsigned char frame[] = {0x01, 0x33};
        while (!stop) {
            std::size_t written = 0;
            if (device.Write(frame, sizeof frame, written) && device.Flush())
                ++framesWritten;
        }
    });
    ThreadEnd::Thread echo(10s, "the echo", [&] {
        while (!stop) {
            unsigned char chunk[256];
            ssize_t n = read(line.master, chunk, sizeof chunk);
            if (n > 0)
                line.Write(std::vector<unsigned char>(chunk, chunk + n));
            else
                line.Wait(POLLIN);
        }
    });
    // The close comes while bytes flow both ways.
    EXPECT_TRUE(Toolkit::WaitFor([&] { return framesWritten >= 10 && bytesRead >= 20; }))
        << framesWritten << " frames written, " << bytesRead << " bytes read";
    EXPECT_TRUE(device.Close());
    stop = true;
    // The close comes before stop is set and before the joins, so it lands while all three loops
    // are still running.
    reader.Join();
    writer.Join();
    echo.Join();
    std::size_t n = 0;
    unsigned char byte;
    // Once all threads have ended, the device still refuses reads with EBADF.
    EXPECT_FALSE(device.Read(&byte, 1, n));
    EXPECT_EQ(EBADF, SerialDevice::LastError());
}

TEST_F(SerialDeviceTest, AcceptsTheBoxRates)
{
    // Each rate is set and read back; SCOPED_TRACE names the failing rate.
    for (int baud : {38400, 57600, 115200, 230400, 460800}) {
        SCOPED_TRACE(baud);
        EXPECT_TRUE(device.SetLineSettings(Line8N1(baud)));
        SerialLineSettings s;
        ASSERT_TRUE(device.GetLineSettings(s));
        EXPECT_EQ(baud, s.baudRate);
    }
}

TEST_F(SerialDeviceTest, RefusesARateTermiosCannotSetAndKeepsTheOldOne)
{
    ASSERT_TRUE(device.SetLineSettings(Line8N1(115200)));
    // 12345 is not a rate termios can set: the call fails with EINVAL and the earlier 115200 is
    // kept.
    EXPECT_FALSE(device.SetLineSettings(Line8N1(12345)));
    EXPECT_EQ(EINVAL, SerialDevice::LastError());
    SerialLineSettings s;
    ASSERT_TRUE(device.GetLineSettings(s));
    EXPECT_EQ(115200, s.baudRate);
}

TEST_F(SerialDeviceTest, PurgeDropsUnreadInput)
{
    line.Write({1, 2, 3, 4});
    ASSERT_EQ(4u, WaitForBytes(4));
    // After the purge the waiting count is 0, and the next byte read is the new 5, so bytes 1 to 4
    // were dropped.
    EXPECT_TRUE(device.Purge(true, true));
    std::size_t waiting = 9;
    ASSERT_TRUE(device.ClearErrors(&waiting));
    EXPECT_EQ(0u, waiting);
    line.Write({5});
    unsigned char byte = 0;
    std::size_t n = 0;
    ASSERT_TRUE(device.Read(&byte, 1, n));
    EXPECT_EQ(5, byte);
}

TEST_F(SerialDeviceTest, ClosedDeviceRefusesEveryCall)
{
    ASSERT_TRUE(device.Close());
    // A second close fails with EBADF, and so does each call after it; LastError is checked first
    // and last.
    EXPECT_FALSE(device.Close());
    EXPECT_EQ(EBADF, SerialDevice::LastError());
    std::size_t n = 0;
    unsigned char byte = 0;
    EXPECT_FALSE(device.Write(&byte, 1, n));
    EXPECT_FALSE(device.ClearErrors(&n));
    EXPECT_FALSE(device.Purge(true, true));
    EXPECT_FALSE(device.Flush());
    SerialLineSettings s;
    EXPECT_FALSE(device.GetLineSettings(s));
    EXPECT_EQ(EBADF, SerialDevice::LastError());
}

TEST_F(SerialDeviceTest, ReopensAfterClose)
{
    ASSERT_TRUE(device.Close());
    ASSERT_TRUE(device.Open(line.slavePath));
    line.Write({0x42});
    unsigned char byte = 0;
    std::size_t n = 0;
    // Time-outs are set again after reopening before the read, so a late byte ends the read
    // instead of blocking.
    ASSERT_TRUE(device.SetTimeouts(FrameReaderTimeouts()));
    ASSERT_TRUE(device.Read(&byte, 1, n));
    EXPECT_EQ(1u, n);
    EXPECT_EQ(0x42, byte);
}

// Each opening is a new line: a write that names its line reaches that line
// only, never one opened after it.
TEST_F(SerialDeviceTest, AWriteForALineReachesNoLaterLine)
{
    using Bytes = std::vector<unsigned char>;
    // Each opening gets a line number. The number is kNoLine while closed and grows on reopening.
    // WriteOnLine with an earlier number fails with EBADF and reports 0 bytes written, and only
    // the current number reaches the master.
    const unsigned first = device.GetLine();
    EXPECT_NE(first, SerialDevice::kNoLine);
    const unsigned char meant[] = {0x01, 0x32};
    std::size_t n = 0;
    ASSERT_TRUE(device.WriteOnLine(first, meant, sizeof meant, n));
    EXPECT_EQ(line.Read(2), Bytes({0x01, 0x32}));

    ASSERT_TRUE(device.Close());
    EXPECT_EQ(device.GetLine(), SerialDevice::kNoLine);
    EXPECT_FALSE(device.WriteOnLine(first, meant, sizeof meant, n));
    EXPECT_EQ(EBADF, SerialDevice::LastError());
    ASSERT_TRUE(device.Open(line.slavePath));
    const unsigned second = device.GetLine();
    EXPECT_GT(second, first);
    EXPECT_FALSE(device.WriteOnLine(first, meant, sizeof meant, n));
    EXPECT_EQ(EBADF, SerialDevice::LastError());
    EXPECT_EQ(n, 0u);
    const unsigned char own[] = {0x01, 0x33};
    ASSERT_TRUE(device.WriteOnLine(second, own, sizeof own, n));
    EXPECT_EQ(line.Read(2), Bytes({0x01, 0x33}));
}

TEST_F(SerialDeviceTest, SecondOpenOfTheSameDeviceIsRefused)
{
    SerialDevice other;
    // The fixture's device still holds the slave open, so a second SerialDevice on the same path
    // is refused with EBUSY.
    EXPECT_FALSE(other.Open(line.slavePath));
    EXPECT_EQ(EBUSY, SerialDevice::LastError());
}

TEST_F(SerialDeviceTest, WaitForInputEndsOnBytesTimeOutInterruptCloseAndHangUp)
{
    using Wait = SerialDevice::InputWait;
    // 0 only polls and -1 waits without limit; with no bytes, both 0 and 20 ms end as TimedOut.
    EXPECT_EQ(device.WaitForInput(0), Wait::TimedOut);
    EXPECT_EQ(device.WaitForInput(20), Wait::TimedOut);

    // Bytes on the line; then bytes already in the input queue.
    ASSERT_TRUE(line.Write({0x01, 0x32, 0x01, 0x33}));
    EXPECT_EQ(device.WaitForInput(5000), Wait::Ready);
    unsigned char two[2];
    std::size_t got = 0;
    ASSERT_TRUE(device.Read(two, sizeof two, got));
    // Two of the four bytes are still queued, so even a zero wait reports Ready; once they are
    // read it reports TimedOut.
    EXPECT_EQ(device.WaitForInput(0), Wait::Ready);
    ASSERT_TRUE(device.Read(two, sizeof two, got));
    EXPECT_EQ(device.WaitForInput(0), Wait::TimedOut);

    // An interrupt before the wait is kept for it, and taken by it.
    device.InterruptWait();
    EXPECT_EQ(device.WaitForInput(-1), Wait::Interrupted);
    EXPECT_EQ(device.WaitForInput(0), Wait::TimedOut);
    auto interrupted = std::async(std::launch::async, [&] { return device.WaitForInput(-1); });
    // A 50 ms check shows the async wait is really blocked before the interrupt arrives.
    EXPECT_EQ(interrupted.wait_for(50ms), std::future_status::timeout);
    device.InterruptWait();
    ThreadEnd::Within(interrupted, 5s, "the interrupted wait");
    EXPECT_EQ(interrupted.get(), Wait::Interrupted);

    // Close from another thread ends a wait without limit.
    auto closed = std::async(std::launch::async, [&] { return device.WaitForInput(-1); });
    EXPECT_EQ(closed.wait_for(50ms), std::future_status::timeout);
    // A close from this thread ends the other thread's unlimited wait as Closed. Waiting on the
    // closed device returns Closed at once.
    ASSERT_TRUE(device.Close());
    ThreadEnd::Within(closed, 5s, "the wait ended by the close");
    EXPECT_EQ(closed.get(), Wait::Closed);
    EXPECT_EQ(device.WaitForInput(-1), Wait::Closed);

    // The other side gone: the wait says so instead of waiting.
    ASSERT_TRUE(device.Open(line.slavePath));
    // With the master gone, an unlimited wait reports HungUp instead of blocking.
    line.CloseMaster();
    EXPECT_EQ(device.WaitForInput(-1), Wait::HungUp);
}

// The frame reader's read: bytes already queued come first, then what the
// line holds, without waiting; the hang-up shows once nothing is left.
TEST_F(SerialDeviceTest, ReadWaitingTakesTheQueueFirstThenTheLineWithoutWaiting)
{
    ASSERT_TRUE(line.Write({1, 2, 3}));
    // Bytes 1 to 3 are counted in the input queue, while 4 and 5 are written afterwards and still
    // on the line.
    ASSERT_EQ(3u, WaitForBytes(3));  // now in the input queue
    ASSERT_TRUE(line.Write({4, 5}));
    unsigned char got[16];
    std::size_t n = 0;
    // Queued bytes come out first, two at a time at most; the third call waits for the line before
    // taking 4 and 5.
    ASSERT_TRUE(device.ReadWaiting(got, 2, n));
    EXPECT_EQ(std::vector<unsigned char>(got, got + n), std::vector<unsigned char>({1, 2}));
    ASSERT_TRUE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(std::vector<unsigned char>(got, got + n), std::vector<unsigned char>({3}));
    ASSERT_EQ(device.WaitForInput(5000), SerialDevice::InputWait::Ready);
    ASSERT_TRUE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(std::vector<unsigned char>(got, got + n), std::vector<unsigned char>({4, 5}));
    // Nothing waiting: no bytes, no wait, no error.
    const auto start = std::chrono::steady_clock::now();
    // With nothing waiting, the call succeeds with 0 bytes in well under a second.
    ASSERT_TRUE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(0u, n);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    // Closing the far end drops what the line still holds: queue the byte first.
    ASSERT_TRUE(line.Write({6}));
    // Byte 6 is queued before the close, because closing the master drops what the line holds. It
    // is read once, then EIO follows, and after Close, EBADF.
    ASSERT_EQ(1u, WaitForBytes(1));
    line.CloseMaster();
    ASSERT_TRUE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(std::vector<unsigned char>(got, got + n), std::vector<unsigned char>({6}));
    EXPECT_FALSE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(EIO, SerialDevice::LastError());
    ASSERT_TRUE(device.Close());
    EXPECT_FALSE(device.ReadWaiting(got, sizeof got, n));
    EXPECT_EQ(EBADF, SerialDevice::LastError());
}

TEST(SerialDeviceOpen, FailsForMissingPathsAndNonTerminals)
{
    SerialDevice device;
    EXPECT_FALSE(device.Open("/nonexistent/ttyQ9"));
    EXPECT_EQ(ENOENT, SerialDevice::LastError());
    // By the ResolvePath table, a bare prefix resolves to an empty path, so the open fails with
    // ENOENT. /dev/null opens but is no terminal, which gives ENOTTY.
    EXPECT_FALSE(device.Open("\\\\.\\"));
    EXPECT_EQ(ENOENT, SerialDevice::LastError());
    EXPECT_FALSE(device.Open("/dev/null"));
    EXPECT_EQ(ENOTTY, SerialDevice::LastError());
    EXPECT_FALSE(device.IsOpen());
}

// ResolvePath(name, folder) strips the prefix. A COMn symlink in the folder wins; otherwise COMn,
// in any case and with or without the prefix, maps to /dev/ttyS(n-1), e.g. COM12 to /dev/ttyS11. A
// path after the prefix is kept as given, other names go into the folder, and empty input gives an
// empty path.
TEST(SerialDeviceResolvePath, MapsWin32NamesToPaths)
{
    ScratchFolder folder;
    // The link's target does not matter to ResolvePath: the link itself is the path returned.
    ASSERT_EQ(0, symlink("/dev/null", (folder.path + "/COM3").c_str()));
    const std::string f = folder.path;
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"\\\\.\\COM3", f + "/COM3"},          // symlink beside the settings file
        {"\\\\.\\COM4", "/dev/ttyS3"},         // no symlink: the n-1 serial port
        {"\\\\.\\COM1", "/dev/ttyS0"},
        {"\\\\.\\COM12", "/dev/ttyS11"},
        {"\\\\.\\com2", "/dev/ttyS1"},
        {"COM5", "/dev/ttyS4"},
        {"\\\\.\\/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"\\\\.\\COM0", f + "/COM0"},          // not a COM number
        {"\\\\.\\COMX", f + "/COMX"},
        {"\\\\.\\myport", f + "/myport"},
        {"\\\\.\\", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, SerialDevice::ResolvePath(c.name, f)) << c.name;
}

// DescribePath takes no folder: names resolve in the current directory, hence the chdir. A symlink
// adds " -> " and the link's own text, dangling or not.
TEST(SerialDeviceResolvePath, DescribesTheAbsolutePathAndWhereALinkLeads)
{
    ScratchFolder folder;
    ASSERT_EQ(0, symlink("/dev/null", (folder.path + "/COM3").c_str()));
    ASSERT_EQ(0, symlink("gone", (folder.path + "/COM4").c_str()));
    char previous[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(folder.path.c_str()));
    char here[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    const std::string h = here;
    struct Case {
        const char* name;
        std::string description;
    } cases[] = {
        {"\\\\.\\COM3", h + "/COM3 -> /dev/null"},
        {"\\\\.\\COM4", h + "/COM4 -> gone"},            // the link's own text, dangling or not
        {"\\\\.\\/dev/null", "/dev/null"},
        {"\\\\.\\myport", h + "/myport"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.description, SerialDevice::DescribePath(c.name)) << c.name;
    // The previous working directory is restored so later tests see the folder they started in.
    ASSERT_EQ(0, chdir(previous));
}

TEST(SerialDeviceResolvePath, OpensThroughACOMSymlinkInTheCurrentFolder)
{
    PtyPair line;
    ScratchFolder folder;
    ASSERT_EQ(0, symlink(line.slavePath.c_str(), (folder.path + "/COM7").c_str()));
    char previous[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(folder.path.c_str()));
    SerialDevice device;
    // Open resolves COM7 through the symlink in the current folder, and GetPath keeps the relative
    // "./COM7".
    bool opened = device.Open("\\\\.\\COM7");
    // The directory is restored before the ASSERT, so a failed open cannot leave the test process
    // in the scratch folder.
    ASSERT_EQ(0, chdir(previous));
    ASSERT_TRUE(opened) << SerialDevice::ErrorText(SerialDevice::LastError());
    EXPECT_EQ("./COM7", device.GetPath());
    const unsigned char frame[] = {0x01, 0x32};
    std::size_t written = 0;
    ASSERT_TRUE(device.Write(frame, sizeof frame, written));
    EXPECT_EQ(std::vector<unsigned char>({0x01, 0x32}), line.Read(2));
}

} // namespace
