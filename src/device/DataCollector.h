#pragma once
// The acquisition engine: a worker thread that runs one step of the
// acquisition state machine every 10 ms while the serial port is open, and
// acts on a reply that ends a wait as soon as it arrives (StepOnReply). With
// the port closed it waits for the port to open and for the serial reader to
// begin the new line (DataHandler::IsLineReady). It
// contains the DataHandler (which contains the SerialPort), so constructing
// it starts the serial reader thread (which also handles the replies) and
// then the collector thread. The main dialog owns it and calls the public
// operations on the GUI thread; the front-panel handlers call
// SetRangeSwitchNeeded. RequestSampling, CancelSampling and Reset never
// wait for a step: they act at the next one.
//
// Destroying it stops and joins both threads (also while the
// program is not closing) and closes the port. Its threads read the settings
// and the ScopeState it is built with, tell the DisplayFeed it is built with
// what to draw and what went over the line, and end early once closing is
// set.
#include "device/AcquisitionStateMachine.h"
#include "device/CollectorStatus.h"
#include "device/DataHandler.h"
#include "device/ReplyFlags.h"
#include "platform/WakeSignal.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

class ClosingFlag;
class CollectorOwner;
class CommonVariables;
class DisplayFeed;
struct ScopeState;

class DataCollector : public wxThread {
public:
    static constexpr int kStepMs = 10;

    // The display outlives the collector (it hears of frames from the start).
    DataCollector(CommonVariables& settings, ScopeState& state, DisplayFeed& display,
                  const ClosingFlag& closing);
    ~DataCollector() override;

    // The steps begin once the owner is set (last, when the window is wired).
    void SetOwner(CollectorOwner* owner);

    // A REALTIME (length 0) or SINGLE (length -1) run, of the kind `mode`
    // asks for whatever the display mode shows when it starts.
    void RequestSampling(int mode, int lengthArgument) { machine.RequestSampling(mode, lengthArgument); }
    // HISTORY: no further run, not even one asked for and not yet started;
    // a run in progress goes on. Sends nothing.
    void CancelSampling() { machine.CancelSampling(); }
    // Back to Idle, for the line open now; with initialise, the next step
    // re-initialises the box.
    void Reset(bool initialise) { machine.Reset(initialise); }

    // Opens the port, then asks the next step to reset the machine (without
    // re-initialising the box) for the line it opened: until that step, the
    // machine's commands are still for the line before and go out on none.
    bool OpenPort(const wxString& name, int baud);
    void ClosePort() { handler.ClosePort(); }
    bool IsPortOpen() const { return handler.IsPortOpen(); }
    int GetBaudRate() const { return handler.GetBaudRate(); }
    wxString GetPortName() const { return handler.GetPortName(); }
    // Why the last OpenPort failed (device path and system error text).
    wxString GetOpenFailure() const { return handler.GetOpenFailure(); }
    // The port closed itself on a lost line (SerialPort::GetLineLossCount,
    // GetLineLoss): what the port dialog shows.
    unsigned GetLineLossCount() const { return handler.GetLineLossCount(); }
    wxString GetLineLoss() const { return handler.GetLineLoss(); }

    CollectorStatus GetStatus() const { return machine.GetStatus(); }
    // Idle once the requests made so far have been acted on by a step: after
    // CancelSampling, no run starts any more (AcquisitionStateMachine::IsIdle).
    bool IsIdle() const { return machine.IsIdle(); }

    // rangeSwitchNeeded: a range, coupling, position or trigger-level value
    // that the PC sets has changed; the next start sends RANGE_SWITCH first.
    void SetRangeSwitchNeeded(bool needed = true) { machine.SetRangeSwitchNeeded(needed); }
    bool IsRangeSwitchNeeded() const { return machine.IsRangeSwitchNeeded(); }

protected:
    ExitCode Entry() override;

private:
    const ClosingFlag& closing;
    WakeSignal wake{closing};  // replies that end a wait, the port opened, stop
    ReplyFlags replies;
    DataHandler handler;
    AcquisitionStateMachine machine;
    std::atomic<bool> stopRequested{false};
    bool started = false;
};
