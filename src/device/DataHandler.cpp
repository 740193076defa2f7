/*
 * Sends each command frame to the box through the port and keeps the watcher's reply state and the
 * sample store in step with it. Each send first checks that the line chosen with UseLine is still
 * the open one. A command for any other line neither logs nor writes. A change a command makes to
 * the watcher or the store runs through ActOnCommandLine, so it happens only while that line stays
 * open. Each frame is logged under its category before it is written.
 */
#include "device/DataHandler.h"

#include "device/CommandFrames.h"
#include "device/DeviceProtocol.h"
#include "store/ScopeState.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "settings/PeriodValue.h"

#include <wx/thread.h>

namespace {
constexpr int kRangeSwitchPauseMs = 2;
}  // namespace

DataHandler::DataHandler(ReplyFlags& flags, CommonVariables& liveSettings, ScopeState& scopeState,
                         PortActivityListener* activity, const ClosingFlag& closingFlag)
    : settings(liveSettings),
      state(scopeState),
      watcher(flags, liveSettings, scopeState),
      port(watcher, activity, closingFlag)
{
}

// Ready only when the open line is the one the watcher has begun. A newly opened line that the
// reader has not begun gives false, and so does kNoLine with the port closed.
bool DataHandler::IsLineReady() const
{
    const unsigned line = port.GetLine();
    return line != SerialDevice::kNoLine && watcher.GetBegunLine() == line;
}

// False when UseLine has not chosen a line, or when the port's line has changed since. Commands
// for an old line then send nothing.
bool DataHandler::OnCommandLine() const
{
    return commandLine != SerialDevice::kNoLine && port.GetLine() == commandLine;
}

int DataHandler::DisplayMode() const { return state.panel.displayMode.load(); }

void DataHandler::Write(const CommandFrame& frame)
{
    port.WriteOnLine(commandLine, frame.bytes, static_cast<int>(frame.length));
}

void DataHandler::SendNullMessage(unsigned count)
{
    if (!OnCommandLine())
        return;
    const CommandFrame frame = CommandFrames::NullMessage(count);
    LogHub::Write("DataHandler::SendNullMessage()", LogCategory::Config, frame.bytes, frame.length);
    Write(frame);
}

void DataHandler::SendResetAll()
{
    if (!OnCommandLine())
        return;
    const CommandFrame frame = CommandFrames::ResetAll();
    LogHub::Write("DataHandler::SendResetAll()", LogCategory::Config, frame.bytes, frame.length);
    Write(frame);
    // The watcher is cleared after the frame is written, and only while the command line is still
    // open; a line opened in between keeps its own state.
    ActOnCommandLine([this] {
        watcher.ClearRedrawInhibit();
        watcher.ClearStopRequest();
    });
}

void DataHandler::SendGetConf()
{
    if (!OnCommandLine())
        return;
    const CommandFrame frame = CommandFrames::GetConfiguration();
    LogHub::Write("DataHandler::SendGetConf()", LogCategory::Config, frame.bytes, frame.length);
    Write(frame);
    ActOnCommandLine([this] { watcher.ClearStopRequest(); });
}

void DataHandler::SendGetSettings()
{
    if (!OnCommandLine())
        return;
    const CommandFrame frame = CommandFrames::GetSettings();
    // The log line keeps the spelling that saved logs and their readers know.
    LogHub::WriteIfOn(
        LogCategory::Settings,
        [&] { return wxString::Format("DataHandler::SendGetSettigns()  mode=%d", DisplayMode()); }, frame.bytes,
        frame.length);
    Write(frame);
    ActOnCommandLine([this] { watcher.ClearStopRequest(); });
}

void DataHandler::SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2,
                                  std::uint8_t s2, std::uint8_t p2)
{
    if (!OnCommandLine())
        return;
    const CommandFrame frame = CommandFrames::RangeSwitch(r1, s1, p1, r2, s2, p2);
    LogHub::WriteIfOn(
        LogCategory::Settings,
        [&] {
            return wxString::Format("DataHandler::SendRangeSwitch() mode=%d, r1=%-2.2X, s1=%-2.2X, p1=%-2.2X, "
                                    "r2=%-2.2X, s2=%-2.2X, p2=%-2.2X",
                                    DisplayMode(), r1, s1, p1, r2, s2, p2);
        },
        frame.bytes, frame.length);
    Write(frame);
    // Blocks the calling thread for 2 ms after the write, before it can send its next command.
    wxThread::Sleep(kRangeSwitchPauseMs);
}

void DataHandler::SendStartSampling(const PeriodValue& period, int tm, int tl, int du, int delay, int count)
{
    // The watcher and store are armed before the frame is written, so no reply of this run can
    // arrive first. If the line is no longer open, nothing is armed and nothing is sent.
    const bool armed = ActOnCommandLine([&] {
        watcher.ClearStopRequest();
        GraphControl& store = state.sampleStore;
        store.UpdateScaling(0, settings);
        store.UpdateScaling(1, settings);
        // Only samples of this run may complete it.
        store.ResetHighWater();
        watcher.ArmRun(count);
    });
    if (!armed)
        return;
    const CommandFrame frame =
        CommandFrames::StartSampling(static_cast<std::uint8_t>(period.Code()), tm, tl, du, delay, count);
    LogHub::WriteIfOn(
        LogCategory::StartSampling,
        [&] { return wxString::Format("DataHandler::SendStartSampling() mode=%d", DisplayMode()); }, frame.bytes,
        frame.length);
    Write(frame);
}

void DataHandler::SendStopSampling()
{
    bool alreadyRequested = false;
    // RequestStop tells whether a stop is already outstanding. Every call on the open line is
    // logged, but only the first stop is written.
    if (!ActOnCommandLine([&] { alreadyRequested = watcher.RequestStop(); }))
        return;
    const CommandFrame frame = CommandFrames::StopSampling();
    LogHub::WriteIfOn(
        LogCategory::StopSampling,
        [&] { return wxString::Format("DataHandler::SendStopSampling() STOP_REQ mode=%d", DisplayMode()); },
        frame.bytes, frame.length);
    if (alreadyRequested)
        return;  // sent once until acknowledged or another command clears it
    Write(frame);
}
