#include "device/AcquisitionStateMachine.h"

#include "app/QuorvelApp.h"
#include "device/CollectorOwner.h"
#include "device/DeviceCommands.h"
#include "device/DeviceLog.h"
#include "display/GraphControl.h"
#include "panel/PanelState.h"
#include "settings/CommonVariables.h"

#include <wx/datetime.h>

#include <algorithm>

namespace {
constexpr int kTriggerFreeRun = 0;
constexpr int kCode100ms = 0x1B;
constexpr int kInitPauseMs = 10;
constexpr int kTimeoutPauseMs = 10;
constexpr int kSampleTimeoutPauseMs = 100;

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
}  // namespace

AcquisitionStateMachine::AcquisitionStateMachine(DeviceCommands& commandSink, ReplyFlags& flags)
    : commands(commandSink), replies(flags)
{
}

void AcquisitionStateMachine::SetOwner(CollectorOwner* newOwner)
{
    std::lock_guard<std::mutex> guard(lock);
    owner = newOwner;
    commands.ResetSequence();
}

void AcquisitionStateMachine::SetSleeper(std::function<void(int)> sleeper)
{
    std::lock_guard<std::mutex> guard(lock);
    sleep = std::move(sleeper);
}

void AcquisitionStateMachine::RequestSampling(int lengthArgument)
{
    std::lock_guard<std::mutex> guard(lock);
    CollectorOwner* current = owner.load();
    if (!current)
        return;
    const CommonVariables& settings = Settings();
    pending.Build(lengthArgument, current->GetPanelState(), settings.GetDispControl(),
                  settings.TriggerLevel.load());
    if (requestPending || continuous)
        conditionChanged = true;
    requestPending = true;
    holdOffCount = kRequestHoldOff;
}

void AcquisitionStateMachine::CancelSampling()
{
    std::lock_guard<std::mutex> guard(lock);
    requestPending = false;
    continuous = false;
    conditionChanged = false;
}

void AcquisitionStateMachine::Reset(bool initialise)
{
    std::lock_guard<std::mutex> guard(lock);
    commands.ResetSequence();
    status = Idle;
    requestPending = false;
    continuous = false;
    initRequested = false;
    conditionChanged = false;
    replies.Clear();
    initRequested = initialise;
    retries = 0;
}

SampleRequest AcquisitionStateMachine::GetActiveRequest()
{
    std::lock_guard<std::mutex> guard(lock);
    return active;
}

void AcquisitionStateMachine::Step()
{
    std::lock_guard<std::mutex> guard(lock);
    if (!owner.load())
        return;
    switch (status.load()) {
    case Idle: CheckForIdle(); break;
    case WaitConfigReply: CheckForConfigReply(); break;
    case WaitSettingReply: CheckForSettingReply(); break;
    case WaitAfterSwitch: CheckForSwitchWait(); break;
    case WaitSampleReply: CheckForSampleReply(); break;
    case WaitStopReply: CheckForStopReply(); break;
    }
}

CommonVariables& AcquisitionStateMachine::Settings() const { return wxGetApp().GetSettings(); }

int AcquisitionStateMachine::DisplayMode() const
{
    CollectorOwner* current = owner.load();
    return current ? current->GetDisplayMode() : 0;
}

void AcquisitionStateMachine::Pause(int milliseconds)
{
    if (sleep)
        sleep(milliseconds);
}

void AcquisitionStateMachine::LogState(const wxString& text, int category)
{
    DeviceLog::Write(text + wxString::Format("  mode=%d/status=%d", DisplayMode(), static_cast<int>(status.load())),
                     category);
}

bool AcquisitionStateMachine::HasControlType(int type) const
{
    const CommonVariables& settings = Settings();
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        if (settings.GetInputSwitchControl(c).ControlType.load() == type ||
            settings.GetRangeControl(c).ControlType == type)
            return true;
    }
    return false;
}

bool AcquisitionStateMachine::TimedOut(int extraSleepMs)
{
    if (--countdown > 0)
        return false;
    if (++retries > kRetriesBeforeInit) {
        Pause(extraSleepMs);
        initRequested = true;
    }
    return true;
}

void AcquisitionStateMachine::CheckForIdle()
{
    if (initRequested) {
        LogState("DataCollector::CheckForIdle() init requested", DeviceLog::kConfiguration);
        initRequested = false;
        commands.SendNullMessage(12);
        Pause(kInitPauseMs);
        commands.SendResetAll();
        Pause(kInitPauseMs);
        countdown = kConfigReplySteps;
        commands.SendGetConf();
        status = WaitConfigReply;
        return;
    }
    if (requestPending) {
        requestPending = false;
        continuous = true;
        holdOffCount = kFirstRunHoldOff;
    }
    if (idleTicks++ >= kSettingsPollTicks) {
        idleTicks = 0;
        if (HasControlType(kControlFromDevice)) {
            LogState("DataCollector::CheckForIdle() setting request", DeviceLog::kSettings);
            countdown = kSettingsReplySteps;
            commands.SendGetSettigns();
            status = WaitSettingReply;
        }
        return;
    }
    const int holdOff = Settings().GetDispControl().HoldOff.load();
    if (continuous && holdOff >= holdOffCount) {
        if (owner.load()->GetPanelState().triggerMode.load() == kTriggerFreeRun) {
            holdOffCount = holdOff;
            idleTicks = kSettingsPollTicks;
        }
        ++holdOffCount;
    }
    if (holdOff >= holdOffCount)
        return;
    DeviceLog::Write(wxString::Format("DataCollector::CheckForIdle() Hold-Off-Timer Countup  mode=%d/status=%d "
                                      "count=%d/%d",
                                      DisplayMode(), static_cast<int>(status.load()), holdOffCount.load(), holdOff),
                     DeviceLog::kStartSampling);
    if (pending.valid) {
        active = pending;
        pending.valid = false;
    }
    if (!active.valid)
        return;
    if (HasControlType(kControlFromPc) && rangeSwitchNeeded) {
        rangeSwitchNeeded = false;
        RequestRangeSwitch();
    } else {
        StartSamplingAfterSetting();
    }
}

void AcquisitionStateMachine::CheckForConfigReply()
{
    if (replies.configReplied) {
        retries = 0;
        LogState("DataCollector::CheckForConfigReply() GetConfiguration replyed", DeviceLog::kConfiguration);
        replies.configReplied = false;
        CommonVariables& settings = Settings();
        for (int c = 0; c < CommonVariables::kChannels; ++c)
            settings.GetRangeControl(c).AdoptDeviceVref(settings.GetDeviceConf().GetAref());
        idleTicks = 0;
        const bool fromDevice = HasControlType(kControlFromDevice);
        const bool fromPc = HasControlType(kControlFromPc);
        if (fromDevice) {
            countdown = kSettingsReplySteps;
            commands.SendGetSettigns();
            status = WaitSettingReply;
        }
        if (fromPc) {
            // No start follows here, so the switch wait is not needed.
            RequestRangeSwitch();
            status = Idle;
        } else if (!fromDevice) {
            status = Idle;
        }
        return;
    }
    if (TimedOut(kTimeoutPauseMs)) {
        LogState("DataCollector::CheckForConfigReply() GetConfiguration reply timeout", DeviceLog::kConfiguration);
        status = Idle;
        initRequested = true;
    }
}

void AcquisitionStateMachine::CheckForSettingReply()
{
    if (replies.settingsReplied) {
        retries = 0;
        LogState("DataCollector::CheckForSettingReply() setting replyed", DeviceLog::kSettings);
        replies.settingsReplied = false;
        ApplySettingsToControls();
        status = Idle;
        return;
    }
    if (TimedOut(kTimeoutPauseMs)) {
        LogState("DataCollector::CheckForSettingReply() GetSetting reply timeout", DeviceLog::kSettings);
        status = Idle;
    }
}

void AcquisitionStateMachine::CheckForSwitchWait()
{
    if (--countdown <= 0)
        StartSamplingAfterSetting();
}

void AcquisitionStateMachine::RequestRangeSwitch()
{
    const CommonVariables& settings = Settings();
    std::uint8_t r[2], s[2], p[2];
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        const RangeControl& range = settings.GetRangeControl(c);
        const int position = std::clamp(settings.RangePosition[c].load(), 0, RangeControl::kMaxPositions - 1);
        const RangeControlElement& element = range.Elements[position];
        r[c] = LowByte(element.ControlByte);
        int vertical = std::clamp(settings.VerticalPosition[c].load(), 0, 255);
        if (element.Polarity)
            vertical = 255 - vertical;
        p[c] = LowByte(vertical);
        const InputSwitchControl& input = settings.GetInputSwitchControl(c);
        switch (settings.Coupling[c].load()) {
        case kCouplingDC: s[c] = LowByte(input.ControlByteDC.load()); break;
        case kCouplingAC: s[c] = LowByte(input.ControlByteAC.load()); break;
        default: s[c] = LowByte(input.ControlByteGND.load()); break;
        }
    }
    commands.SendRangeSwitch(r[0], s[0], p[0], r[1], s[1], p[1]);
    countdown = kSwitchWaitSteps;
    status = WaitAfterSwitch;
}

void AcquisitionStateMachine::StartSamplingAfterSetting()
{
    LogState("DataCollector::StartSamplingAfterSetting() sampling request", DeviceLog::kStartSampling);
    holdOffCount = 0;
    restartGuard = kRestartGuardSteps;
    owner.load()->SetStartPending(false);
    conditionChanged = false;
    replies.sampleReplied = false;
    // HISTORY (or HOLD) can arrive during the wait after a range switch: then
    // no start frame goes out, and waiting for its data would only end in a
    // time-out that counts towards re-initialising the box.
    if (!StartSampleRequest()) {
        status = Idle;
        return;
    }
    countdown = firstReplyTimeout.load();
    status = WaitSampleReply;
}

bool AcquisitionStateMachine::StartSampleRequest()
{
    CollectorOwner& current = *owner.load();
    const CommonVariables& settings = Settings();
    active.Build(active.reqLen, current.GetPanelState(), settings.GetDispControl(), settings.TriggerLevel.load());

    const PeriodValue slowBound(kCode100ms);
    if (active.period > slowBound) {
        const int q = static_cast<int>(std::min<std::int64_t>(active.period.Ratio(slowBound), 1000000));
        firstReplyTimeout = kFirstBlockSteps + kFirstBlockStepsPerSlowPeriod * q;
        nextReplyTimeout = kNextBlockSteps + kNextBlockStepsPerSlowPeriod * q;
    } else {
        firstReplyTimeout = kFirstBlockSteps;
        nextReplyTimeout = kNextBlockSteps;
    }

    const int mode = current.GetDisplayMode();
    if (mode == DisplayMode::kRealtime) {
        DeviceLog::Write(wxString::Format("DataCollector::StartSampleRequest() DISPLAY_MODE_REALTIME  "
                                          "mode=%dstatus=%d, timeout=%d:%d",
                                          mode, static_cast<int>(status.load()), firstReplyTimeout.load(),
                                          nextReplyTimeout.load()),
                         DeviceLog::kStartSampling);
        StartCollection();
    } else if (mode == DisplayMode::kSingle) {
        DeviceLog::Write(wxString::Format("DataCollector::StartSampleRequest() DISPLAY_MODE_SINGLE_REQUEST  "
                                          "mode=%d/status=%d, timeout=%d:%d reqLen=%d, num=%d",
                                          mode, static_cast<int>(status.load()), firstReplyTimeout.load(),
                                          nextReplyTimeout.load(), active.reqLen, active.num),
                         DeviceLog::kStartSampling);
        continuous = false;
        current.SetDisplayMode(DisplayMode::kHistory);
        current.OnSingleShotStarted(current.GetSampleStore().GetPeriod().Code());
        StartCollection();
    } else {
        return false;
    }
    return true;
}

void AcquisitionStateMachine::StartCollection()
{
    CollectorOwner& current = *owner.load();
    GraphControl& store = current.GetSampleStore();
    drawn1 = 0;
    drawn2 = 0;
    requestedCount = active.num;
    store.SetPeriod(active.period);
    DeviceLog::Write(wxString::Format("DataCollectorThread::StartCollection() SendStartSampling mode=%d:%d, "
                                      "period=%dx10^%dpS, tm=%x, tl=%d, DU=%d, delay=%d, num=%d",
                                      current.GetDisplayMode(), static_cast<int>(status.load()),
                                      active.period.Mantissa(), active.period.Exponent(), active.tm, active.tl,
                                      active.DU, active.delay, active.num),
                     DeviceLog::kStartSampling);
    commands.SendStartSampling(active.period, active.tm, active.tl, active.DU, active.delay, active.num);
    store.SetStartTime(wxDateTime::Now());
}

void AcquisitionStateMachine::SendStop(int holdOff)
{
    countdown = kStopReplySteps;
    commands.SendStopSampling();
    status = WaitStopReply;
    holdOffCount = holdOff;
}

void AcquisitionStateMachine::CheckForSampleReply()
{
    CollectorOwner& current = *owner.load();
    --restartGuard;
    if (requestPending) {
        if (restartGuard > 0)
            return;
        requestPending = false;
        continuous = true;
        SendStop(1);
        return;
    }
    if (replies.sampleReplied) {
        retries = 0;
        replies.sampleReplied = false;
        countdown = nextReplyTimeout.load();
        GraphControl& store = current.GetSampleStore();
        received1 = static_cast<int>(store.GetHighWater(0));
        received2 = static_cast<int>(store.GetHighWater(1));
        received = std::min(received1, received2);
        drawFrom = std::min(drawn1, drawn2);
        DeviceLog::Write(wxString::Format("DataCollector::CheckForSampleReply() SampleReplyed mode=%d/status=%d, "
                                          "recieved=%d/%d, request=%d",
                                          current.GetDisplayMode(), static_cast<int>(status.load()), received1,
                                          received2, requestedCount),
                         DeviceLog::kStartSampling);
        if (!current.IsStartPending()) {
            const bool completeRun = received >= requestedCount;
            if (completeRun || drawFrom < received) {
                if (drawFrom == 0)
                    current.RequestDraw(false, 0, 0);
                else
                    current.RequestDraw(true, drawFrom, received - drawFrom);
                drawn1 = received1;
                drawn2 = received2;
            }
            if (completeRun) {
                conditionChanged = false;
                status = Idle;
            }
        }
    } else if (TimedOut(kSampleTimeoutPauseMs)) {
        LogState("DataCollector::CheckForSampleReply() StartSampling reply timeout", DeviceLog::kStartSampling);
        SendStop(Settings().GetDispControl().HoldOff.load());
    }
    if (conditionChanged && restartGuard <= 0) {
        LogState("DataCollector::CheckForSampleReply() sample condition changed", DeviceLog::kStartSampling);
        conditionChanged = false;
        replies.stopReplied = false;
        SendStop(Settings().GetDispControl().HoldOff.load());
    }
}

void AcquisitionStateMachine::CheckForStopReply()
{
    if (replies.sampleReplied) {
        retries = 0;
        replies.sampleReplied = false;
        countdown = kStopReplySteps;
    }
    if (replies.stopReplied) {
        retries = 0;
        LogState("DataCollector::CheckForStopReply() stopSampling replyed", DeviceLog::kStopSampling);
        replies.stopReplied = false;
        idleTicks = 0;
        status = Idle;
        return;
    }
    if (TimedOut(kTimeoutPauseMs)) {
        commands.DiscardReceived();
        LogState("DataCollector::CheckForStopReply() StopSampling reply timeout", DeviceLog::kStopSampling);
        status = Idle;
    }
}

void AcquisitionStateMachine::ApplySettingsToControls()
{
    if (!commands.IsPortOpen())
        return;
    const CommonVariables& settings = Settings();
    bool changed = false;
    const int uv1 = settings.MicroVoltsPerDiv[0].load();
    const int uv2 = settings.MicroVoltsPerDiv[1].load();
    if (uv1 != shownUvPerDiv1 || uv2 != shownUvPerDiv2) {
        shownUvPerDiv1 = uv1;
        shownUvPerDiv2 = uv2;
        changed = true;
    }
    owner.load()->ApplyDeviceSettingsToControls(changed);
}
