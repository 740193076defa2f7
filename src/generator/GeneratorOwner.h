#pragma once
// What the test-signal dialog needs of the main window around a generation.
// The main window implements it; the dialog calls it on the GUI thread from
// its GENERATE handler (and the CSV export uses the same wait).
class PeriodValue;

class GeneratorOwner {
public:
    static constexpr int kTimebaseA = 0;
    static constexpr int kTimebaseB = 1;

    virtual ~GeneratorOwner() = default;

    // Called before the store is replaced. Switch the display to HISTORY so
    // that no new run starts, then wait, bounded (a few seconds at most), until
    // the collector is idle and nothing writes the store. Returns false when
    // an acquisition still writes it at the end of the wait: the generation
    // is then refused.
    virtual bool StopAcquisitionAndWaitForIdle() = 0;

    // Knob "TIMEBASE A" (kTimebaseA) or "TIMEBASE B" (kTimebaseB).
    // TimeControl::GetValue of the knob.
    virtual PeriodValue GetTimebase(int knob) const = 0;
    // TimeControl::SetValue(value, false) of the knob.
    virtual void SetTimebase(int knob, const PeriodValue& value) = 0;
    // TimeControl::Redraw of the knob.
    virtual void RedrawTimebase(int knob) = 0;
};
