#pragma once
// The timebase knob's pages and steps: which page of the 1-2-5 period table
// is shown, how a value is kept on it, what a centre click and a wheel step
// ask for, and the HISTORY limits of a step. Window-free; TimeControl owns
// one and calls it on the GUI thread. Every step past either end of the
// period table gives "nothing to request" instead of a missing entry.
#include "settings/PeriodValue.h"

#include <cstdint>

struct KnobPageSettings {
    bool changeEnable = true;       // ChangeEnable: two pages, centre click flips
    bool contiguousEnable = false;  // ContiguousEnable: steps may leave the page
    int numPositions = 20;          // NumPosition
    PeriodValue fastSpeedStart;     // first value of the fast page
    PeriodValue slowSpeedMax;       // last value of the slow page
};

class KnobPaging {
public:
    // A division in held data spans at least / at most this many samples.
    static constexpr std::int64_t kMinSamplesPerDiv = 10;
    static constexpr std::int64_t kMaxSamplesPerDiv = 25000;
    // Highest index a page may reach (the entry above it means "no value").
    static constexpr int kLastPeriodIndex = 47;

    bool IsFastPage() const { return fastPage; }

    // Table index of the first value of the page shown.
    int PageStartIndex(const KnobPageSettings& s) const;
    // The value at position i (0..N-1) of the page shown; nullptr past the table.
    const PeriodValue* PositionValue(const KnobPageSettings& s, int i) const;
    // Index of value on the page shown, or -1 when it is not on it.
    int PositionOf(const KnobPageSettings& s, const PeriodValue& value) const;

    // Page selection done at each painting: switches to the page the value
    // has moved onto (only with changeEnable).
    void SelectPage(const KnobPageSettings& s, const PeriodValue& value);
    // The nearest end of the page when value lies off it; nullptr when on it.
    const PeriodValue* ClampToPage(const KnobPageSettings& s, const PeriodValue& value) const;
    // Centre click: flips the page (only with changeEnable) and returns the
    // value at the same dial position on the new page, or nullptr.
    const PeriodValue* FlipPage(const KnobPageSettings& s, const PeriodValue& value);
    // Wheel steps: the value to request, or nullptr. heldPeriod limits the
    // steps in HISTORY (display mode 2).
    const PeriodValue* StepUp(const KnobPageSettings& s, const PeriodValue& value, int displayMode,
                              const PeriodValue& heldPeriod) const;
    const PeriodValue* StepDown(const KnobPageSettings& s, const PeriodValue& value, int displayMode,
                                const PeriodValue& heldPeriod) const;

private:
    static int FastStartIndex(const KnobPageSettings& s);
    static int SlowStartIndex(const KnobPageSettings& s);
    static const PeriodValue& Entry(int index);
    const PeriodValue& PageLast(const KnobPageSettings& s) const;
    static bool ModeAllows(const PeriodValue& r, int displayMode, const PeriodValue& heldPeriod, bool up);

    bool fastPage = true;
};
