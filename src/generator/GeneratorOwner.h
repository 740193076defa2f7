#pragma once
// What the test-signal dialog needs, around a generation, from whoever runs
// the acquisition and holds the timebase knobs: the acquisition stopped
// before the store is replaced, and the knobs read and set to the new data's
// period.
// The dialog calls it on the GUI thread from its GENERATE handler (the CSV
// export uses the same wait).
class PeriodValue;

class GeneratorOwner {
public:
    static constexpr int kTimebaseA = 0;
    static constexpr int kTimebaseB = 1;

    // How the wait for an idle acquisition ended.
    enum class IdleWait {
        Idle,          // nothing writes the store any more
        StillRunning,  // an acquisition still writes it when the wait gave up
        Closing,       // the program began closing during the wait: do nothing more, say nothing
    };

    virtual ~GeneratorOwner() = default;

    // Called before the store is replaced. Switch the display to HISTORY so
    // that no new run starts, then wait, bounded (a few seconds at most), until
    // the collector is idle and nothing writes the store. StillRunning: the
    // generation is refused with a message. Closing: the close of the main
    // window was asked meanwhile; the dialog ends without a message, so that
    // the program exits as an idle close does.
    virtual IdleWait StopAcquisitionAndWaitForIdle() = 0;

    // Knob "TIMEBASE A" (kTimebaseA) or "TIMEBASE B" (kTimebaseB): its time
    // per division.
    virtual PeriodValue GetTimebase(int knob) const = 0;
    // Sets the knob to value without redrawing it and without the rules
    // between the two knobs (the knob itself still refuses, in HISTORY, a
    // value below the held data's sample period).
    virtual void SetTimebase(int knob, const PeriodValue& value) = 0;
    // Redraws the knob.
    virtual void RedrawTimebase(int knob) = 0;
};
