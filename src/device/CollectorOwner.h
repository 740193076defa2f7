#pragma once
// What the acquisition engine calls back in the main window. The main dialog
// implements it; tests record the calls. The state the engine reads (panel
// mirrors, display mode, start-pending flag, sample store) comes from the
// ScopeState it is built with, not from here.
//
// Every method is called from worker threads (the collector thread, the
// serial reader), so each must be thread-safe and must not touch a window
// directly: the calls that change controls are handed to the GUI thread
// (GuiHop) by the implementation, and return at once.
#include "device/PortActivityListener.h"

class CollectorOwner : public PortActivityListener {
public:
    // Sets the display mode at once (the value worker threads read) and has
    // the GUI thread show it on the buttons (QuorvelDialog::ApplyMode).
    virtual void SetDisplayMode(int mode) = 0;

    // Scope::RequestDraw: erase-and-redraw (false, 0, 0) or a partial draw of
    // the new samples [startX, startX + length). Any thread.
    virtual void RequestDraw(bool partial, int startX, int length) = 0;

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
