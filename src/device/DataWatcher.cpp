/*
 * Turns the box's reply frames into program state. DoCommand checks each frame's length and code,
 * then passes configuration replies to SetConfiguration, settings replies to SetSettings, data
 * blocks to UpdateGraph and stop replies to StopSampling, raising the matching ReplyFlags flag.
 * UpdateGraph keeps the acquisition sequence (expectedStart, requestedCount, channel1End,
 * inhibitRedraw, stopReq), which the collector thread changes through ArmRun, RequestStop and the
 * Clear methods, and which BeginLine resets before a new line's first frame. A run's blocks are
 * taken in pairs, channel 1 then channel 2, each pair at expectedStart; any other order stops
 * drawing until a new run begins at start 0.
 */
#include "device/DataWatcher.h"

#include "device/DeviceProtocol.h"
#include "device/ReplyFlags.h"
#include "device/SampleConverter.h"
#include "store/ScopeState.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"

#include <algorithm>

namespace {
// How many leading frame bytes the log lines show.
constexpr std::size_t kByteTextBytes = 6;
constexpr int kSwitchBitsMask = 0x03;
constexpr int kSwitchBitsDC = 0x02;
constexpr int kSwitchBitsAC = 0x03;
constexpr int kChannelCount = 2;

// Only the low two bits of a switch byte count: 0x02 gives DC, 0x03 gives AC, and 0x00 or 0x01
// give GND; for example 0x07 & 0x03 = 0x03 gives AC.
int CouplingFromSwitch(std::uint8_t switchByte)
{
    switch (switchByte & kSwitchBitsMask) {
    case kSwitchBitsDC: return kCouplingDC;
    case kSwitchBitsAC: return kCouplingAC;
    default: return kCouplingGND;
    }
}
}  // namespace

DataWatcher::DataWatcher(ReplyFlags& flags, CommonVariables& liveSettings, ScopeState& scopeState)
    : replies(flags), settings(liveSettings), state(scopeState)
{
}

void DataWatcher::BeginLine(unsigned line)
{
    // The reset comes before begunLine is published and before the wake, so a collector woken for
    // this line already sees the cleared sequence.
    ResetSequence();
    begunLine = line;
    replies.WakeCollector();
}

// Leaves runCompleted and begunLine as they are; BeginLine sets the line afterwards.
void DataWatcher::ResetSequence()
{
    inhibitRedraw = false;
    stopReq = false;
    requestedCount = 0;
    expectedStart = kIdle;
    channel1End = kNoChannel1Block;
}

void DataWatcher::ClearStopRequest() { stopReq = false; }

void DataWatcher::ClearRedrawInhibit() { inhibitRedraw = false; }

// The store is not cleared here: UpdateGraph clears it when the block at start 0 arrives while
// kArmed is set.
void DataWatcher::ArmRun(int count)
{
    requestedCount = count;
    expectedStart = kArmed;
}

// Dropping requestedCount to 0 makes any block past start 0 exceed it in UpdateGraph. The exchange
// returns the previous flag, so only the first call after a clear returns false.
bool DataWatcher::RequestStop()
{
    inhibitRedraw = true;
    requestedCount = 0;
    expectedStart = kIdle;
    return stopReq.exchange(true);
}

DataWatcher::Sequence DataWatcher::GetSequence() const
{
    // Each field is loaded on its own, not all under one lock.
    return {requestedCount.load(), expectedStart.load(), inhibitRedraw.load(), stopReq.load()};
}

void DataWatcher::SetSequence(const Sequence& sequence)
{
    requestedCount = sequence.requestedCount;
    expectedStart = sequence.expectedStart;
    inhibitRedraw = sequence.inhibitRedraw;
    stopReq = sequence.stopReq;
}

int DataWatcher::DisplayMode() const { return state.panel.displayMode.load(); }

// Both the length byte and the bytes at hand must reach minimumN. For example, a configuration
// reply needs N >= 9 and count >= 10. A short frame is logged whole and is otherwise ignored.
bool DataWatcher::TooShort(const std::uint8_t* frame, unsigned count, unsigned minimumN, const char* name)
{
    if (frame[0] >= minimumN && count >= minimumN + 1)
        return false;
    LogHub::Write(wxString::Format("DataWatcher::DoCommand(REPLY of %s) frame too short len=%u ===== disposed.",
                                   name, count),
                  LogCategory::General, frame, count);
    return true;
}

void DataWatcher::DoCommand(const std::uint8_t* frame, unsigned count)
{
    using namespace DeviceProtocol;
    // A frame with only its length byte, or with N = 0, carries no code and is ignored without a
    // log line.
    if (count < 2 || frame[0] == 0)
        return;
    // Only the bytes of this frame count, however many were copied.
    count = std::min<unsigned>(count, frame[0] + 1u);
    // The frame's first bytes, for the log lines (formatted only when logged).
    const auto byteText = [frame, count] { return LogHub::ByteText(frame, count, kByteTextBytes); };

    switch (frame[1]) {
    case REPLY_CONFIGURATION:
        if (TooShort(frame, count, kConfigurationMinN, "GET_CONFIGURATION"))
            return;
        LogHub::WriteIfOn(
            LogCategory::Config, [&] { return "DataWatcher::DoCommand(REPLY of GET_CONFIGURATION) " + byteText(); },
            frame, count);
        // Multi-byte fields are big-endian. For example, bytes 4 and 5 of 0x13 and 0x88 give Aref
        // 0x1388 = 5000 mV.
        SetConfiguration(frame[2], frame[3], frame[4] * 256 + frame[5], frame[6], frame[7],
                         frame[8] * 256 + frame[9]);
        replies.configReplied = true;
        replies.WakeCollector();
        return;

    case REPLY_SETTINGS: {
        // A 0xFF in byte 2 means the box has no settings to report: only N >= 2 is needed, nothing
        // is stored, and the flag is still raised.
        const bool noSettings = frame[2] == kNoSettingsMarker;
        if (TooShort(frame, count, noSettings ? kNoSettingsMinN : kSettingsMinN, "GET_SETTINGS"))
            return;
        LogHub::WriteIfOn(
            LogCategory::Settings, [&] { return "DataWatcher::DoCommand(REPLY of GET_SETTINGS) " + byteText(); },
            frame, count);
        if (!noSettings)
            SetSettings(frame[2], frame[3], frame[4], frame[5], frame[6], frame[7], frame[8]);
        replies.settingsReplied = true;
        replies.WakeCollector();
        return;
    }

    case REPLY_DATA_BLOCK: {
        if (TooShort(frame, count, kDataBlockHeaderN, "START_SAMPLING"))
            return;
        // Under a stop request the block is not stored, but sampleReplied is still raised below.
        if (stopReq) {
            LogHub::WriteIfOn(
                LogCategory::StartSampling,
                [&] {
                    return wxString::Format("DataWatcher::DoCommand(REPLY of START_SAMPLING under STOP_REQ === "
                                            "disposed.) mode=%d ",
                                            DisplayMode()) +
                           byteText();
                },
                frame, count);
        } else {
            LogHub::WriteIfOn(
                LogCategory::StartSampling,
                [&] {
                    return wxString::Format("DataWatcher::DoCommand(REPLY of START_SAMPLING) mode=%d ",
                                            DisplayMode()) +
                           byteText();
                },
                frame, count);
            // Cleared so that only UpdateGraph, on the channel 2 block that reaches
            // requestedCount, can make the wake below happen.
            runCompleted = false;
            // The channel byte 1 or 2 becomes index 0 or 1. The start is 24-bit: bytes 0x00, 0x01,
            // 0x00 give 256. The sample count is count - 6: for N = 105, count is 106 and the
            // block holds 100 samples.
            UpdateGraph(frame[2] - 1, frame[3] * 65536 + frame[4] * 256 + frame[5],
                        static_cast<int>(count) - static_cast<int>(kDataBlockFirstSample),
                        frame + kDataBlockFirstSample);
        }
        // Raised for every block long enough to carry a header, whether or not it was drawn. The
        // collector is woken only when the run completed.
        replies.sampleReplied = true;
        if (runCompleted)
            replies.WakeCollector();
        return;
    }

    case REPLY_STOP:
        LogHub::WriteIfOn(
            LogCategory::StopSampling,
            [&] { return "DataWatcher::DoCommand(REPLY of STOP_SAMPLING_REQ ==========) " + byteText(); }, frame,
            count);
        // The stop reply ends the stop request and leaves the sequence idle.
        StopSampling();
        replies.stopReplied = true;
        replies.WakeCollector();
        return;

    // Unknown codes raise no flag and wake no one.
    default:
        LogHub::WriteIfOn(
            LogCategory::General, [&] { return "DataWatcher::DoCommand(REPLY of default) " + byteText(); }, frame,
            count);
        return;
    }
}

void DataWatcher::UpdateGraph(int channel, int start, int count, const std::uint8_t* samples)
{
    // A channel byte other than 1 or 2 is ignored without a log line.
    if (channel < 0 || channel >= kChannelCount)
        return;
    GraphControl& store = state.sampleStore;

    // Only a block at start 0 begins an armed run: both channels are cleared, and an earlier
    // inhibit is lifted. An armed run whose first block has another start fails the check below,
    // because kArmed (-1) matches no start.
    if (expectedStart == kArmed && start == 0) {
        store.Clear(0, true);
        store.Clear(1, true);
        expectedStart = 0;
        channel1End = kNoChannel1Block;
        inhibitRedraw = false;
    }
    // Once inhibited, every block is dropped until a new run begins at start 0 or
    // ClearRedrawInhibit is called.
    if (inhibitRedraw) {
        LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
            return wxString::Format("DataWatcher::UpdateGraph() == inibitRedraw == channel%d, start@%d, len=%d "
                                    "stopReq=%d inhibitRedraw=%d ===== disposed.",
                                    channel + 1, start, count, stopReq.load() ? 1 : 0, inhibitRedraw.load() ? 1 : 0);
        });
        return;
    }
    // For example, while expecting 200, a block at 300 inhibits drawing. While idle, expectedStart
    // is kIdle (-2), so any block inhibits.
    if (start != expectedStart || start > requestedCount) {
        inhibitRedraw = true;
        LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
            return wxString::Format("DataWatcher::UpdateGraph() ==Illegal Sequence.== channel%d, start@%d != "
                                    "%d, len=%d stopReq=%d ===== disposed.",
                                    channel + 1, expectedStart.load(), start, count, stopReq.load() ? 1 : 0);
        });
    } else if (channel == 1 && channel1End < start + count) {
        // Channel 1 of this pair was lost or cut short: taking channel 2 would
        // let the run complete with fill values in channel 1.
        inhibitRedraw = true;
        // The logged end is at least start, so a missing channel 1 block shows as ending where
        // this block begins.
        LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
            return wxString::Format("DataWatcher::UpdateGraph() ==Illegal Sequence.== channel2, start@%d, "
                                    "len=%d, channel1 up to %d stopReq=%d ===== disposed.",
                                    start, count, std::max(channel1End.load(), start), stopReq.load() ? 1 : 0);
        });
    } else {
        // The wire allows 24-bit indices; the store holds less.
        const int capacity = static_cast<int>(store.GetCapacity());
        // For example, with capacity 1000, start 950 and count 100, 50 samples are stored and 50
        // are logged as disposed. A start at or beyond capacity stores none.
        const int storable = std::clamp(capacity - start, 0, count);
        if (storable < count)
            LogHub::Write(wxString::Format("DataWatcher::UpdateGraph() channel%d, start@%d, len=%d beyond the "
                                           "store's %d samples ===== %d disposed.",
                                           channel + 1, start, count, capacity, count - storable),
                          LogCategory::StartSampling);
        const double fullScale = store.GetFullScale(channel);
        const double sign = store.GetSign(channel);
        const bool unsignedData = store.IsUnsigned(channel);
        // Sized for the largest frame, which bounds the number of samples a block can carry.
        double volts[DeviceProtocol::kMaxFrameBytes];
        for (int i = 0; i < storable; ++i)
            volts[i] = SampleConverter::ToVolts(samples[i], fullScale, sign, unsignedData);
        // One publication of the high-water count per block.
        store.SetRange(channel, static_cast<unsigned>(start), volts, static_cast<unsigned>(std::max(storable, 0)));
        // Channel 1 only records where its block ends. For example, a block covering 0..100 sets
        // channel1End to 100; a channel 2 block at 0 with 100 samples is then taken, but one with
        // 120 samples is refused.
        if (channel == 0) {
            channel1End = start + count;
        } else {
            // Channel 2 advances the pair and clears channel1End, so the next pair needs a fresh
            // channel 1 block.
            expectedStart = start + count;
            channel1End = kNoChannel1Block;
            // True only for the pair that crosses requestedCount. For example, with 500 requested,
            // a pair at 400 with 100 samples gives expectedStart 500 >= 500 and 400 < 500.
            runCompleted = start < requestedCount && expectedStart >= requestedCount;
        }
    }
    // Past the requested count, further blocks are not drawn. This also covers requestedCount
    // being dropped to 0 by RequestStop.
    if (expectedStart > requestedCount)
        inhibitRedraw = true;
}

void DataWatcher::SetConfiguration(int channels, int adcs, int arefMillivolts, std::uint8_t slowestCode,
                                   std::uint8_t fastestCode, int bufferSize)
{
    LogHub::Write(wxString::Format("DataHandler::SetConfiguration() Channels=[%d], ADCs=[%d], Aref=[%d]mV, "
                                   "SlowestPeriod=[%d], FastestPeriod=[%d], BufferSize=[%d]",
                                   channels, adcs, arefMillivolts, slowestCode, fastestCode, bufferSize),
                  LogCategory::Config);
    DeviceConf& device = settings.GetDeviceConf();
    device.Channels = channels;
    device.ADCs = adcs;
    // Millivolts to volts: 5000 becomes 5.0.
    device.Aref = arefMillivolts * 0.001;
    // A value the program cannot use keeps the previous one: a buffer of 0
    // would ask the box for no samples, a period outside the table would
    // raise every sample period to the "no value" entry.
    if (PeriodTable::IsPeriod(slowestCode))
        device.SlowestPeriod.SetCode(slowestCode);
    else
        LogKept("SlowestPeriod", slowestCode, "no period of the table", device.SlowestPeriod.Code());
    if (PeriodTable::IsPeriod(fastestCode))
        device.FastestPeriod.SetCode(fastestCode);
    else
        LogKept("FastestPeriod", fastestCode, "no period of the table", device.FastestPeriod.Code());
    const int capacity = static_cast<int>(GraphControl::GetCapacity());
    // For example, with capacity 1000, a reported size of 0 or 2000 keeps the previous BufferSize.
    const bool usableBuffer = bufferSize >= 1 && bufferSize <= capacity;
    if (!usableBuffer)
        LogKept("BufferSize", bufferSize, wxString::Format("outside 1..%d", capacity), device.BufferSize.load());
    {
        // An apply copies the display record and puts the box's buffer size
        // back only once Reported is set: the sizes and Reported change
        // together, never half way through an apply.
        const auto guard = settings.LockShared();
        if (usableBuffer) {
            device.BufferSize = bufferSize;
            settings.GetDispControl().ApplyDeviceBufferSize(bufferSize);
        }
        // Set even when the buffer size was kept, so the configuration counts as reported.
        device.Reported = true;
    }
}

// Writes one General-category line per rejected field, with the value received and the value kept.
void DataWatcher::LogKept(const char* field, int received, const wxString& why, int kept)
{
    LogHub::Write(wxString::Format("DataHandler::SetConfiguration() %s=[%d] is %s: kept [%d]", field, received,
                                   why, kept),
                  LogCategory::General);
}

void DataWatcher::SetSettings(std::uint8_t range1, std::uint8_t position1, std::uint8_t switch1,
                              std::uint8_t range2, std::uint8_t position2, std::uint8_t switch2,
                              std::uint8_t level)
{
    LogHub::Write(wxString::Format("DataHandler::SetSettings() Range1=[%d], Position1=[%d], Switch1=[0x%-2.2X], "
                                   "Range2=[%d], Position2=[%d], Switch2=[0x%-2.2X], level=%d",
                                   range1, position1, switch1, range2, position2, switch2, level),
                  LogCategory::Settings);
    // Indexed by channel 0 and 1, so both loops below can treat the channels alike.
    const std::uint8_t ranges[kChannelCount] = {range1, range2};
    const std::uint8_t positions[kChannelCount] = {position1, position2};
    const std::uint8_t switches[kChannelCount] = {switch1, switch2};

    for (int c = 0; c < kChannelCount; ++c) {
        // Coupling follows the box only for channels whose input switch is under device control.
        // It is written outside the range lock.
        if (settings.GetInputSwitchControl(c).ControlType.load() == kControlFromDevice)
            settings.Coupling[c] = CouplingFromSwitch(switches[c]);
    }
    // In history mode the ranges and vertical positions stay as they are; the trigger level below
    // is still taken.
    if (DisplayMode() != DisplayMode::kHistory) {
        const DeviceConf& device = settings.GetDeviceConf();
        // The range records may be replaced by an apply on the GUI thread,
        // and the GUI writes a range position with its microvolts per
        // division under the lock held exclusively: the pair is never torn.
        const auto guard = settings.LockShared();
        for (int c = 0; c < kChannelCount; ++c) {
            const RangeControl& range = settings.GetRangeControl(c);
            if (range.ControlType != kControlFromDevice)
                continue;
            // Clamped to at least 1, so numPosition - 1 is never negative in the final clamp.
            const int numPosition = std::clamp(range.NumPosition, 1, RangeControl::kMaxPositions);
            // The box's range is 1-based: 1 gives position 0, 0 gives LowerRange, and a range
            // above numPosition gives HigherRange. For example, with 8 positions, range 9 gives
            // HigherRange.
            int position = ranges[c] - 1;
            if (ranges[c] == 0)
                position = device.LowerRange.load();
            else if (ranges[c] > numPosition)
                position = device.HigherRange.load();
            settings.SetRangePosition(c, std::clamp(position, 0, numPosition - 1));
            settings.VerticalPosition[c] = positions[c];
        }
    }
    // Stored on every settings reply that carries settings, whatever the display mode.
    settings.TriggerLevel = level;
}

void DataWatcher::StopSampling()
{
    LogHub::Write("DataHandler::StopSampling()", LogCategory::StopSampling);
    // Acknowledges the stop, so a later STOP_SAMPLING sends again; from kIdle any further block
    // inhibits drawing.
    stopReq = false;
    expectedStart = kIdle;
}
