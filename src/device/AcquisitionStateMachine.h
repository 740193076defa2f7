#pragma once
// The acquisition engine's state machine without its thread: one Step() per
// 10 ms initialises the box, polls its settings, switches ranges, starts runs,
// follows the arriving blocks, posts draw requests, restarts after the
// hold-off and stops or re-initialises on time-outs. DataCollector runs Step()
// on its thread; tests call it directly. A step pauses and writes to the port
// (each write waits for the output to drain), so the GUI thread never waits
// for one: its calls (RequestSampling, CancelSampling, Reset) only queue the
// request, under a lock held for the queueing alone, and the next Step or
// StepOnReply takes the queued requests in order before its own work. The
// rest of the machine's state is the collector thread's own; what other
// threads may read of it is atomic.
// It reads the settings (non-atomic range records under their shared lock)
// and the ScopeState it is built with, and posts its draw requests to the
// DisplayFeed it is built with; the owner only hears what it must do to the
// controls.
#include "device/CollectorStatus.h"
#include "device/ReplyFlags.h"
#include "device/SampleRequest.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class CollectorOwner;
class CommonVariables;
class DeviceCommands;
class DisplayFeed;
struct ScopeState;

class AcquisitionStateMachine {
public:
    // Step counts at 10 ms per step.
    static constexpr int kConfigReplySteps = 100;
    static constexpr int kSettingsReplySteps = 200;
    static constexpr int kSwitchWaitSteps = 40;
    static constexpr int kFirstBlockSteps = 3000;
    static constexpr int kFirstBlockStepsPerSlowPeriod = 50;
    static constexpr int kNextBlockSteps = 200;
    static constexpr int kNextBlockStepsPerSlowPeriod = 10;
    static constexpr int kStopReplySteps = 200;
    static constexpr int kSettingsPollTicks = 11;  // the 12th idle step polls
    static constexpr int kRestartGuardSteps = 5;
    static constexpr int kRetriesBeforeInit = 3;
    static constexpr int kFirstRunHoldOff = 9999;
    static constexpr int kRequestHoldOff = 100;
    // Free-running, a run starts at the latest on the second idle step.
    static constexpr int kFreeRunIdleSteps = 2;

    AcquisitionStateMachine(DeviceCommands& commands, ReplyFlags& flags, CommonVariables& settings,
                            ScopeState& state, DisplayFeed& display);

    // Once, before the steps act (they do nothing until it is set); the
    // owner outlives the machine's use of it.
    void SetOwner(CollectorOwner* newOwner);
    // How the machine sleeps inside a step (none by default, for tests).
    // Before the first step.
    void SetSleeper(std::function<void(int milliseconds)> sleeper);

    // GUI thread; each returns at once and acts at the next step.
    // A run of `mode`, REALTIME (a series of runs) or SINGLE (one shot); the
    // run keeps the kind it was asked for, whatever the display mode shows
    // when it starts.
    void RequestSampling(int mode, int lengthArgument);
    // HISTORY: no further run starts, not even one asked for and not yet
    // started; a run under way goes on until it completes or times out.
    void CancelSampling();
    // Back to Idle; the commands from then on are for the port's line open
    // at this call (DeviceCommands::GetOpenLine).
    void Reset(bool initialise);
    CollectorStatus GetStatus() const { return status.load(); }
    // Idle, with every request made so far acted on: none waits in the
    // queue, none has been taken by a step that has not yet ended (that step
    // may still start the run a request asked for), no run is under way and
    // none will start without a new request. Any thread; what a wait for the
    // idle collector asks (after CancelSampling, before the store is used).
    bool IsIdle() const;
    // Set by the front-panel handlers when a value the box applies changed.
    void SetRangeSwitchNeeded(bool needed) { rangeSwitchNeeded = needed; }
    bool IsRangeSwitchNeeded() const { return rangeSwitchNeeded.load(); }

    // Collector thread: one step of the current status.
    void Step();
    // Collector thread, between two steps when a reply has arrived: what the
    // next step would do with the reply (a configuration, settings or stop
    // reply, the last block of a run), without counting a step; then, when
    // a free-running acquisition is idle, the idle steps that start the next
    // run. Time-outs, the hold-off and the settings poll still count steps.
    void StepOnReply();

    // State a test or the log may look at.
    int GetRetries() const { return retries.load(); }
    bool IsContinuous() const { return continuous.load(); }
    bool IsInitRequested() const { return initRequested.load(); }
    int GetHoldOffCount() const { return holdOffCount.load(); }
    int GetCountdown() const { return countdown.load(); }
    int GetFirstReplyTimeout() const { return firstReplyTimeout.load(); }
    int GetNextReplyTimeout() const { return nextReplyTimeout.load(); }

private:
    // A call of the GUI thread, waiting for the next step.
    struct GuiRequest {
        enum Kind { kSample, kCancel, kReset };
        explicit GuiRequest(Kind what) : kind(what) {}
        Kind kind;
        SampleRequest sample;     // kSample: built when the call was made
        bool initialise = false;  // kReset
        unsigned line = 0;        // kReset: the line open at the call
    };
    void Queue(const GuiRequest& request);
    // Collector thread: what the queued calls do, in the order they were
    // made. Returns whether it took any: the step then ends with
    // EndGuiRequests, and until then the machine does not count as idle.
    bool TakeGuiRequests();
    void EndGuiRequests();
    void ApplySampleRequest(const SampleRequest& request);
    void ApplyCancel();
    void ApplyReset(bool initialise, unsigned line);

    void CheckForIdle();
    void CheckForConfigReply();
    void CheckForSettingReply();
    void CheckForSwitchWait();
    void CheckForSampleReply();
    void CheckForStopReply();
    void TakeSampleReply();
    bool IsRunComplete() const;
    bool IsFreeRunning() const;
    void RequestRangeSwitch();
    void StartSamplingAfterSetting();
    // Sends the start frame of a REALTIME or SINGLE run, as the request asked;
    // false when HISTORY came first and no run starts.
    bool StartSampleRequest();
    void StartCollection();
    void ApplySettingsToControls();

    // The shared time-out rule: counts the step down; on the time-out counts
    // a retry and asks for re-initialisation after the fourth in a row.
    bool TimedOut(int extraSleepMs);
    void SendStop(int holdOff);
    bool HasControlType(int type) const;
    void Pause(int milliseconds);
    void LogState(const char* text, int category);
    int DisplayMode() const;

    DeviceCommands& commands;
    ReplyFlags& replies;
    CommonVariables& settings;
    ScopeState& state;
    DisplayFeed& display;
    std::function<void(int)> sleep;

    mutable std::mutex guiRequestsLock;  // held only to queue, take or look at requests
    std::vector<GuiRequest> guiRequests;
    bool guiRequestsInHand = false;  // taken by the step under way; under the lock

    // What other threads may read (the getters above, IsIdle, the owner and
    // the range-switch flag the GUI thread sets): atomic.
    std::atomic<bool> continuous{false};
    std::atomic<bool> requestPending{false};
    std::atomic<bool> initRequested{false};
    std::atomic<bool> rangeSwitchNeeded{false};
    std::atomic<CollectorOwner*> owner{nullptr};
    std::atomic<CollectorStatus> status{Idle};
    std::atomic<int> retries{0};
    std::atomic<int> countdown{0};
    std::atomic<int> firstReplyTimeout{kFirstBlockSteps};
    std::atomic<int> nextReplyTimeout{kNextBlockSteps};
    std::atomic<int> holdOffCount{0};
    // The stepping thread's own (the collector thread; a test's own thread
    // when it steps the machine): nothing else reads or writes them.
    SampleRequest pending;  // the last request taken, until a run starts with it
    SampleRequest active;
    bool conditionChanged = false;
    int restartGuard = 0;
    int idleTicks = 0;
    int requestedCount = 0;
    int drawFrom = 0;
    int drawn1 = 0;
    int drawn2 = 0;
    int received = 0;
    int received1 = 0;
    int received2 = 0;
    int shownUvPerDiv1 = -1;
    int shownUvPerDiv2 = -1;
};
