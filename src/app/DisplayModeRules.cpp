/*
 * Turns a display-mode request, a horizontal-mode change or a new knob value into flag sets that
 * the dialog carries out; the functions keep no state, so the same inputs always give the same
 * plan.
 */
#include "app/DisplayModeRules.h"

DisplayModeRules::ModeChange DisplayModeRules::PlanModeChange(int mode, int length, bool redraw, bool quiet,
                                                              int oldMode, bool portOpen)
{
    ModeChange plan;
    // E.g. a hold request from HISTORY becomes a REALTIME request with length 0; a hold request
    // met in REALTIME stays a hold.
    if (mode == DisplayMode::kHoldRequest && oldMode != DisplayMode::kRealtime) {
        // The hold button reads "REALTIME" outside REALTIME.
        mode = DisplayMode::kRealtime;
        length = 0;
    }
    plan.mode = mode;
    plan.length = length;
    switch (mode) {
    case DisplayMode::kRealtime:
    case DisplayMode::kSingle:
        plan.reapplyFixedRanges = true;
        // Exactly one of start and refuse is set: sampling starts only with the port open,
        // otherwise the plan refuses and the mode stays.
        plan.start = portOpen;
        plan.refuse = !portOpen;
        break;
    case DisplayMode::kHistory:
        plan.cancel = true;
        break;
    case DisplayMode::kHoldRequest:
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
    const bool changesKnob = (newMode == HorizontalMode::kTimebaseB) != (oldMode == HorizontalMode::kTimebaseB);
    follow.restart = displayMode == DisplayMode::kRealtime && changesKnob;
    follow.eraseRedraw = true;
    return follow;
}

DisplayModeRules::FollowUp DisplayModeRules::AfterTimebaseA(int displayMode)
{
    FollowUp follow;
    follow.restart = displayMode == DisplayMode::kRealtime;
    // Knob A restarts sampling in REALTIME and only redraws in HISTORY; other modes get neither.
    follow.eraseRedraw = displayMode == DisplayMode::kHistory;
    return follow;
}

DisplayModeRules::FollowUp DisplayModeRules::AfterTimebaseB(int displayMode, int horizontalMode)
{
    FollowUp follow;
    if (displayMode != DisplayMode::kRealtime && displayMode != DisplayMode::kHistory) {
        return follow;
    }
    if (horizontalMode == HorizontalMode::kIntensifiedByB) {
        // The intensified window moves; the data stay valid.
        follow.eraseRedraw = true;
    } else if (horizontalMode == HorizontalMode::kTimebaseB) {
        follow.restart = displayMode == DisplayMode::kRealtime;
        follow.eraseRedraw = displayMode == DisplayMode::kHistory;
    }
    return follow;
}

PeriodValue DisplayModeRules::LimitKnobB(const PeriodValue& knobA, const PeriodValue& requested, bool& redraw)
{
    // Equal counts as above: requesting exactly A still sets redraw, and redraw is never cleared
    // here.
    if (knobA <= requested) {
        redraw = true;
        return knobA;
    }
    return requested;
}
