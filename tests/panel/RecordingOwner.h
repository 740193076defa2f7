#pragma once
// A stand-in main window for the panel tests: records every call the panels
// make of their owner, and answers knob requests the way the main window
// does when asked to (SetValue back on the knob). The display mode lives in
// the panels' PanelState.
#include "panel/PanelOwner.h"
#include "panel/TimeControl.h"
#include "settings/PeriodTable.h"

#include <vector>

class RecordingOwner : public PanelOwner {
public:
    struct ModeCall {
        int mode;
        int length;
        bool redraw;
        bool quiet;
    };
    struct KnobRequest {
        TimeControl* knob;
        int code;
        bool redraw;
    };

    void ChangeMode(int mode, int length, bool redraw, bool quiet) override {
        modeCalls.push_back({mode, length, redraw, quiet});
    }
    void ChangeTimebaseMode(unsigned int mode) override { timebaseModeCalls.push_back(mode); }
    void OnTimeControlChanged(TimeControl* knob, const PeriodValue& value, bool redraw) override {
        knobRequests.push_back({knob, value.Code(), redraw});
        if (applyKnobRequests)
            knob->SetValue(value, redraw);
    }
    void RequestEraseRedraw() override { ++eraseRedraws; }
    void SetRangeSwitchNeeded() override { ++rangeSwitches; }
    PeriodValue GetHeldSamplePeriod() const override { return heldPeriod; }

    PeriodValue heldPeriod{0x26};  // 2 uS
    bool applyKnobRequests = false;

    std::vector<ModeCall> modeCalls;
    std::vector<unsigned int> timebaseModeCalls;
    std::vector<KnobRequest> knobRequests;
    int eraseRedraws = 0;
    int rangeSwitches = 0;
};
