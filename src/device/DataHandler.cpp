#include "device/DataHandler.h"

#include "app/QuorvelApp.h"
#include "device/CollectorOwner.h"
#include "device/CommandFrames.h"
#include "device/DeviceLog.h"
#include "device/DeviceProtocol.h"
#include "display/GraphControl.h"
#include "settings/PeriodValue.h"

namespace {
constexpr int kClosedSleepMs = 20;
constexpr int kEmptySleepMs = 10;
constexpr int kBatchPauseMs = 2;
constexpr int kRangeSwitchPauseMs = 2;
}  // namespace

DataHandler::DataHandler(ReplyFlags& flags) : wxThread(wxTHREAD_JOINABLE), watcher(flags)
{
    watcher.ResetSequence();
    started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

DataHandler::~DataHandler()
{
    stopRequested = true;
    if (started)
        Wait();  // joins even a thread that has already ended
}

void DataHandler::SetOwner(CollectorOwner* newOwner)
{
    owner = newOwner;
    watcher.SetOwner(newOwner);
    port.SetActivityListener(newOwner);
}

int DataHandler::DisplayMode() const
{
    CollectorOwner* current = owner.load();
    return current ? current->GetDisplayMode() : 0;
}

void DataHandler::DiscardReceived()
{
    if (port.IsOpen())
        port.DiscardReceived();
}

void DataHandler::Write(const CommandFrame& frame)
{
    if (port.IsOpen())
        port.WriteData(frame.bytes, static_cast<int>(frame.length));
}

void DataHandler::SendNullMessage(unsigned count)
{
    const CommandFrame frame = CommandFrames::NullMessage(count);
    DeviceLog::Write("DataHandler::SendNullMessage()", DeviceLog::kConfiguration, frame.bytes, frame.length);
    Write(frame);
}

void DataHandler::SendResetAll()
{
    const CommandFrame frame = CommandFrames::ResetAll();
    DeviceLog::Write("DataHandler::SendResetAll()", DeviceLog::kConfiguration, frame.bytes, frame.length);
    Write(frame);
    watcher.inhibitRedraw = false;
    watcher.stopReq = false;
}

void DataHandler::SendGetConf()
{
    const CommandFrame frame = CommandFrames::GetConfiguration();
    DeviceLog::Write("DataHandler::SendGetConf()", DeviceLog::kConfiguration, frame.bytes, frame.length);
    Write(frame);
    watcher.stopReq = false;
}

void DataHandler::SendGetSettigns()
{
    const CommandFrame frame = CommandFrames::GetSettings();
    DeviceLog::Write(wxString::Format("DataHandler::SendGetSettigns()  mode=%d", DisplayMode()),
                     DeviceLog::kSettings, frame.bytes, frame.length);
    Write(frame);
    watcher.stopReq = false;
}

void DataHandler::SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2,
                                  std::uint8_t s2, std::uint8_t p2)
{
    const CommandFrame frame = CommandFrames::RangeSwitch(r1, s1, p1, r2, s2, p2);
    DeviceLog::Write(wxString::Format("DataHandler::SendRangeSwitch() mode=%d, r1=%-2.2X, s1=%-2.2X, p1=%-2.2X, "
                                      "r2=%-2.2X, s2=%-2.2X, p2=%-2.2X",
                                      DisplayMode(), r1, s1, p1, r2, s2, p2),
                     DeviceLog::kSettings, frame.bytes, frame.length);
    if (port.IsOpen()) {
        Write(frame);
        wxThread::Sleep(kRangeSwitchPauseMs);
    }
}

void DataHandler::SendStartSampling(const PeriodValue& period, int tm, int tl, int du, int delay, int count)
{
    watcher.stopReq = false;
    if (CollectorOwner* current = owner.load()) {
        GraphControl& store = current->GetSampleStore();
        store.UpdateScaling(0);
        store.UpdateScaling(1);
        // Only samples of this run may complete it.
        store.ResetHighWater();
    }
    watcher.requestedCount = count;
    watcher.expectedStart = DataWatcher::kArmed;
    const CommandFrame frame =
        CommandFrames::StartSampling(static_cast<std::uint8_t>(period.Code()), tm, tl, du, delay, count);
    DeviceLog::Write(wxString::Format("DataHandler::SendStartSampling() mode=%d", DisplayMode()),
                     DeviceLog::kStartSampling, frame.bytes, frame.length);
    Write(frame);
}

void DataHandler::SendStopSampling()
{
    watcher.inhibitRedraw = true;
    watcher.requestedCount = 0;
    watcher.expectedStart = DataWatcher::kIdle;
    const CommandFrame frame = CommandFrames::StopSampling();
    DeviceLog::Write(wxString::Format("DataHandler::SendStopSampling() STOP_REQ mode=%d", DisplayMode()),
                     DeviceLog::kStopSampling, frame.bytes, frame.length);
    if (watcher.stopReq.exchange(true))
        return;  // sent once until acknowledged or another command clears it
    if (port.IsOpen()) {
        port.DiscardReceived();
        Write(frame);
    }
}

wxThread::ExitCode DataHandler::Entry()
{
    std::uint8_t frame[DeviceProtocol::kMaxFrameBytes];
    unsigned taken = 0;
    while (!stopRequested.load() && !wxGetApp().IsClosing()) {
        if (!port.IsOpen()) {
            wxThread::Sleep(kClosedSleepMs);
            continue;
        }
        if (port.IsReceivedEmpty()) {
            wxThread::Sleep(kEmptySleepMs);
            continue;
        }
        unsigned count = 0;
        if (port.ReadData(frame, sizeof frame, count) && count > 0 && frame[0] > 0)
            watcher.DoCommand(frame, count);
        if (++taken % kFramesBetweenPauses == 0)
            wxThread::Sleep(kBatchPauseMs);
    }
    return nullptr;
}
