#pragma once
// What the scope asks of whoever holds the timebase knobs: the mouse wheel
// over the canvas steps the active knob. Handing an owner to Scope::SetOwner
// is also what lets the scope draw (it ignores draw requests before); tests
// hand in a recording stand-in. The state the scope and its drawing thread
// read comes from the ScopeState they are built with, not from here. GUI
// thread only.
class ScopeOwner {
public:
    virtual ~ScopeOwner() = default;

    // Mouse wheel over the canvas: the active knob one step up (up) or down.
    virtual void StepTimebase(bool up) = 0;
};
