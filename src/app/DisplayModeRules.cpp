#include "app/DisplayModeRules.h"

DisplayModeRules::ModeChange DisplayModeRules::PlanModeChange(int mode, int length, bool redraw, bool quiet,
                                                              int oldMode, bool portOpen)
{
    ModeChange plan;
    if (mode == kHoldRequest && oldMode != kRealtime) {
        // The hold button reads "REALTIME" outside REALTIME.
        mode = kRealtime;
        length = 0;
    }
    plan.mode = mode;
    plan.length = length;
    switch (mode) {
    case kRealtime:
    case kSingle:
        plan.reapplyFixedRanges = true;
        plan.start = portOpen;
        plan.refuse = !portOpen;
        break;
    case kHistory:
        plan.cancel = true;
        break;
    case kHoldRequest:
        plan.cancel = true;
        plan.raiseKnobB = true;
        break;
    default:
        break;
    }
    plan.redrawKnobs = mode != oldMode;
    plan.eraseRedraw = redraw && !quiet;
    return plan;
}

DisplayModeRules::FollowUp DisplayModeRules::AfterHorizontalModeChange(int displayMode, int oldMode, int newMode)
{
    FollowUp follow;
    if (newMode == oldMode) {
        return follow;
    }
    // Only TIMEBASE B acquires with the other knob.
    const bool changesKnob = (newMode == kTimebaseB) != (oldMode == kTimebaseB);
    follow.restart = displayMode == kRealtime && changesKnob;
    follow.eraseRedraw = true;
    return follow;
}

DisplayModeRules::FollowUp DisplayModeRules::AfterTimebaseA(int displayMode)
{
    FollowUp follow;
    follow.restart = displayMode == kRealtime;
    follow.eraseRedraw = displayMode == kHistory;
    return follow;
}

DisplayModeRules::FollowUp DisplayModeRules::AfterTimebaseB(int displayMode, int horizontalMode)
{
    FollowUp follow;
    if (displayMode != kRealtime && displayMode != kHistory) {
        return follow;
    }
    if (horizontalMode == kIntensifiedByB) {
        // The intensified window moves; the data stay valid.
        follow.eraseRedraw = true;
    } else if (horizontalMode == kTimebaseB) {
        follow.restart = displayMode == kRealtime;
        follow.eraseRedraw = displayMode == kHistory;
    }
    return follow;
}

PeriodValue DisplayModeRules::LimitKnobB(const PeriodValue& knobA, const PeriodValue& requested, bool& redraw)
{
    if (knobA <= requested) {
        redraw = true;
        return knobA;
    }
    return requested;
}
