#pragma once
// What the scope, its drawing thread and its draw requests need of the main
// window. The main dialog implements it and hands itself to Scope::SetOwner;
// tests implement it with a PanelState and a sample store of their own.
//
// Every query may be called from any thread (the drawing thread, the
// acquisition thread posting requests) and must read only atomic state.
// StepTimebase is called on the GUI thread only.
class GraphControl;
struct PanelState;

class ScopeOwner {
public:
    virtual ~ScopeOwner() = default;

    // 1 REALTIME, 2 HISTORY, 4 SINGLE; 0 before the first mode is applied.
    virtual int GetDisplayMode() const = 0;
    // Set while a requested run has not started yet: the scope draws nothing.
    virtual bool IsStartPending() const = 0;
    // The front panel's atomic mirrors.
    virtual const PanelState& GetPanelState() const = 0;
    // The sample store; lives as long as the owner.
    virtual GraphControl& GetSampleStore() = 0;
    // The channel's display POSITION slider x 0.01 (0.0 for another channel).
    virtual double GetChannelPosition(int channel) const = 0;
    // Mouse wheel over the canvas: TimePart::StepTimebaseUp (up) or
    // TimePart::StepTimebaseDown. GUI thread.
    virtual void StepTimebase(bool up) = 0;
};
