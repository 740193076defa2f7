/*
 * Drives DataWatcher with reply frames laid out as a length byte, an opcode, then parameters, and
 * checks what each reply does to the sample store, device and display settings, reply flags and
 * run sequence. A run is armed with a requested count. Channel 1 and channel 2 data blocks must
 * then arrive in pairs at the expected start, and a break in that order inhibits redraw until the
 * next arm. Stop requests, a new line and the collector's wake signal go through the same watcher
 * and its ReplyFlags. Each test gets a fresh fixture, so the store, settings, flags and log start
 * anew.
 */
#include "device/DataWatcher.h"

#include "TestCollectorOwner.h"
#include "device/ReplyFlags.h"
#include "platform/WakeSignal.h"
#include "settings/CommonVariables.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// Prefixes the body with its byte count, so the length byte counts the bytes after it: a 4-byte
// body becomes 5 bytes led by 4.
std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> body)
{
    body.insert(body.begin(), static_cast<std::uint8_t>(body.size()));
    return body;
}

// Data block frame: opcode 0xB9, the channel, then the 24-bit start index high byte first, so
// start 0x012345 gives 0x01, 0x23, 0x45. Bits above 24 are lost in the byte casts.
std::vector<std::uint8_t> Block(int channel, int start, std::vector<std::uint8_t> samples)
{
    std::vector<std::uint8_t> body = {0xB9, static_cast<std::uint8_t>(channel),
                                      static_cast<std::uint8_t>(start >> 16), static_cast<std::uint8_t>(start >> 8),
                                      static_cast<std::uint8_t>(start)};
    body.insert(body.end(), samples.begin(), samples.end());
    return Frame(body);
}

// Default store scaling: 2.5 V full scale, unsigned, sign +1.
double Volts(std::uint8_t b) { return 2.5 * (b - 128.0) / 256.0; }

// Each test gets its own world, settings, reply flags, log capture and watcher.
class DataWatcherTest : public ::testing::Test {
protected:
    DataWatcherTest() = default;
    void Send(const std::vector<std::uint8_t>& frame)
    {
        watcher.DoCommand(frame.data(), static_cast<unsigned>(frame.size()));
    }
    void Arm(int count)
    {
        // Resets both channels' high water marks so later checks see only what the blocks sent
        // after this arm wrote.
        state.sampleStore.ResetHighWater();
        watcher.ArmRun(count);
    }
    CommonVariables& Settings() { return world.settings; }

    ToolkitScope toolkit;
    LogCapture log;
    EngineWorld world;
    ScopeState& state = world.state;
    ReplyFlags flags;
    // Declared after world and flags because members initialise in declaration order and the
    // watcher binds to both.
    DataWatcher watcher{flags, world.settings, world.state};
};
}  // namespace

TEST_F(DataWatcherTest, BlocksInSequenceFillBothChannels)
{
    // Eight samples per channel: two pairs of four-sample blocks complete the run.
    Arm(8);
    Send(Block(1, 0, {0x00, 0x40, 0x80, 0xFF}));
    Send(Block(2, 0, {0x10, 0x20, 0x30, 0x40}));
    // The expected start moves on only after the channel 2 block of a pair, here from 0 to 4.
    EXPECT_EQ(watcher.GetSequence().expectedStart, 4);
    Send(Block(1, 4, {1, 2, 3, 4}));
    Send(Block(2, 4, {5, 6, 7, 8}));
    EXPECT_TRUE(flags.sampleReplied);
    EXPECT_FALSE(watcher.GetSequence().inhibitRedraw);
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 8u);
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 8u);
    // Byte 0x00 scales to 2.5 * (0 - 128) / 256 = -1.25 V.
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(0, 0), -1.25);
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(0, 3), Volts(0xFF));
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(1, 7), Volts(8));
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(0, 8), 1.0e6);  // cleared with the fill value at the first block

    // A block starting exactly at the requested count is still stored, then inhibits.
    Send(Block(1, 8, {9}));
    // Start 8 equals the requested count. The sample still lands at index 8 and channel 2's high
    // water becomes 9, but the run is over, so redraw is inhibited.
    Send(Block(2, 8, {9}));
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 9u);
    EXPECT_TRUE(watcher.GetSequence().inhibitRedraw);
}

TEST_F(DataWatcherTest, RepliesThatEndAWaitWakeTheCollector)
{
    // The watcher signals the collector through flags.collector after replies that end a wait.
    WakeSignal collector(world.closing);
    flags.collector = &collector;
    // A wait whose deadline is now returns at once, reporting whether the signal was raised.
    const auto woken = [&] { return collector.WaitUntil(WakeSignal::Clock::now()); };
    Arm(8);
    Send(Block(1, 0, {1, 2, 3, 4}));
    Send(Block(2, 0, {1, 2, 3, 4}));
    Send(Block(1, 4, {1, 2, 3, 4}));
    EXPECT_FALSE(woken()) << "a block that does not end the run";
    Send(Block(2, 4, {1, 2, 3, 4}));
    EXPECT_TRUE(woken()) << "the run's last block";
    // Repeating the last channel 2 block after the run has completed does not wake the collector.
    Send(Block(2, 4, {1, 2, 3, 4}));
    EXPECT_FALSE(woken()) << "a block after the run";
    // Configuration, settings and stop acknowledgement replies each end a wait.
    const std::vector<std::vector<std::uint8_t>> replies = {
        Frame({0xB2, 2, 8, 0x09, 0xC4, 30, 20, 0x78, 0x00}),
        Frame({0xB3, 5, 128, 2, 5, 128, 2, 128}),
        Frame({0xBA}),
    };
    for (const auto& reply : replies) {
        Send(reply);
        // reply[1] is the opcode, since reply[0] is the length byte.
        EXPECT_TRUE(woken()) << std::hex << int{reply[1]};
    }
    // 0xC7 matches no known reply, so it is only logged.
    Send(Frame({0xC7, 1}));
    EXPECT_FALSE(woken()) << "an unknown reply";
}

TEST_F(DataWatcherTest, SecondChannelOneBlockOverwritesAndDoesNotAdvance)
{
    // Two channel 1 blocks at start 0: the second overwrites the first, and the expected start
    // stays 0 because only a channel 2 block advances it.
    Arm(100);
    Send(Block(1, 0, {0x00}));
    Send(Block(1, 0, {0xC0}));
    EXPECT_EQ(watcher.GetSequence().expectedStart, 0);
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(0, 0), Volts(0xC0));
}

TEST_F(DataWatcherTest, OutOfSequenceBlocksAreDroppedUntilTheNextStart)
{
    Arm(100);
    Send(Block(1, 4, {1, 2}));  // first block must start at 0
    // The log shows the armed expected start as -1, so a first block at 4 is refused.
    EXPECT_TRUE(log.Contains("==Illegal Sequence.== channel1, start@-1 != 4"));
    Send(Block(2, 4, {1, 2}));  // the rest of that acquisition is dropped
    // The channel 2 block at 4 writes nothing and is logged as inhibited.
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 0u);
    EXPECT_TRUE(log.Contains("== inibitRedraw == channel2, start@4"));

    Arm(100);
    Send(Block(1, 0, {1, 2}));
    Send(Block(2, 0, {1, 2}));
    Send(Block(1, 6, {3, 4}));  // expected 2
    // The right start comes too late: redraw stays inhibited and channel 1 keeps only the two
    // samples of the first pair.
    Send(Block(1, 2, {3, 4}));
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 2u);
    EXPECT_TRUE(watcher.GetSequence().inhibitRedraw);
    EXPECT_TRUE(flags.sampleReplied);  // blocks still count as replies
}

// A run completes when both channels are filled up to the requested count; a
// channel 1 block that is lost or shorter than its channel 2 block must stop
// the sequence like a lost channel 2 block, or the run would complete with
// fill values (1.0e6 V) in channel 1.
TEST_F(DataWatcherTest, ChannelTwoBlockWithoutItsWholeChannelOneBlockStopsTheSequence)
{
    // One block to send: its channel, its start, and how many 0x40 samples it carries.
    struct Sent {
        int channel, start, samples;
    };
    struct Case {
        const char* name;
        std::vector<Sent> blocks;
    };
    // Each case loses or shortens one channel 1 block across three pairs of four samples, against
    // a requested count of 12.
    const Case cases[] = {
        {"first channel 1 block lost", {{2, 0, 4}, {1, 4, 4}, {2, 4, 4}, {1, 8, 4}, {2, 8, 4}}},
        {"middle channel 1 block lost", {{1, 0, 4}, {2, 0, 4}, {2, 4, 4}, {1, 8, 4}, {2, 8, 4}}},
        {"last channel 1 block lost", {{1, 0, 4}, {2, 0, 4}, {1, 4, 4}, {2, 4, 4}, {2, 8, 4}}},
        {"middle channel 1 block cut", {{1, 0, 4}, {2, 0, 4}, {1, 4, 2}, {2, 4, 4}, {1, 8, 4}, {2, 8, 4}}},
        {"last channel 1 block cut", {{1, 0, 4}, {2, 0, 4}, {1, 4, 4}, {2, 4, 4}, {1, 8, 3}, {2, 8, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Arm(12);
        for (const Sent& block : c.blocks)
            Send(Block(block.channel, block.start, std::vector<std::uint8_t>(block.samples, 0x40)));
        GraphControl& store = state.sampleStore;
        // Only the part both channels reached is compared; a fill value below it would mean
        // channel 1 fell behind channel 2.
        const unsigned filled = std::min(store.GetHighWater(0), store.GetHighWater(1));
        EXPECT_LT(filled, 12u);  // the run cannot complete
        for (int ch = 0; ch < 2; ++ch) {
            unsigned wrong = 0;
            for (unsigned i = 0; i < filled; ++i)
                wrong += store.GetAt(ch, i) != Volts(0x40);
            EXPECT_EQ(wrong, 0u) << "channel " << ch + 1 << " below " << filled;
        }
        EXPECT_TRUE(watcher.GetSequence().inhibitRedraw);
        // The break is caught on the channel 2 block that has no whole channel 1 block before it.
        EXPECT_TRUE(log.Contains("==Illegal Sequence.== channel2"));
    }

    // The whole pair goes on, also when channel 1 carried more than channel 2.
    Arm(8);
    // Channel 1 carries 5 samples and channel 2 carries 4; the pair still advances the expected
    // start to 4, so the next blocks at 4 are accepted.
    Send(Block(1, 0, {1, 2, 3, 4, 5}));
    Send(Block(2, 0, {1, 2, 3, 4}));
    Send(Block(1, 4, {5, 6, 7, 8}));
    Send(Block(2, 4, {5, 6, 7, 8}));
    EXPECT_FALSE(watcher.GetSequence().inhibitRedraw);
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 8u);
}

TEST_F(DataWatcherTest, BlocksWhileStopPendingAreDisposed)
{
    Arm(100);
    // Marks a stop as pending on an armed run of 100; a block that arrives meanwhile counts as a
    // reply but is not stored.
    watcher.SetSequence({100, DataWatcher::kArmed, false, true});
    Send(Block(1, 0, {1, 2}));
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 0u);
    EXPECT_TRUE(flags.sampleReplied);
    EXPECT_TRUE(log.Contains("under STOP_REQ === disposed."));
    // 0xBA acknowledges the stop: it sets stopReplied, clears the pending stop and leaves the
    // sequence idle.
    Send(Frame({0xBA}));
    EXPECT_TRUE(flags.stopReplied);
    EXPECT_FALSE(watcher.GetSequence().stopReq);
    EXPECT_EQ(watcher.GetSequence().expectedStart, DataWatcher::kIdle);
}

// What the collector's sends do to the sequence: a stop ends the run and is
// requested once until the box acknowledges it or another command withdraws
// it; a new start arms the next run.
TEST_F(DataWatcherTest, AStopIsRequestedOnceUntilAcknowledgedOrWithdrawn)
{
    Arm(8);
    Send(Block(1, 0, {1, 2}));
    // The first request returns false because no stop was pending. It ends the run at once: count
    // 0, idle, redraw inhibited, stop pending.
    EXPECT_FALSE(watcher.RequestStop());
    const DataWatcher::Sequence stopped = watcher.GetSequence();
    EXPECT_EQ(stopped.requestedCount, 0);
    EXPECT_EQ(stopped.expectedStart, DataWatcher::kIdle);
    EXPECT_TRUE(stopped.inhibitRedraw);
    EXPECT_TRUE(stopped.stopReq);
    EXPECT_TRUE(watcher.RequestStop()) << "still pending";
    // With the run ended, this channel 2 block is not stored.
    Send(Block(2, 0, {1, 2}));
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 0u) << "a block after the stop";

    Send(Frame({0xBA}));  // acknowledged
    // After the acknowledgement no stop is pending, so this request goes out again and returns
    // false.
    EXPECT_FALSE(watcher.RequestStop());
    // Withdrawing the stop lets the next request go out again, hence false once more.
    watcher.ClearStopRequest();  // withdrawn by the next command
    EXPECT_FALSE(watcher.RequestStop());

    // The pending stop and the redraw inhibit are both cleared before the next run is armed; a
    // pending stop would dispose its blocks.
    watcher.ClearStopRequest();
    watcher.ClearRedrawInhibit();
    EXPECT_FALSE(watcher.GetSequence().inhibitRedraw);
    Arm(4);
    Send(Block(1, 0, {1, 2, 3, 4}));
    Send(Block(2, 0, {1, 2, 3, 4}));
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 4u);
    // Four of four samples complete the run, and the expected start rests at 4.
    EXPECT_EQ(watcher.GetSequence().expectedStart, 4);
}

// A new line starts with no run and no stop request, whatever the line
// before left: its first block at start 0 is not taken for the first block
// of a run asked of the line before.
TEST_F(DataWatcherTest, ANewLineStartsWithNoRunAndNoStopRequest)
{
    Arm(100);
    // A run armed with redraw inhibited and a stop pending, as an earlier line might leave it.
    watcher.SetSequence({100, DataWatcher::kArmed, true, true});
    watcher.BeginLine(2);
    const DataWatcher::Sequence fresh = watcher.GetSequence();
    EXPECT_EQ(fresh.requestedCount, 0);
    EXPECT_EQ(fresh.expectedStart, DataWatcher::kIdle);
    EXPECT_FALSE(fresh.inhibitRedraw);
    EXPECT_FALSE(fresh.stopReq);
    EXPECT_EQ(watcher.GetBegunLine(), 2u);
    // Nothing is armed, so these blocks at start 0 are not stored.
    Send(Block(1, 0, {1, 2}));
    Send(Block(2, 0, {1, 2}));
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 0u);
    EXPECT_EQ(state.sampleStore.GetHighWater(1), 0u);
}

TEST_F(DataWatcherTest, DataBlockNeverWritesOutsideTheStore)
{
    const int capacity = static_cast<int>(GraphControl::GetCapacity());
    // Starts just below the end of the store, at the end, and at the largest 24-bit start; each
    // block carries 250 samples.
    for (int start : {capacity - 3, capacity, 0xFFFFFF}) {
        // A requested count no block reaches and an expected start equal to the block's, so only
        // the store bound limits the writes.
        watcher.SetSequence({0x7FFFFFFF, start, false, false});
        Send(Block(1, start, std::vector<std::uint8_t>(250, 0xC0)));
        Send(Block(2, start, std::vector<std::uint8_t>(250, 0xC0)));
    }
    // From capacity - 3 only three samples fit, which brings high water to the capacity; the later
    // starts leave it there.
    EXPECT_EQ(state.sampleStore.GetHighWater(1), GraphControl::GetCapacity());
    EXPECT_DOUBLE_EQ(state.sampleStore.GetAt(1, capacity - 1), Volts(0xC0));
    EXPECT_TRUE(log.Contains("beyond the store"));
}

TEST_F(DataWatcherTest, ChannelOtherThanOneOrTwoIsIgnored)
{
    Arm(100);
    // Channels 3 and 0 are neither 1 nor 2, so the armed expected start is unchanged.
    Send(Block(3, 0, {1}));
    Send(Block(0, 0, {1}));
    EXPECT_EQ(watcher.GetSequence().expectedStart, DataWatcher::kArmed);
    EXPECT_EQ(state.sampleStore.GetHighWater(0), 0u);
}

TEST_F(DataWatcherTest, FramesTooShortForTheirLayoutAreLoggedAndIgnored)
{
    const DeviceConf& device = Settings().GetDeviceConf();
    // A value the settings reply would change, to show that the short settings frame did not.
    Settings().TriggerLevel = 128;
    const std::vector<std::uint8_t> shortFrames[] = {
        Frame({0xB2, 1, 2, 3}),                 // configuration needs 8 parameters
        Frame({0xB3, 1, 2, 3, 4, 5}),           // settings need 7
        Frame({0xB9, 1, 0}),                    // data block header is 4 bytes
        {0x09, 0xB2, 1, 8, 0x09, 0xC4},         // claims 9 bytes, only 5 copied
    };
    // Each frame is logged once as too short and sets no reply flag.
    for (const auto& frame : shortFrames)
        Send(frame);
    EXPECT_FALSE(flags.configReplied);
    EXPECT_FALSE(flags.settingsReplied);
    EXPECT_FALSE(flags.sampleReplied);
    // Channels still reads 2: the short configuration frame did not overwrite it.
    EXPECT_EQ(device.Channels.load(), 2);
    EXPECT_EQ(Settings().TriggerLevel.load(), 128);
    EXPECT_EQ(log.Count("frame too short"), 4);
}

TEST_F(DataWatcherTest, ConfigurationReplyFillsDeviceConfAndCounts)
{
    // An XY size larger than the reply's buffer, to show that it gets lowered.
    Settings().GetDispControl().HighXySize = 5040;
    Send(Frame({0xB2, 2, 4, 0x09, 0xC4, 0x5E, 0x14, 0x0F, 0x00}));  // Aref 2500 mV, 500 S, 10 nS, 3840
    // Aref arrives in millivolts as 0x09C4 = 2500 and is stored as 2.5 V; the buffer size 0x0F00 =
    // 3840 is also high byte first.
    EXPECT_TRUE(flags.configReplied);
    const DeviceConf& device = Settings().GetDeviceConf();
    EXPECT_EQ(device.Channels.load(), 2);
    EXPECT_EQ(device.ADCs.load(), 4);
    EXPECT_DOUBLE_EQ(device.Aref.load(), 2.5);
    EXPECT_EQ(device.SlowestPeriod.Code(), 0x5E);
    EXPECT_EQ(device.FastestPeriod.Code(), 0x14);
    EXPECT_EQ(device.BufferSize.load(), 3840);
    const DispControl& display = Settings().GetDispControl();
    // The buffer size also sets the display's buffer and single-shot sizes.
    EXPECT_EQ(display.HighBuffSize.load(), 3840);
    EXPECT_EQ(display.HighSingleSize.load(), 3840);
    EXPECT_EQ(display.HighXySize.load(), 3840);

    // 0xFFFF = 65535 raises both buffer sizes, but HighXySize stays at 3840.
    Send(Frame({0xB2, 2, 4, 0x09, 0xC4, 0x5E, 0x14, 0xFF, 0xFF}));
    EXPECT_EQ(device.BufferSize.load(), 65535);
    EXPECT_EQ(display.HighBuffSize.load(), 65535);
    EXPECT_EQ(display.HighXySize.load(), 3840);  // only ever lowered
}

// Values the program cannot use keep the previous ones (and are logged with
// what the box sent); the usable values of the same reply are taken.
TEST_F(DataWatcherTest, ConfigurationReplyValuesOutsideWhatTheProgramCanUseKeepThePreviousOnes)
{
    struct Case {
        const char* name;
        int slowestCode, fastestCode, bufferSize;
        const char* logged;
    };
    const int capacity = static_cast<int>(GraphControl::GetCapacity());
    const Case cases[] = {
        {"buffer size 0", 0x5E, 0x14, 0, "BufferSize=[0]"},
        {"buffer above the store", 0x5E, 0x14, capacity + 1, "BufferSize=[1048577]"},
        {"buffer negative", 0x5E, 0x14, -5, "BufferSize=[-5]"},
        {"fastest code 0", 0x5E, 0x00, 3840, "FastestPeriod=[0]"},
        {"fastest code 255", 0x5E, 0xFF, 3840, "FastestPeriod=[255]"},
        {"slowest code 255", 0xFF, 0x14, 3840, "SlowestPeriod=[255]"},
        {"codes outside the table", 0x30, 0x99, 3840, "SlowestPeriod=[48]"},
    };
    DeviceConf& device = Settings().GetDeviceConf();
    DispControl& display = Settings().GetDispControl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier reply left: 5 S, 1 uS, 2048 samples.
        device.SlowestPeriod.SetCode(0x5C);
        device.FastestPeriod.SetCode(0x16);
        device.BufferSize = 2048;
        display.HighBuffSize = 2048;
        display.HighSingleSize = 2048;
        display.HighXySize = 2048;
        // ADCs is reset to 8, so the later check against 4 shows that the reply's value is always
        // taken.
        device.ADCs = 8;
        flags.configReplied = false;
        log.Clear();

        // Called with the parsed values directly: 2 channels, 4 ADCs, Aref 2500 mV.
        watcher.SetConfiguration(2, 4, 2500, static_cast<std::uint8_t>(c.slowestCode),
                                 static_cast<std::uint8_t>(c.fastestCode), c.bufferSize);
        // A buffer size is usable from 1 up to the store capacity; any other value keeps 2048.
        const bool bufferUsable = c.bufferSize >= 1 && c.bufferSize <= capacity;
        EXPECT_EQ(device.BufferSize.load(), bufferUsable ? c.bufferSize : 2048);
        EXPECT_EQ(display.HighBuffSize.load(), bufferUsable ? c.bufferSize : 2048);
        EXPECT_EQ(display.HighSingleSize.load(), bufferUsable ? c.bufferSize : 2048);
        // Of the codes tried, only 0x5E for slowest and 0x14 for fastest are taken; the others
        // keep the earlier 0x5C and 0x16.
        EXPECT_EQ(device.SlowestPeriod.Code(), c.slowestCode == 0x5E ? 0x5E : 0x5C);
        EXPECT_EQ(device.FastestPeriod.Code(), c.fastestCode == 0x14 ? 0x14 : 0x16);
        EXPECT_EQ(device.ADCs.load(), 4);
        // Reported is set even when some values were kept.
        EXPECT_TRUE(device.Reported);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("kept"));
    }

    // Through the frame as well: the reply still counts as the configuration reply.
    flags.configReplied = false;
    device.BufferSize = 2048;
    device.FastestPeriod.SetCode(0x16);
    // Fastest code 0 and buffer size 0 are both refused, yet the frame still sets configReplied.
    Send(Frame({0xB2, 2, 4, 0x09, 0xC4, 0x5E, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(flags.configReplied);
    EXPECT_EQ(device.BufferSize.load(), 2048);
    EXPECT_EQ(device.FastestPeriod.Code(), 0x16);
}

TEST_F(DataWatcherTest, SettingsReplyMapsRangesCouplingAndLevel)
{
    CommonVariables& settings = Settings();
    for (int c = 0; c < 2; ++c) {
        // Both channels take range and coupling from the device, with 10 range positions; the
        // device's lower and higher ranges are set to 6 and 7 next.
        settings.GetInputSwitchControl(c).ControlType = kControlFromDevice;
        settings.GetRangeControl(c).ControlType = kControlFromDevice;
        settings.GetRangeControl(c).NumPosition = 10;
    }
    settings.GetDeviceConf().LowerRange = 6;
    settings.GetDeviceConf().HigherRange = 7;
    state.panel.displayMode = DisplayMode::kRealtime;

    struct Case {
        std::uint8_t range, switchByte;
        int position, coupling;
    };
    // The cases agree with this mapping: range 0 gives LowerRange (6), 11 gives HigherRange (7),
    // and 1 to 10 give one less. A switch byte with bit 1 clear gives GND, as 0xFD shows;
    // otherwise bit 0 set gives AC and clear gives DC.
    const Case cases[] = {
        {0, 0x02, 6, kCouplingDC}, {11, 0x03, 7, kCouplingAC}, {3, 0x00, 2, kCouplingGND},
        {10, 0xFD, 9, kCouplingGND}, {1, 0x06, 0, kCouplingDC},
    };
    for (const Case& c : cases) {
        // Layout: range, vertical position and switch byte for each channel, then the trigger
        // level.
        Send(Frame({0xB3, c.range, 40, c.switchByte, c.range, 200, c.switchByte, 99}));
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(settings.RangePosition[ch].load(), c.position) << int(c.range);
            EXPECT_EQ(settings.Coupling[ch].load(), c.coupling) << int(c.switchByte);
        }
        EXPECT_EQ(settings.VerticalPosition[0].load(), 40);
        EXPECT_EQ(settings.VerticalPosition[1].load(), 200);
        EXPECT_EQ(settings.TriggerLevel.load(), 99);
    }
    // The last case leaves position 0, and channel 1's volts per division follow that position's
    // parameter.
    EXPECT_EQ(settings.MicroVoltsPerDiv[0].load(), settings.GetRangeParam(0, 0).MicroVolts);

    // In HISTORY coupling and level still follow, range and position do not.
    state.panel.displayMode = DisplayMode::kHistory;
    // Range 5 and positions 1 and 2 are ignored, so position 0 and vertical position 40 remain
    // from the last case; switch 0x03 still gives AC.
    Send(Frame({0xB3, 5, 1, 0x03, 5, 2, 0x03, 17}));
    EXPECT_EQ(settings.RangePosition[0].load(), 0);
    EXPECT_EQ(settings.VerticalPosition[0].load(), 40);
    EXPECT_EQ(settings.Coupling[0].load(), kCouplingAC);
    EXPECT_EQ(settings.TriggerLevel.load(), 17);

    // 0xFF: the box has no settings to report; still a reply.
    flags.settingsReplied = false;
    Send(Frame({0xB3, 0xFF}));
    EXPECT_TRUE(flags.settingsReplied);
    EXPECT_EQ(settings.TriggerLevel.load(), 17);
}

TEST_F(DataWatcherTest, UnknownRepliesAreOnlyLogged)
{
    // Opcode 0x55 is unknown; the log shows the whole frame in hex, length byte first.
    Send(Frame({0x55, 1, 2}));
    EXPECT_TRUE(log.Contains("DataWatcher::DoCommand(REPLY of default) [03][55][01][02]"));
    EXPECT_FALSE(flags.configReplied || flags.settingsReplied || flags.sampleReplied || flags.stopReplied);
}
