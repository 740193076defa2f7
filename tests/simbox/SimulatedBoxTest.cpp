/*
 * Tests a simulated serial box over a pseudo-terminal, with PcSide acting as the program's end
 * through non-blocking descriptor calls. Every frame begins with a byte counting the bytes after
 * it, so PcSide buffers what it reads and cuts frames by that byte. The box records each frame it
 * receives and answers commands, streams sample blocks, paces output at a baud rate and injects
 * faults on a chosen data frame. Many tests wait for the box to record a command or go idle before
 * reading, then use a GET_SETTINGS probe to collect everything the box sent before its answer.
 */
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const Bytes kNullMessage(12, 0x00);
const Bytes kResetAll = {0x0C, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x31};
const Bytes kGetConfiguration = {0x01, 0x32};
const Bytes kGetSettings = {0x01, 0x33};
const Bytes kStop = {0x01, 0x3A};

// Builds a START_SAMPLING frame: length byte 0x0A for the ten bytes after it, a 16-bit delay and a
// 24-bit count, high byte first; count 250 gives 0x00, 0x00, 0xFA.
Bytes StartSampling(int count, std::uint8_t periodCode = 0x54, std::uint8_t triggerBits = 0xC1,
    std::uint8_t level = 0x80, std::uint8_t delayUnit = 2, int delay = 0)
{
    return {0x0A, 0x39, periodCode, triggerBits, level, delayUnit,
        static_cast<std::uint8_t>(delay >> 8), static_cast<std::uint8_t>(delay),
        static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
}

Bytes DataBlock(int channel, int start, int count)
{
    // The length byte counts the code, channel and three start bytes plus the samples, so
    // DataBlock(1, 0, 100) starts with 105 and is 106 bytes long.
    Bytes frame = {static_cast<std::uint8_t>(count + 5), 0xB9, static_cast<std::uint8_t>(channel),
        static_cast<std::uint8_t>(start >> 16), static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start)};
    for (int i = 0; i < count; ++i)
        frame.push_back(SimulatedBox::DefaultSample(channel, static_cast<std::uint32_t>(start + i)));
    return frame;
}

// The program's end of the line, with plain descriptor calls.
class PcSide {
public:
    explicit PcSide(const std::string& path)
    {
        // Non-blocking, so Fill can tell an empty line (EAGAIN) from a hang-up and wait with poll
        // instead of blocking in read.
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            termios tio;
            tcgetattr(fd, &tio);
            // Raw mode keeps the terminal layer from changing or holding back bytes such as 0x0A
            // or 0x00.
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    ~PcSide()
    {
        if (fd >= 0)
            close(fd);
    }
    bool Send(const Bytes& bytes)
    {
        return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until `count` bytes are buffered or the time-out passes; false on
    // a hang-up.
    bool Fill(std::size_t count, std::chrono::milliseconds timeout)
    {
        auto deadline = Clock::now() + timeout;
        while (buffer.size() < count) {
            std::uint8_t chunk[4096];
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n > 0) {
                buffer.insert(buffer.end(), chunk, chunk + n);
                continue;
            }
            // A read of zero or an error other than EAGAIN is taken as a hang-up, as after the box
            // vanishes.
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p = {fd, POLLIN, 0};
            // Waits no longer than the time left; a poll result or error is not checked, since the
            // next read decides.
            poll(&p, 1, static_cast<int>(left));
        }
        return true;
    }
    std::optional<Bytes> ReadFrame(std::chrono::milliseconds timeout = 2s)
    {
        // Two fills, each with the full time-out: one for the length byte, then one for the whole
        // frame; bytes after the frame stay buffered for the next call.
        if (!Fill(1, timeout) || !Fill(std::size_t{buffer[0]} + 1, timeout))
            return std::nullopt;
        Bytes frame(buffer.begin(), buffer.begin() + buffer[0] + 1);
        buffer.erase(buffer.begin(), buffer.begin() + frame.size());
        return frame;
    }
    // Reads frames until one with this code (data frames before it returned too).
    std::vector<Bytes> ReadFramesUntil(int code, std::chrono::milliseconds timeout = 5s)
    {
        std::vector<Bytes> seen;
        // Stops at the first frame with the code, which is kept as the last element, or on a
        // time-out, after which the last frame may lack the code.
        while (auto frame = ReadFrame(timeout)) {
            seen.push_back(*frame);
            if (frame->size() > 1 && (*frame)[1] == code)
                break;
        }
        return seen;
    }
    // Every frame the box sends before it answers a GET_SETTINGS sent now,
    // once no run is under way (an answer goes ahead of a run's next block):
    // what the box sent before is in front of the answer, so no quiet time
    // has to pass to know that nothing more comes.
    std::vector<Bytes> ReadFramesBeforeAnswer()
    {
        std::vector<Bytes> seen;
        if (!Send(kGetSettings)) {
            ADD_FAILURE() << "the probe could not be sent";
            return seen;
        }
        // The answer can only be the last element, so it is checked there and dropped, leaving
        // only what came before it.
        seen = ReadFramesUntil(0xB3);
        if (seen.empty() || seen.back().size() < 2 || seen.back()[1] != 0xB3) {
            ADD_FAILURE() << "no answer to the probe";
            return seen;
        }
        seen.pop_back();
        return seen;
    }

    // Stays -1 when open fails; Send and Fill then fail on the bad descriptor.
    int fd = -1;
    // Bytes read but not yet taken as a frame; tests may read or trim it directly.
    Bytes buffer;
};

class SimulatedBoxTest : public ::testing::Test {
protected:
    SimulatedBox box;
    // Declared after box so the slave path exists when it is opened, and closed before the box
    // goes away.
    PcSide pc{box.SlavePath()};
};

TEST_F(SimulatedBoxTest, AnswersConfigurationWithTheConfiguredValues)
{
    SimulatedBox::Configuration conf;
    conf.channels = 2;
    conf.adcs = 4;
    conf.arefMillivolts = 3300;
    conf.slowestPeriodCode = 30;
    conf.fastestPeriodCode = 0x54;
    conf.bufferSize = 0x1234;
    box.SetConfiguration(conf);
    ASSERT_TRUE(pc.Send(kGetConfiguration));
    // Multi-byte values go high byte first: 3300 is 0x0CE4 and buffer size 0x1234 gives 0x12,
    // 0x34.
    EXPECT_EQ(Bytes({0x09, 0xB2, 0x02, 0x04, 0x0C, 0xE4, 0x1E, 0x54, 0x12, 0x34}), pc.ReadFrame());
}

TEST_F(SimulatedBoxTest, AnswersSettingsAndReportsNoneWhenAsked)
{
    SimulatedBox::Settings s;
    s.range1 = 3, s.position1 = 100, s.switch1 = 0x03;
    s.range2 = 7, s.position2 = 200, s.switch2 = 0x00;
    s.triggerLevel = 77;
    box.SetSettings(s);
    ASSERT_TRUE(pc.Send(kGetSettings));
    EXPECT_EQ(Bytes({0x08, 0xB3, 3, 100, 0x03, 7, 200, 0x00, 77}), pc.ReadFrame());
    s.reportNone = true;
    box.SetSettings(s);
    ASSERT_TRUE(pc.Send(kGetSettings));
    // With reportNone only the first range byte turns to 0xFF; the other settings bytes are
    // unchanged.
    EXPECT_EQ(Bytes({0x08, 0xB3, 0xFF, 100, 0x03, 7, 200, 0x00, 77}), pc.ReadFrame());
}

TEST_F(SimulatedBoxTest, RangeSwitchShowsInLaterSettingsReplies)
{
    // On the wire: range, position, switch for channel 1, then channel 2.
    ASSERT_TRUE(pc.Send({0x07, 0x34, 0x02, 0x40, 0x03, 0x09, 0xC0, 0x02}));
    // Waiting for the box to record the frame makes sure the switch is applied before the probe is
    // sent; the trailing 128 is a trigger level the command leaves unchanged.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kRangeSwitch, 2s));
    ASSERT_TRUE(pc.Send(kGetSettings));
    EXPECT_EQ(Bytes({0x08, 0xB3, 0x02, 0x40, 0x03, 0x09, 0xC0, 0x02, 128}), pc.ReadFrame());
    SimulatedBox::Settings s = box.GetSettings();
    EXPECT_EQ(0x02, s.range1);
    EXPECT_EQ(0x40, s.position1);
    EXPECT_EQ(0x03, s.switch1);
    EXPECT_EQ(0x09, s.range2);
    EXPECT_EQ(0xC0, s.position2);
    EXPECT_EQ(0x02, s.switch2);
}

TEST_F(SimulatedBoxTest, ShortCommandsAreRecordedAndIgnored)
{
    ASSERT_TRUE(pc.Send({0x02, 0x34, 0x09}));          // RANGE_SWITCH without its parameters
    ASSERT_TRUE(pc.Send({0x03, 0x39, 0x54, 0xC1}));    // START_SAMPLING without its parameters
    // Frames are handled in order, so once START is recorded the short RANGE_SWITCH has been too;
    // range1 still holds 5 and no run began.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 2s));
    EXPECT_EQ(5, box.GetSettings().range1);
    EXPECT_EQ(0, box.RunsStarted());
    EXPECT_TRUE(pc.ReadFramesBeforeAnswer().empty());
}

TEST_F(SimulatedBoxTest, StreamsChannelOneThenTwoForEachStartIndex)
{
    box.SetBlockSize(100);
    ASSERT_TRUE(pc.Send(StartSampling(250, 0x54, 0xC1, 0x90, 3, 0x1234)));
    std::vector<Bytes> expected = {DataBlock(1, 0, 100), DataBlock(2, 0, 100), DataBlock(1, 100, 100),
        DataBlock(2, 100, 100), DataBlock(1, 200, 50), DataBlock(2, 200, 50)};
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 2s));
    // The box must be idle before the probe, since an answer goes ahead of a run's next block and
    // would cut the list short.
    ASSERT_TRUE(box.WaitUntilIdle(2s));
    EXPECT_EQ(expected, pc.ReadFramesBeforeAnswer());
    SimulatedBox::StartRequest start = box.LastStart();
    EXPECT_EQ(0x54, start.periodCode);
    EXPECT_EQ(0xC1, start.triggerBits);
    EXPECT_EQ(0x90, start.triggerLevel);
    EXPECT_EQ(3, start.delayUnit);
    EXPECT_EQ(0x1234, start.delay);
    EXPECT_EQ(250, start.count);
    // The start command's trigger level is also taken into the settings.
    EXPECT_EQ(0x90, box.GetSettings().triggerLevel);
    EXPECT_TRUE(box.WaitUntilIdle(2s));
    EXPECT_EQ(6, box.DataFramesSent());
}

TEST_F(SimulatedBoxTest, DefaultWaveformTellsIndicesPagesAndChannelsApart)
{
    // Covers the first indices, the 255/256 boundary and an index above 16 bits; i + 256 checks
    // that pages of 256 do not repeat.
    for (std::uint32_t i : {0u, 1u, 255u, 256u, 70000u}) {
        EXPECT_NE(SimulatedBox::DefaultSample(1, i), SimulatedBox::DefaultSample(1, i + 1)) << i;
        EXPECT_NE(SimulatedBox::DefaultSample(1, i), SimulatedBox::DefaultSample(1, i + 256)) << i;
        EXPECT_NE(SimulatedBox::DefaultSample(1, i), SimulatedBox::DefaultSample(2, i)) << i;
    }
}

TEST_F(SimulatedBoxTest, UsesTheGivenWaveform)
{
    box.SetBlockSize(4);
    box.SetWaveform([](int channel, std::uint32_t index) { return static_cast<std::uint8_t>(channel * 16 + index); });
    ASSERT_TRUE(pc.Send(StartSampling(4)));
    // With channel * 16 + index, channel 1 gives 16 to 19 and channel 2 gives 32 to 35; length
    // byte 9 is four samples plus five.
    EXPECT_EQ(Bytes({9, 0xB9, 1, 0, 0, 0, 16, 17, 18, 19}), pc.ReadFrame());
    EXPECT_EQ(Bytes({9, 0xB9, 2, 0, 0, 0, 32, 33, 34, 35}), pc.ReadFrame());
}

TEST_F(SimulatedBoxTest, LongUnthrottledRunArrivesWhole)
{
    const int count = 100000;
    box.SetBlockSize(250);
    ASSERT_TRUE(pc.Send(StartSampling(count)));
    // Indexed by channel number, 1 or 2; element 0 stays unused.
    int next[3] = {0, 0, 0};
    int frames = 0;
    // Ends when channel 2 is complete, which is after channel 1's last block as channel 1 is sent
    // first for each start index.
    while (next[2] < count) {
        auto frame = pc.ReadFrame();
        ASSERT_TRUE(frame);
        const Bytes& f = *frame;
        ASSERT_EQ(0xB9, f[1]);
        const int channel = f[2];
        const int start = f[3] << 16 | f[4] << 8 | f[5];
        ASSERT_EQ(next[channel], start);
        for (std::size_t i = 6; i < f.size(); ++i)
            ASSERT_EQ(SimulatedBox::DefaultSample(channel, static_cast<std::uint32_t>(start + i - 6)), f[i]);
        next[channel] = start + static_cast<int>(f.size()) - 6;
        ++frames;
    }
    EXPECT_EQ(count, next[1]);
    // 100000 samples in blocks of 250 round up to 400 blocks per channel, 800 frames.
    EXPECT_EQ(2 * ((count + 249) / 250), frames);
}

TEST_F(SimulatedBoxTest, StopEndsTheRunAndIsAcknowledgedLast)
{
    box.SetBlockSize(10);
    // Small blocks at 38400 baud keep the million-sample run going long enough for STOP to arrive
    // mid-run.
    box.SetBaudRate(38400);
    ASSERT_TRUE(pc.Send(StartSampling(1000000)));
    ASSERT_TRUE(pc.ReadFrame());
    ASSERT_TRUE(pc.Send(kStop));
    // Data frames already under way may come first; the acknowledgement must come after them.
    std::vector<Bytes> before = pc.ReadFramesUntil(0xBA);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Bytes({0x01, 0xBA}), before.back());
    EXPECT_FALSE(box.IsStreaming());
    EXPECT_TRUE(pc.ReadFramesBeforeAnswer().empty());
    EXPECT_FALSE(box.IsStreaming());
}

TEST_F(SimulatedBoxTest, ResetEndsTheRunWithoutReply)
{
    box.SetBlockSize(10);
    box.SetBaudRate(38400);
    ASSERT_TRUE(pc.Send(StartSampling(1000000)));
    ASSERT_TRUE(pc.ReadFrame());
    ASSERT_TRUE(pc.Send(kResetAll));
    // Reset has no reply, so the test waits for the box to record it, then checks that only data
    // frames came before the probe's answer.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kResetAll, 2s));
    EXPECT_TRUE(box.WaitUntilIdle(2s));
    for (const Bytes& f : pc.ReadFramesBeforeAnswer())
        EXPECT_EQ(0xB9, f[1]);
}

TEST_F(SimulatedBoxTest, NewStartReplacesTheRunUnderWay)
{
    box.SetBlockSize(10);
    box.SetBaudRate(38400);
    ASSERT_TRUE(pc.Send(StartSampling(1000000)));
    ASSERT_TRUE(pc.ReadFrame());
    ASSERT_TRUE(pc.Send(StartSampling(20)));
    // The count of 2 waits for the second START, as the first is still in the record.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 2s, 2));
    ASSERT_TRUE(box.WaitUntilIdle(2s));
    std::vector<Bytes> rest = pc.ReadFramesBeforeAnswer();
    ASSERT_GE(rest.size(), 4u);
    // Blocks of the first run may come before; the last four frames must be the 20-sample run, two
    // blocks per channel.
    std::vector<Bytes> tail(rest.end() - 4, rest.end());
    EXPECT_EQ(std::vector<Bytes>({DataBlock(1, 0, 10), DataBlock(2, 0, 10), DataBlock(1, 10, 10), DataBlock(2, 10, 10)}), tail);
    EXPECT_EQ(2, box.RunsStarted());
}

TEST_F(SimulatedBoxTest, RecordsEveryFrameAndByteInOrder)
{
    ASSERT_TRUE(pc.Send(kNullMessage));
    ASSERT_TRUE(pc.Send(kResetAll));
    ASSERT_TRUE(pc.Send(kGetConfiguration));
    auto conf = box.WaitForFrame(SimulatedBox::kGetConfiguration, 2s);
    ASSERT_TRUE(conf);
    Bytes stream = kNullMessage;
    stream.insert(stream.end(), kResetAll.begin(), kResetAll.end());
    stream.insert(stream.end(), kGetConfiguration.begin(), kGetConfiguration.end());
    EXPECT_EQ(stream, box.ReceivedBytes());

    std::vector<SimulatedBox::Frame> frames = box.Frames();
    ASSERT_EQ(14u, frames.size());
    for (int i = 0; i < 12; ++i) {
        // Each of the twelve null bytes is recorded as its own one-byte frame, giving 14 frames
        // with the two commands.
        EXPECT_EQ(SimulatedBox::kNullByte, frames[i].Code());
        EXPECT_EQ(Bytes({0x00}), frames[i].bytes);
    }
    EXPECT_EQ(kResetAll, frames[12].bytes);
    EXPECT_EQ(kGetConfiguration, frames[13].bytes);
    EXPECT_LE(frames[0].time, frames[13].time);
    EXPECT_EQ(12, box.CountFrames(SimulatedBox::kNullByte));
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kNullByte, 0ms, 12));
    // GET_CONFIGURATION, sent after every null byte, is in: no 13th can come.
    EXPECT_FALSE(box.WaitForFrame(SimulatedBox::kNullByte, 0ms, 13));

    box.ClearRecord();
    EXPECT_TRUE(box.Frames().empty());
    EXPECT_TRUE(box.ReceivedBytes().empty());
}

TEST_F(SimulatedBoxTest, NullMessageResynchronisesAfterACutFrame)
{
    struct Case {
        const char* name;
        bool timesOut;
    } cases[] = {{"zeros complete the cut frame", false}, {"the cut frame times out", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.ClearRecord();
        const int dropped = box.PartialFramesDropped();
        // The length byte 0x0A asks for ten more bytes but only two follow.
        const Bytes cut = {0x0A, 0x39, 0x54};     // a START cut after two bytes
        if (c.timesOut) {
            ASSERT_TRUE(pc.Send(cut));
            ASSERT_TRUE(Toolkit::WaitFor([&] { return box.ReceivedBytes().size() == cut.size(); }));
            // The box has the cut frame; nothing follows until it is older than
            // the box's 100 ms. A wait for the clock, not for the box.
            std::this_thread::sleep_for(150ms);
            ASSERT_TRUE(pc.Send(kNullMessage));
        } else {
            // One write: the zeros reach the box with the cut frame.
            Bytes cutThenZeros = cut;
            // 0x39, 0x54 and eight of the zeros make the ten bytes the cut frame asked for; the
            // last four zeros remain null bytes, and no partial frame is dropped.
            cutThenZeros.insert(cutThenZeros.end(), kNullMessage.begin(), kNullMessage.end());
            ASSERT_TRUE(pc.Send(cutThenZeros));
        }
        ASSERT_TRUE(pc.Send(kResetAll));
        ASSERT_TRUE(pc.Send(kGetConfiguration));
        std::vector<Bytes> replies = pc.ReadFramesUntil(0xB2, 2s);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(0xB2, replies.back()[1]);
        // One RESET_ALL shows the frame after the zeros was read from its own length byte.
        EXPECT_EQ(1, box.CountFrames(SimulatedBox::kResetAll));
        EXPECT_FALSE(box.IsStreaming());
        EXPECT_EQ(box.PartialFramesDropped(), dropped + (c.timesOut ? 1 : 0));
    }
}

TEST_F(SimulatedBoxTest, SilentBoxRecordsButAnswersNothing)
{
    box.SetSilent(true);
    ASSERT_TRUE(pc.Send(kGetConfiguration));
    ASSERT_TRUE(pc.Send(StartSampling(100)));
    // Waiting for START, sent last, makes sure both commands were handled while silent.
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 2s));
    EXPECT_EQ(1, box.CountFrames(SimulatedBox::kGetConfiguration));
    EXPECT_FALSE(box.IsStreaming());

    box.SetSilent(false);
    box.IgnoreCommand(SimulatedBox::kGetConfiguration);
    ASSERT_TRUE(pc.Send(kGetConfiguration));
    // The first frame the box sends is this answer: nothing answered the
    // silent commands nor the ignored one.
    EXPECT_TRUE(pc.ReadFramesBeforeAnswer().empty());
}

TEST_F(SimulatedBoxTest, SendsRawBytesAsTheyAre)
{
    Bytes raw = {0x02, 0xC7, 0x00, 0x01};
    box.SendRaw(raw);
    // Fill rather than ReadFrame, so the bytes are compared as sent without being cut into frames.
    ASSERT_TRUE(pc.Fill(raw.size(), 2s));
    EXPECT_EQ(raw, pc.buffer);
}

struct FaultCase {
    const char* name;
    SimulatedBox::Fault fault;
    std::vector<Bytes> expected;
};

Bytes Modified(Bytes frame, std::size_t at, std::uint8_t value)
{
    frame[at] = value;
    return frame;
}

Bytes Inverted(Bytes frame)
{
    // Flips every sample byte and leaves the six header bytes alone.
    for (std::size_t i = 6; i < frame.size(); ++i)
        frame[i] ^= 0xFF;
    return frame;
}

TEST_F(SimulatedBoxTest, SpoilsTheChosenDataFrame)
{
    using F = SimulatedBox::Fault;
    const Bytes a1 = DataBlock(1, 0, 10), a2 = DataBlock(2, 0, 10), b1 = DataBlock(1, 10, 10),
                b2 = DataBlock(2, 10, 10), c1 = DataBlock(1, 20, 10), c2 = DataBlock(2, 20, 10);
    // The fault is set on data frame 2 counted from zero, so b1, the third frame, is the one
    // spoiled.
    const FaultCase cases[] = {
        {"drop", F::Drop, {a1, a2, b2, c1, c2}},
        {"corrupt", F::CorruptSamples, {a1, a2, Inverted(b1), b2, c1, c2}},
        {"bad channel", F::BadChannel, {a1, a2, Modified(b1, 2, 3), b2, c1, c2}},
        {"out of sequence", F::OutOfSequence, {a1, a2, Modified(b1, 5, 20), b2, c1, c2}},
        {"short", F::Short, {a1, a2, Bytes({0x04, 0xB9, 0x01, 0x00, 0x00}), b2, c1, c2}},
        {"cut", F::Cut, {a1, a2, DataBlock(1, 10, 5), b2, c1, c2}},
        {"stall", F::Stall, {a1, a2}},
    };
    box.SetBlockSize(10);
    int runs = 0;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults from the last case are cleared so only this case's fault is set on frame 2.
        box.ClearFaults();
        box.SetFault(2, c.fault);
        ASSERT_TRUE(pc.Send(StartSampling(30)));
        // The record is not cleared between cases, so the wait is for the n-th START.
        ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kStartSampling, 2s, ++runs));
        ASSERT_TRUE(box.WaitUntilIdle(2s));
        EXPECT_EQ(c.expected, pc.ReadFramesBeforeAnswer());
    }
}

TEST_F(SimulatedBoxTest, PartialFrameIsFollowedBySilence)
{
    box.SetBlockSize(10);
    box.SetFault(2, SimulatedBox::Fault::Partial);
    const auto started = Clock::now();
    ASSERT_TRUE(pc.Send(StartSampling(30)));
    const Bytes b1 = DataBlock(1, 10, 10);
    // Two full 16-byte frames (ten samples plus six header bytes) and the first half of b1: 32 + 8
    // = 40 bytes.
    const std::size_t before = 2 * 16 + b1.size() / 2;
    ASSERT_TRUE(pc.Fill(before, 2s));
    EXPECT_EQ(Bytes(b1.begin(), b1.begin() + 8), Bytes(pc.buffer.begin() + 32, pc.buffer.end()));
    ASSERT_TRUE(pc.Fill(before + 1, 2s));
    // The byte after the partial frame comes only after a silence, checked here as at least 150 ms
    // since the start.
    EXPECT_GE(Clock::now() - started, 150ms);
    ASSERT_TRUE(pc.Fill(before + 3 * 16, 2s));
    pc.buffer.erase(pc.buffer.begin(), pc.buffer.begin() + before);
    // After the silence the rest of b1 is never sent; the next frame begins at the byte after the
    // first 40.
    EXPECT_EQ(DataBlock(2, 10, 10), pc.ReadFrame());
}

TEST_F(SimulatedBoxTest, VanishingMidRunHangsUpTheLine)
{
    box.SetBlockSize(10);
    box.SetFault(2, SimulatedBox::Fault::Vanish);
    ASSERT_TRUE(pc.Send(StartSampling(30)));
    EXPECT_EQ(DataBlock(1, 0, 10), pc.ReadFrame());
    EXPECT_EQ(DataBlock(2, 0, 10), pc.ReadFrame());
    // The hang-up makes Fill fail well before the one-second time-out runs out.
    EXPECT_FALSE(pc.ReadFrame(1s));
    EXPECT_TRUE(box.HasVanished());
    errno = 0;
    EXPECT_FALSE(pc.Send(kStop));
    EXPECT_EQ(EIO, errno);
}

TEST_F(SimulatedBoxTest, VanishAtOnce)
{
    box.Vanish();
    EXPECT_TRUE(box.HasVanished());
    EXPECT_FALSE(pc.Send(kGetConfiguration));
}

TEST_F(SimulatedBoxTest, PacesOutputAtTheBaudRate)
{
    box.SetBlockSize(100);
    box.SetBaudRate(38400);
    const auto start = Clock::now();
    ASSERT_TRUE(pc.Send(StartSampling(400)));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pc.ReadFrame()) << i;
    // The eighth frame goes out once the first seven have had their 1060 bit
    // times each on the wire (193 ms at 38400 baud), less the 20 ms that the
    // box's pacing may catch up when it starts late on its schedule.
    EXPECT_GE(Clock::now() - start, std::chrono::microseconds(7 * 1060 * 1000000LL / 38400) - 20ms);
    ASSERT_TRUE(box.WaitUntilIdle(2s));
    EXPECT_TRUE(pc.ReadFramesBeforeAnswer().empty());
}

TEST_F(SimulatedBoxTest, FirstBlockWaitsForTheTrigger)
{
    box.SetFirstBlockDelay(150ms);
    const auto start = Clock::now();
    ASSERT_TRUE(pc.Send(StartSampling(10)));
    ASSERT_TRUE(pc.ReadFrame());
    EXPECT_GE(Clock::now() - start, 150ms);
}

TEST(SimulatedBoxLink, LinksTheSlaveAndRemovesTheLinkAtTheEnd)
{
    const ScratchFolder scratch;
    const std::string& folder = scratch.path;
    const std::string link = scratch.File("COM5");
    {
        SimulatedBox box;
        ASSERT_TRUE(box.LinkAs(folder, "COM5"));
        char target[256] = {};
        // One byte is held back so the zeroed buffer stays terminated for the comparison.
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(box.SlavePath(), target);
        PcSide pc(link);
        ASSERT_TRUE(pc.Send(kGetConfiguration));
        EXPECT_TRUE(pc.ReadFrame());
    }
    struct stat info;
    // lstat fails once the box is destroyed, as the link it made is removed.
    EXPECT_NE(0, lstat(link.c_str(), &info));
}

} // namespace
