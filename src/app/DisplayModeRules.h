#pragma once
// The rules of the display modes and of the two timebase knobs, without a
// window: what a mode request, a horizontal-mode change or a new knob value
// must do, given the state it meets. QuorvelDialog asks them on the GUI thread
// and carries the answers out on its panels and its collector.
#include "settings/PeriodValue.h"
#include "store/PanelModes.h"

class DisplayModeRules {
public:
    // What ChangeMode does, step by step, in this order.
    struct ModeChange {
        int mode = 0;                     // the request after "HOLD outside REALTIME starts REALTIME"
        int length = 0;                   // handed to RequestSampling
        bool reapplyFixedRanges = false;  // fixed range positions again, dials redrawn
        bool start = false;               // POSITION 0, ApplyMode(mode), start pending, RequestSampling
        bool refuse = false;              // the "Please connect ..." log line; the mode stays
        bool cancel = false;              // CancelSampling, ApplyMode(HISTORY)
        bool raiseKnobB = false;          // HOLD: knob B up to the held period, or only redrawn
        bool redrawKnobs = false;         // the mode changes: both knobs show the other period text
        bool eraseRedraw = false;         // an erase-and-redraw request at the end
    };
    static ModeChange PlanModeChange(int mode, int length, bool redraw, bool quiet, int oldMode, bool portOpen);

    // Display modes the dialog stores (ApplyMode ignores every other value).
    static bool IsStoredMode(int mode) { return mode == DisplayMode::kRealtime || mode == DisplayMode::kHistory || mode == DisplayMode::kSingle; }

    // What follows a change of timebase or of the horizontal mode.
    struct FollowUp {
        bool restart = false;      // ChangeMode(REALTIME, 0, true, true)
        bool eraseRedraw = false;  // Scope::RequestDraw(false, 0, 0)
        bool operator==(const FollowUp& other) const
        {
            return restart == other.restart && eraseRedraw == other.eraseRedraw;
        }
    };
    static FollowUp AfterHorizontalModeChange(int displayMode, int oldMode, int newMode);
    // After knob A took a new value.
    static FollowUp AfterTimebaseA(int displayMode);
    // After knob B took a new value.
    static FollowUp AfterTimebaseB(int displayMode, int horizontalMode);

    // Knob B never above knob A: a request at or above A becomes exactly A,
    // and is then drawn at once.
    static PeriodValue LimitKnobB(const PeriodValue& knobA, const PeriodValue& requested, bool& redraw);
    // Knob A set below knob B pulls B down to the same value.
    static bool PullsKnobBDown(const PeriodValue& newKnobA, const PeriodValue& knobB) { return newKnobA < knobB; }
};
