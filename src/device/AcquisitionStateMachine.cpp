/*
 * Drives the box through a status machine run by periodic Step calls and by StepOnReply when a
 * reply arrives. GUI-thread calls (RequestSampling, CancelSampling, Reset) only append to a locked
 * queue; each step first takes and applies that queue, then runs the handler for the current
 * status. The status moves from Idle through waits for the configuration, settings, range-switch,
 * sample and stop replies. countdown counts steps until a time-out, and retries counts consecutive
 * time-outs until re-initialisation. status, requestPending and continuous are atomics that IsIdle
 * reads from another thread, so their write order matters. Without an owner the steps do nothing.
 */
#include "device/AcquisitionStateMachine.h"

#include "device/CollectorOwner.h"
#include "device/DeviceCommands.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "settings/CommonVariables.h"
#include "store/DisplayFeed.h"
#include "store/ScopeState.h"

#include <wx/datetime.h>

#include <algorithm>

namespace {
constexpr int kTriggerFreeRun = 0;
constexpr int kCode100ms = 0x1B;
constexpr int kInitPauseMs = 10;
constexpr int kTimeoutPauseMs = 10;
// The pause passed to TimedOut after a sample-reply time-out, taken only once the retry limit is
// passed.
constexpr int kSampleTimeoutPauseMs = 100;

// Keeps only the low eight bits: 0x1234 becomes 0x34, and -1 becomes 0xFF.
std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
}  // namespace

AcquisitionStateMachine::AcquisitionStateMachine(DeviceCommands& commandSink, ReplyFlags& flags,
                                                 CommonVariables& liveSettings, ScopeState& scopeState,
                                                 DisplayFeed& displayFeed)
    : commands(commandSink), replies(flags), settings(liveSettings), state(scopeState), display(displayFeed)
{
}

void AcquisitionStateMachine::SetOwner(CollectorOwner* newOwner)
{
    owner = newOwner;
}

void AcquisitionStateMachine::SetSleeper(std::function<void(int)> sleeper)
{
    sleep = std::move(sleeper);
}

// The request is built here, on the calling thread, from the panel state, display control and
// trigger level as they are at request time. With no owner set, the request is dropped.
void AcquisitionStateMachine::RequestSampling(int mode, int lengthArgument)
{
    if (!owner.load())
        return;
    GuiRequest request(GuiRequest::kSample);
    request.sample.Build(lengthArgument, state.panel, settings.GetDispControl(), settings.TriggerLevel.load());
    request.sample.mode = mode;
    Queue(request);
}

void AcquisitionStateMachine::CancelSampling()
{
    Queue(GuiRequest(GuiRequest::kCancel));
}

// Records the line that is open now, so ApplyReset can switch the commands to it on the stepping
// thread.
void AcquisitionStateMachine::Reset(bool initialise)
{
    GuiRequest request(GuiRequest::kReset);
    request.initialise = initialise;
    request.line = commands.GetOpenLine();
    Queue(request);
}

void AcquisitionStateMachine::Queue(const GuiRequest& request)
{
    std::lock_guard<std::mutex> guard(guiRequestsLock);
    // With the port closed no step takes the queue (a port that fails to
    // open queues a reset each time): a second HISTORY in a row changes
    // nothing, nor does a HISTORY or reset before a reset, which sets all
    // they set. So the queue stays short.
    if (request.kind == GuiRequest::kCancel && !guiRequests.empty() &&
        guiRequests.back().kind == GuiRequest::kCancel)
        return;
    // A reset drops every queued cancel and reset but keeps sample requests. For example, the
    // queue [sample, cancel, reset] plus a new reset becomes [sample, reset].
    if (request.kind == GuiRequest::kReset) {
        guiRequests.erase(std::remove_if(guiRequests.begin(), guiRequests.end(),
                                         [](const GuiRequest& queued) { return queued.kind != GuiRequest::kSample; }),
                          guiRequests.end());
    }
    guiRequests.push_back(request);
}

// guiRequestsInHand covers the gap between taking the queue and EndGuiRequests, so requests
// already swapped out but not yet applied do not read as idle.
bool AcquisitionStateMachine::IsIdle() const
{
    {
        std::lock_guard<std::mutex> guard(guiRequestsLock);
        if (!guiRequests.empty() || guiRequestsInHand)
            return false;
    }
    // The step that took the last requests has ended: the status shows any
    // run it started, and the two flags any run still to come (all set
    // before EndGuiRequests, read after the lock). A later step hands a run
    // on from one to the next, setting the next before it clears the last:
    // a request becomes a series (continuous, then requestPending cleared),
    // and a single shot leaves the series once the status shows its run
    // (status, then continuous cleared). Read in the opposite order, no
    // instant in between reads as idle.
    return !requestPending.load() && !continuous.load() && status.load() == Idle;
}

// The queue is swapped out under the lock and applied outside it, so Queue on the GUI thread never
// waits for an apply. The return value tells the caller whether EndGuiRequests is owed.
bool AcquisitionStateMachine::TakeGuiRequests()
{
    std::vector<GuiRequest> taken;
    {
        std::lock_guard<std::mutex> guard(guiRequestsLock);
        if (guiRequests.empty())
            return false;
        taken.swap(guiRequests);
        guiRequestsInHand = true;
    }
    for (const GuiRequest& request : taken) {
        switch (request.kind) {
        case GuiRequest::kSample: ApplySampleRequest(request.sample); break;
        case GuiRequest::kCancel: ApplyCancel(); break;
        case GuiRequest::kReset: ApplyReset(request.initialise, request.line); break;
        }
    }
    return true;
}

void AcquisitionStateMachine::EndGuiRequests()
{
    std::lock_guard<std::mutex> guard(guiRequestsLock);
    guiRequestsInHand = false;
}

// A new request replaces any pending one. If a request or a series was already running,
// conditionChanged makes CheckForSampleReply stop the current run so the new conditions take
// effect.
void AcquisitionStateMachine::ApplySampleRequest(const SampleRequest& request)
{
    pending = request;
    if (requestPending || continuous)
        conditionChanged = true;
    requestPending = true;
    holdOffCount = kRequestHoldOff;
}

void AcquisitionStateMachine::ApplyCancel()
{
    // A request taken but not yet started is dropped with the rest.
    pending.valid = false;
    requestPending = false;
    continuous = false;
    conditionChanged = false;
}

// Setting status to Idle directly abandons any reply wait in progress. initRequested decides
// whether the next idle step sends the initialisation sequence, and retries starts again from
// zero.
void AcquisitionStateMachine::ApplyReset(bool initialise, unsigned line)
{
    // The reply sequence needs no reset here: the serial reader resets it
    // as it begins each line, before the line's first frame.
    commands.UseLine(line);
    status = Idle;
    requestPending = false;
    continuous = false;
    conditionChanged = false;
    replies.Clear();
    initRequested = initialise;
    retries = 0;
}

// Requests are applied before the status handler runs, so a cancel queued for this tick is seen by
// it. EndGuiRequests comes after the handler, so IsIdle cannot read idle before the handler has
// acted on the requests.
void AcquisitionStateMachine::Step()
{
    if (!owner.load())
        return;
    const bool tookRequests = TakeGuiRequests();
    switch (status.load()) {
    case Idle: CheckForIdle(); break;
    case WaitConfigReply: CheckForConfigReply(); break;
    case WaitSettingReply: CheckForSettingReply(); break;
    case WaitAfterSwitch: CheckForSwitchWait(); break;
    case WaitSampleReply: CheckForSampleReply(); break;
    case WaitStopReply: CheckForStopReply(); break;
    }
    if (tookRequests)
        EndGuiRequests();
}

int AcquisitionStateMachine::DisplayMode() const { return state.panel.displayMode.load(); }

// Without a sleeper (as in tests), pauses are skipped.
void AcquisitionStateMachine::Pause(int milliseconds)
{
    if (sleep)
        sleep(milliseconds);
}

void AcquisitionStateMachine::LogState(const char* text, int category)
{
    LogHub::WriteIfOn(category, [&] {
        return text + wxString::Format("  mode=%d/status=%d", DisplayMode(), static_cast<int>(status.load()));
    });
}

// Reads under the shared settings lock and is true as soon as any channel's input-switch or range
// control has the given type.
bool AcquisitionStateMachine::HasControlType(int type) const
{
    const auto guard = settings.LockShared();
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        if (settings.GetInputSwitchControl(c).ControlType.load() == type ||
            settings.GetRangeControl(c).ControlType == type)
            return true;
    }
    return false;
}

// Each call uses up one step of countdown and reports a time-out only once it reaches zero. The
// time-out that first takes retries past kRetriesBeforeInit also pauses and requests
// initialisation. Only a successful reply sets retries back to zero.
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
    // The initialisation sequence has priority over everything else: a null message, a reset and a
    // configuration request, with pauses in between, followed by a wait for the configuration
    // reply.
    if (initRequested) {
        LogState("DataCollector::CheckForIdle() init requested", LogCategory::Config);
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
    // A taken request becomes a series here, with the hold-off count set for the first run.
    if (requestPending) {
        // The series is set before the request is cleared (IsIdle).
        continuous = true;
        requestPending = false;
        holdOffCount = kFirstRunHoldOff;
    }
    // The settings poll happens once the counter has passed kSettingsPollTicks. That tick returns
    // even when no channel takes its control from the device, so it never starts a run as well.
    if (idleTicks++ >= kSettingsPollTicks) {
        idleTicks = 0;
        if (HasControlType(kControlFromDevice)) {
            LogState("DataCollector::CheckForIdle() setting request", LogCategory::Settings);
            countdown = kSettingsReplySteps;
            commands.SendGetSettings();
            status = WaitSettingReply;
        }
        return;
    }
    const int holdOff = settings.GetDispControl().HoldOff.load();
    // holdOffCount counts up one per idle call until it passes HoldOff. For example, with HoldOff
    // 3 and a count of 0, the fourth call starts the run. In free-run trigger mode the count jumps
    // to HoldOff, so the run starts in this same call, and idleTicks is set so the next idle call
    // polls the settings first.
    if (continuous && holdOff >= holdOffCount) {
        if (state.panel.triggerMode.load() == kTriggerFreeRun) {
            holdOffCount = holdOff;
            idleTicks = kSettingsPollTicks;
        }
        ++holdOffCount;
    }
    // After HISTORY no run starts, whatever the hold-off count left behind.
    if (!continuous || holdOff >= holdOffCount)
        return;
    LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
        return wxString::Format("DataCollector::CheckForIdle() Hold-Off-Timer Countup  mode=%d/status=%d "
                                "count=%d/%d",
                                DisplayMode(), static_cast<int>(status.load()), holdOffCount.load(), holdOff);
    });
    // A pending request moves into active only once; later runs of the series reuse active,
    // including its reqLen.
    if (pending.valid) {
        active = pending;
        pending.valid = false;
    }
    if (!active.valid)
        return;
    // The range-switch frame is sent only when the PC sets the ranges and a switch was flagged;
    // the start then follows after the switch wait.
    if (HasControlType(kControlFromPc) && rangeSwitchNeeded) {
        rangeSwitchNeeded = false;
        RequestRangeSwitch();
    } else {
        StartSamplingAfterSetting();
    }
}

// On the reply, every channel's range control takes the box's reference voltage, and the poll
// counter starts again. With PC-controlled ranges, the switch frame goes out and the status goes
// back to Idle, with no start. On a time-out, initialisation is requested again for the next idle
// step.
void AcquisitionStateMachine::CheckForConfigReply()
{
    if (replies.configReplied) {
        retries = 0;
        LogState("DataCollector::CheckForConfigReply() GetConfiguration replyed", LogCategory::Config);
        replies.configReplied = false;
        {
            // Vref and VrefModified go together: no apply in between.
            const auto guard = settings.LockShared();
            for (int c = 0; c < CommonVariables::kChannels; ++c)
                settings.GetRangeControl(c).AdoptDeviceVref(settings.GetDeviceConf().GetAref());
        }
        idleTicks = 0;
        const bool fromDevice = HasControlType(kControlFromDevice);
        const bool fromPc = HasControlType(kControlFromPc);
        if (fromDevice) {
            countdown = kSettingsReplySteps;
            commands.SendGetSettings();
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
        LogState("DataCollector::CheckForConfigReply() GetConfiguration reply timeout", LogCategory::Config);
        status = Idle;
        initRequested = true;
    }
}

// The settings reply is applied to the owner's controls and the status goes back to Idle. A
// time-out also goes back to Idle and asks for initialisation only through TimedOut's retry limit.
void AcquisitionStateMachine::CheckForSettingReply()
{
    if (replies.settingsReplied) {
        retries = 0;
        LogState("DataCollector::CheckForSettingReply() setting replyed", LogCategory::Settings);
        replies.settingsReplied = false;
        ApplySettingsToControls();
        status = Idle;
        return;
    }
    if (TimedOut(kTimeoutPauseMs)) {
        LogState("DataCollector::CheckForSettingReply() GetSetting reply timeout", LogCategory::Settings);
        status = Idle;
    }
}

// Counts down the steps set by RequestRangeSwitch before starting the run.
void AcquisitionStateMachine::CheckForSwitchWait()
{
    if (--countdown <= 0)
        StartSamplingAfterSetting();
}

// For each channel, the range byte comes from the element at the clamped RangePosition, read under
// the shared lock. The vertical position is clamped to 0..255 and mirrored when the element's
// polarity is set (200 becomes 55). The coupling selects the DC or AC byte, and any other value
// selects the GND byte.
void AcquisitionStateMachine::RequestRangeSwitch()
{
    std::uint8_t r[2], s[2], p[2];
    for (int c = 0; c < CommonVariables::kChannels; ++c) {
        const int position = std::clamp(settings.RangePosition[c].load(), 0, RangeControl::kMaxPositions - 1);
        int controlByte = 0;
        bool inverted = false;
        {
            const auto guard = settings.LockShared();
            const RangeControlElement& element = settings.GetRangeControl(c).Elements[position];
            controlByte = element.ControlByte;
            inverted = element.Polarity != 0;
        }
        r[c] = LowByte(controlByte);
        int vertical = std::clamp(settings.VerticalPosition[c].load(), 0, 255);
        if (inverted)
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

// Clears sampleReplied so that a reply left over from before is not taken as data for the new run.
// restartGuard starts counting down the steps during which a new request or changed condition may
// not stop the run.
void AcquisitionStateMachine::StartSamplingAfterSetting()
{
    LogState("DataCollector::StartSamplingAfterSetting() sampling request", LogCategory::StartSampling);
    holdOffCount = 0;
    restartGuard = kRestartGuardSteps;
    state.startPending = false;
    conditionChanged = false;
    replies.sampleReplied = false;
    // HISTORY (or HOLD) can arrive during the wait after a range switch: then
    // no start frame goes out, and waiting for its data would only end in a
    // time-out that counts towards re-initialising the box.
    if (!StartSampleRequest())
        status = Idle;
}

// Rebuilds active from the current panel, display control and trigger level, keeping its reqLen.
// For periods above slowBound, both reply time-outs grow with the ratio q, capped at 1,000,000.
// For example, q = 5 gives kFirstBlockSteps + 5 * kFirstBlockStepsPerSlowPeriod steps for the
// first block.
bool AcquisitionStateMachine::StartSampleRequest()
{
    if (!continuous)
        return false;
    CollectorOwner& current = *owner.load();
    active.Build(active.reqLen, state.panel, settings.GetDispControl(), settings.TriggerLevel.load());

    const PeriodValue slowBound(kCode100ms);
    if (active.period > slowBound) {
        const int q = static_cast<int>(std::min<std::int64_t>(active.period.Ratio(slowBound), 1000000));
        firstReplyTimeout = kFirstBlockSteps + kFirstBlockStepsPerSlowPeriod * q;
        nextReplyTimeout = kNextBlockSteps + kNextBlockStepsPerSlowPeriod * q;
    } else {
        firstReplyTimeout = kFirstBlockSteps;
        nextReplyTimeout = kNextBlockSteps;
    }

    const int mode = DisplayMode();
    if (active.mode != DisplayMode::kSingle) {
        LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
            return wxString::Format("DataCollector::StartSampleRequest() DISPLAY_MODE_REALTIME  "
                                    "mode=%dstatus=%d, timeout=%d:%d",
                                    mode, static_cast<int>(status.load()), firstReplyTimeout.load(),
                                    nextReplyTimeout.load());
        });
        StartCollection();
    } else {
        LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
            return wxString::Format("DataCollector::StartSampleRequest() DISPLAY_MODE_SINGLE_REQUEST  "
                                    "mode=%d/status=%d, timeout=%d:%d reqLen=%d, num=%d",
                                    mode, static_cast<int>(status.load()), firstReplyTimeout.load(),
                                    nextReplyTimeout.load(), active.reqLen, active.num);
        });
        // The owner receives the period code the store holds before StartCollection sets the new
        // period.
        current.SetDisplayMode(DisplayMode::kHistory);
        current.OnSingleShotStarted(state.sampleStore.GetPeriod().Code());
        StartCollection();
        // A single shot ends the series, once the status shows its run (IsIdle).
        continuous = false;
    }
    return true;
}

void AcquisitionStateMachine::StartCollection()
{
    GraphControl& store = state.sampleStore;
    // Resetting the drawn counts makes the first block of this run a full redraw in
    // TakeSampleReply.
    drawn1 = 0;
    drawn2 = 0;
    requestedCount = active.num;
    store.SetPeriod(active.period);
    LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
        return wxString::Format("DataCollectorThread::StartCollection() SendStartSampling mode=%d:%d, "
                                "period=%dx10^%dpS, tm=%x, tl=%d, DU=%d, delay=%d, num=%d",
                                DisplayMode(), static_cast<int>(status.load()),
                                active.period.Mantissa(), active.period.Exponent(), active.tm, active.tl,
                                active.DU, active.delay, active.num);
    });
    // The run is under way from the moment its START can reach the wire:
    // another thread reading the status (the window waiting for the
    // collector to be idle) must not see Idle while the box already sends.
    countdown = firstReplyTimeout.load();
    status = WaitSampleReply;
    commands.SendStartSampling(active.period, active.tm, active.tl, active.DU, active.delay, active.num);
    // UNow: the readout, the CSV header and its file name show milliseconds.
    store.SetStartTime(wxDateTime::UNow());
}

// Stops the run and sets holdOffCount for the next idle phase. SendStop(HoldOff) lets the next run
// start on the first idle call after the stop reply; SendStop(1) waits HoldOff idle calls again
// when HoldOff is at least 1.
void AcquisitionStateMachine::SendStop(int holdOff)
{
    countdown = kStopReplySteps;
    commands.SendStopSampling();
    status = WaitStopReply;
    holdOffCount = holdOff;
}

// restartGuard drops by one each step. A new request during a run waits until the guard has run
// out, then becomes a series and stops the current run, and the restart then waits through the
// hold-off. A changed condition is handled only after the guard has run out as well.
void AcquisitionStateMachine::CheckForSampleReply()
{
    --restartGuard;
    if (requestPending) {
        if (restartGuard > 0)
            return;
        continuous = true;
        requestPending = false;
        SendStop(1);
        return;
    }
    if (replies.sampleReplied) {
        TakeSampleReply();
    } else if (TimedOut(kSampleTimeoutPauseMs)) {
        LogState("DataCollector::CheckForSampleReply() StartSampling reply timeout", LogCategory::StartSampling);
        SendStop(settings.GetDispControl().HoldOff.load());
    }
    if (conditionChanged && restartGuard <= 0) {
        LogState("DataCollector::CheckForSampleReply() sample condition changed", LogCategory::StartSampling);
        conditionChanged = false;
        replies.stopReplied = false;
        SendStop(settings.GetDispControl().HoldOff.load());
    }
}

// Each block re-arms the time-out with nextReplyTimeout. Only what both channels have received
// counts: with drawn counts 100 and 120 and high-water marks 200 and 180, the draw covers 80
// samples from 100. A drawFrom of 0 asks for a full redraw. While startPending is set, the counts
// are updated but nothing is drawn and the run is not ended here.
void AcquisitionStateMachine::TakeSampleReply()
{
    retries = 0;
    replies.sampleReplied = false;
    countdown = nextReplyTimeout.load();
    GraphControl& store = state.sampleStore;
    received1 = static_cast<int>(store.GetHighWater(0));
    received2 = static_cast<int>(store.GetHighWater(1));
    received = std::min(received1, received2);
    drawFrom = std::min(drawn1, drawn2);
    LogHub::WriteIfOn(LogCategory::StartSampling, [&] {
        return wxString::Format("DataCollector::CheckForSampleReply() SampleReplyed mode=%d/status=%d, "
                                "recieved=%d/%d, request=%d",
                                DisplayMode(), static_cast<int>(status.load()), received1, received2,
                                requestedCount);
    });
    if (state.startPending.load())
        return;
    const bool completeRun = received >= requestedCount;
    if (completeRun || drawFrom < received) {
        if (drawFrom == 0)
            display.RequestDraw(false, 0, 0);
        else
            display.RequestDraw(true, drawFrom, received - drawFrom);
        drawn1 = received1;
        drawn2 = received2;
    }
    if (completeRun) {
        conditionChanged = false;
        status = Idle;
    }
}

// Uses the same rule as TakeSampleReply: the smaller of the two channels' high-water marks against
// the requested count.
bool AcquisitionStateMachine::IsRunComplete() const
{
    const GraphControl& store = state.sampleStore;
    return static_cast<int>(std::min(store.GetHighWater(0), store.GetHighWater(1))) >= requestedCount;
}

bool AcquisitionStateMachine::IsFreeRunning() const
{
    return continuous && !requestPending && !initRequested && state.panel.triggerMode.load() == kTriggerFreeRun;
}

// Only the reply the current status waits for is handled. A sample reply is taken here only once
// the run is complete, so partial blocks are left to Step.
void AcquisitionStateMachine::StepOnReply()
{
    if (!owner.load())
        return;
    const bool tookRequests = TakeGuiRequests();
    switch (status.load()) {
    case WaitConfigReply:
        if (replies.configReplied)
            CheckForConfigReply();
        break;
    case WaitSettingReply:
        if (replies.settingsReplied)
            CheckForSettingReply();
        break;
    case WaitSampleReply:
        if (replies.sampleReplied && IsRunComplete())
            TakeSampleReply();
        break;
    case WaitStopReply:
        if (replies.stopReplied)
            CheckForStopReply();
        break;
    default:
        break;
    }
    // Free-running, the idle steps between two runs (the settings poll, then
    // the start) wait for nothing.
    for (int step = 0; step < kFreeRunIdleSteps && status.load() == Idle && IsFreeRunning(); ++step)
        CheckForIdle();
    if (tookRequests)
        EndGuiRequests();
}

// Sample data still arriving after the stop re-arms the countdown, so it does not count towards a
// stop time-out.
void AcquisitionStateMachine::CheckForStopReply()
{
    if (replies.sampleReplied) {
        retries = 0;
        replies.sampleReplied = false;
        countdown = kStopReplySteps;
    }
    if (replies.stopReplied) {
        retries = 0;
        LogState("DataCollector::CheckForStopReply() stopSampling replyed", LogCategory::StopSampling);
        replies.stopReplied = false;
        idleTicks = 0;
        status = Idle;
        return;
    }
    if (TimedOut(kTimeoutPauseMs)) {
        LogState("DataCollector::CheckForStopReply() StopSampling reply timeout", LogCategory::StopSampling);
        status = Idle;
    }
}

// With the port closed, nothing is applied. The per-division values are compared with those last
// shown, so the owner learns whether they changed.
void AcquisitionStateMachine::ApplySettingsToControls()
{
    if (!commands.IsPortOpen())
        return;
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
