#pragma once
// What a front-panel control asks of the window it sits in: the decisions that
// involve more than one panel (display mode, timebase mode and knob values),
// redraws, range switches and the held data's sample period. Each panel is
// handed its owner (SetOwner / Init), so no panel reaches another. Every call
// comes from the GUI thread. A panel whose owner is still null does nothing
// that needs one. The display mode is read from PanelState.
#include "settings/PeriodValue.h"
#include "store/PanelModes.h"

class TimeControl;

class PanelOwner {
public:
    virtual ~PanelOwner() = default;

    // The one start/stop entry: mode 1 REALTIME, 2 HISTORY, 3 HOLD, 4 SINGLE;
    // length is the run's length argument (0 REALTIME, -1 SINGLE).
    virtual void ChangeMode(int mode, int length, bool redraw, bool quiet) = 0;
    // A horizontal-mode request from Horizont (1 A, 2 A inten'd by B, 3 B).
    virtual void ChangeTimebaseMode(unsigned int mode) = 0;
    // A knob asks for a new time per division; the owner decides and sets it
    // back through TimeControl::SetValue.
    virtual void OnTimeControlChanged(TimeControl* knob, const PeriodValue& value, bool redraw) = 0;
    // The scope erases and redraws what it shows.
    virtual void RequestEraseRedraw() = 0;
    // A value the box applies changed: the next start sends a range switch first.
    virtual void SetRangeSwitchNeeded() = 0;
    // Sample period of the data held in the sample store.
    virtual PeriodValue GetHeldSamplePeriod() const = 0;
};
