/*
 * Maps the knob's dial positions onto a window of PeriodTable indices. The fast page starts at
 * fastSpeedStart and the slow page ends at slowSpeedMax; fastPage picks between them, but only
 * while changeEnable is set. Lookups clamp into 0..kLastPeriodIndex or return nullptr beyond it.
 * The step functions combine the page bounds with the display-mode limit from ModeAllows.
 */
#include "panel/KnobPaging.h"

#include "panel/PanelOwner.h"
#include "settings/PeriodTable.h"

#include <algorithm>

int KnobPaging::FastStartIndex(const KnobPageSettings& s) {
    return std::clamp(s.fastSpeedStart.Index(), 0, kLastPeriodIndex);
}

int KnobPaging::SlowStartIndex(const KnobPageSettings& s) {
    const int maxIndex = std::clamp(s.slowSpeedMax.Index(), 0, kLastPeriodIndex);
    // The slow page ends at slowSpeedMax, so it starts N-1 entries earlier, floored at 0. With
    // index 40 and N 20 it starts at 21. With index 10 and N 20 it starts at 0.
    return std::max(maxIndex - (s.numPositions - 1), 0);
}

const PeriodValue& KnobPaging::Entry(int index) {
    return *PeriodTable::At(std::clamp(index, 0, kLastPeriodIndex));
}

int KnobPaging::PageStartIndex(const KnobPageSettings& s) const {
    // Without changeEnable the fast page is always used, whatever fastPage holds.
    return (!s.changeEnable || fastPage) ? FastStartIndex(s) : SlowStartIndex(s);
}

const PeriodValue& KnobPaging::PageLast(const KnobPageSettings& s) const {
    return Entry(PageStartIndex(s) + s.numPositions - 1);
}

const PeriodValue* KnobPaging::PositionValue(const KnobPageSettings& s, int i) const {
    const int index = PageStartIndex(s) + i;
    // A position past the table end is empty, not clamped, so a page near the top may show fewer
    // than N values.
    if (i < 0 || index > kLastPeriodIndex)
        return nullptr;
    return PeriodTable::At(index);
}

int KnobPaging::PositionOf(const KnobPageSettings& s, const PeriodValue& value) const {
    for (int i = 0; i < s.numPositions; ++i) {
        const PeriodValue* v = PositionValue(s, i);
        // Once one position runs past the table, every later one does too, so the search stops.
        if (v == nullptr)
            break;
        if (*v == value)
            return i;
    }
    return -1;
}

void KnobPaging::SelectPage(const KnobPageSettings& s, const PeriodValue& value) {
    if (!s.changeEnable || fastPage) {
        // On the fast page, a value above its last entry switches to the slow page. On the slow
        // page, a value below its first entry switches back. A value inside the current page
        // leaves the page unchanged.
        if (s.changeEnable && value > Entry(FastStartIndex(s) + s.numPositions - 1))
            fastPage = false;
    } else if (Entry(SlowStartIndex(s)) > value) {
        fastPage = true;
    }
}

const PeriodValue* KnobPaging::ClampToPage(const KnobPageSettings& s, const PeriodValue& value) const {
    const PeriodValue& first = Entry(PageStartIndex(s));
    const PeriodValue& last = PageLast(s);
    if (value < first)
        return &first;
    if (value > last)
        return &last;
    return nullptr;
}

const PeriodValue* KnobPaging::FlipPage(const KnobPageSettings& s, const PeriodValue& value) {
    if (!s.changeEnable)
        return nullptr;
    // The offset is clamped so an off-page value maps to the nearest end position. With fast start
    // 5, value index 9 and N 20, the offset is 4. After the flip to a slow start of 21, the result
    // is index 25.
    const int offset = std::clamp(value.Index() - PageStartIndex(s), 0, s.numPositions - 1);
    fastPage = !fastPage;
    const int index = PageStartIndex(s) + offset;
    // When the same position on the new page lies past the table, the page still flips but nothing
    // is requested.
    if (index > kLastPeriodIndex)
        return nullptr;
    return PeriodTable::At(index);
}

bool KnobPaging::ModeAllows(const PeriodValue& r, int displayMode, const PeriodValue& heldPeriod, bool up) {
    switch (displayMode) {
    case DisplayMode::kRealtime:
    case DisplayMode::kSingle:
        return true;
    case DisplayMode::kHistory: {
        const std::int64_t held = heldPeriod.ToPicoseconds();
        if (held <= 0)
            return true;  // nothing held to limit the step
        // Integer picosecond division gives samples per division. A 1 ms step over a 1 µs held
        // period gives 1000, inside 10..25000. A step up checks only the upper limit and a step
        // down only the lower one.
        const std::int64_t samplesPerDiv = r.ToPicoseconds() / held;
        return up ? samplesPerDiv <= kMaxSamplesPerDiv : samplesPerDiv >= kMinSamplesPerDiv;
    }
    default:
        // Any other display mode refuses every step.
        return false;
    }
}

const PeriodValue* KnobPaging::StepUp(const KnobPageSettings& s, const PeriodValue& value, int displayMode,
                                      const PeriodValue& heldPeriod) const {
    const PeriodValue* r = value.StepUp(1);
    // A step onto the table's "no value" entry requests nothing.
    if (r == nullptr || r->Code() == PeriodValue::kNoneCode)
        return nullptr;
    // Leaving the page upward needs both changeEnable and contiguousEnable. A step that still
    // lands below the page start is refused too.
    if (*r > PageLast(s) && !(s.changeEnable && s.contiguousEnable))
        return nullptr;
    if (*r < Entry(PageStartIndex(s)))
        return nullptr;
    return ModeAllows(*r, displayMode, heldPeriod, true) ? r : nullptr;
}

const PeriodValue* KnobPaging::StepDown(const KnobPageSettings& s, const PeriodValue& value, int displayMode,
                                        const PeriodValue& heldPeriod) const {
    const PeriodValue* r = value.StepDown(1);
    if (r == nullptr || r->Code() == PeriodValue::kNoneCode)
        return nullptr;
    // This mirrors StepUp: leaving downward needs both flags, and a step that still lands above
    // the page end is refused.
    if (*r < Entry(PageStartIndex(s)) && !(s.changeEnable && s.contiguousEnable))
        return nullptr;
    if (*r > PageLast(s))
        return nullptr;
    return ModeAllows(*r, displayMode, heldPeriod, false) ? r : nullptr;
}
