#pragma once
// What the acquisition engine needs of whoever holds the front panel's
// controls: the display mode it sets, the knob a single shot raises, the
// controls a settings reply moves. The engine is built with the rest: the
// ScopeState it reads (panel mirrors, display mode, start-pending flag,
// sample store) and the DisplayFeed that hears its draw requests and the
// port's activity.
//
// Every method is called from worker threads (the collector thread, the
// serial reader), so each must be thread-safe and must not touch a window
// directly: the calls that change controls hand the change to the GUI
// thread (GuiHop) and return at once.
class CollectorOwner {
public:
    virtual ~CollectorOwner() = default;

    // Sets the display mode at once (the value worker threads read) and has
    // the GUI thread show it on the mode buttons.
    virtual void SetDisplayMode(int mode) = 0;

    // A SINGLE run has just started (display mode already HISTORY): on the
    // GUI thread, raise knob B to the held data's sample period (as it was
    // before this run, given as its PeriodValue code) when knob B is below it,
    // and redraw knob B.
    virtual void OnSingleShotStarted(int heldPeriodCode) = 0;

    // A settings reply was stored in the settings object: on the GUI thread,
    // show each channel's Coupling on its coupling buttons, move the register
    // position sliders and the trigger level slider to VerticalPosition and
    // TriggerLevel where they differ, and redraw both range dials when
    // redrawRangeDials is set.
    virtual void ApplyDeviceSettingsToControls(bool redrawRangeDials) = 0;
};
