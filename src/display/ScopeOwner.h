#pragma once
// What the scope calls back in the main window. The main dialog implements it
// and hands itself to Scope::SetOwner; tests record the calls. The state the
// scope and its drawing thread read comes from the ScopeState they are built
// with, not from here. GUI thread only.
class ScopeOwner {
public:
    virtual ~ScopeOwner() = default;

    // Mouse wheel over the canvas: TimePart::StepTimebaseUp (up) or
    // TimePart::StepTimebaseDown.
    virtual void StepTimebase(bool up) = 0;
};
