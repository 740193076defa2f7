/*
 * Computes what the timebase dial draws and where clicks land, without touching windows. Params
 * sets the geometry for n positions, and the constructor fixes baseIndex, the first PeriodTable
 * index shown, and drawnCursor, the position that was drawn. Each later query reads those two
 * values: PeriodAt maps a position to a table entry, the labels and centre texts build on it, and
 * DerivedSamplePeriod applies the panel's sampling rule to the cursor's period. A base that leaves
 * the table gives nullptr or kMissingText rather than a period.
 */
#include "config/TimebaseDialModel.h"

#include "panel/DialMath.h"
#include "settings/PeriodTable.h"
#include "settings/TimebaseControlDefs.h"

#include <algorithm>
#include <cmath>

namespace {

// kNoneIndex marks "none", so the last real period sits one index below it.
constexpr int kLastPeriodIndex = PeriodTable::kNoneIndex - 1;

// The table index of a period, or -1 for "none" and codes outside the table.
int PeriodIndex(const PeriodValue& value) {
    const int index = value.Index();
    // Example: a value at kNoneIndex, or any negative index, gives -1.
    return index >= 0 && index <= kLastPeriodIndex ? index : -1;
}

}  // namespace

KnobParams TimebaseDialModel::Params(int numPositions) {
    KnobParams p;
    p.numPositions = numPositions;
    // The circle is split into n + 1 steps, leaving one step empty at the bottom. Example: with n
    // 11 each step is 30° and startAngle is -60°.
    p.stepAngle = 360.0 / (numPositions + 1);
    p.startAngle = -(90 - p.stepAngle);
    p.centreLift = 0;
    p.unitArcScale = kScaleRingFactor;
    p.dialScale = kFaceFactor;
    p.innerScale = kInnerFactor;
    p.labelScale = kLabelFactor;
    return p;
}

TimebaseDialModel::TimebaseDialModel(int w, int h, const TimebaseControlDefs& defs, bool fast, int cursor,
                                     int samplesPerDiv, const SamplingLimits& deviceLimits)
    : width(w), height(h), n(std::max(defs.NumPosition, 1)), geometry(w, h, Params(n)),
      samplesPerDivIndex(samplesPerDiv), limits(deviceLimits) {
    // The definition's slowest and fastest periods replace whatever timebase limits the device
    // limits held.
    limits.timebaseSlowest = defs.SlowestPeriod;
    limits.timebaseFastest = defs.FastestPeriod;
    drawnCursor = std::clamp(cursor, 0, n - 1);
    if (fast) {
        baseIndex = PeriodIndex(defs.FastSpeedStart);
    } else {
        // The slow page ends with its slowest time per division.
        const int last = PeriodIndex(defs.SlowSpeedMax);
        // Example: SlowSpeedMax at index 20 with n 12 gives base 9 and positions 9..20; at index 5
        // there are too few periods before it, so the base is -1 and no position has a period.
        baseIndex = last >= 0 && last - (n - 1) >= 0 ? last - (n - 1) : -1;
    }
}

DialPoint TimebaseDialModel::RingOrigin() const {
    const int d = RingDiameter();
    return {geometry.Cx() - d / 2, geometry.Cy() - d / 2};
}

DialPoint TimebaseDialModel::FaceOrigin() const { return {geometry.DialX0(), geometry.DialY0()}; }

const PeriodValue* TimebaseDialModel::Base() const { return PeriodAt(0); }

const PeriodValue* TimebaseDialModel::PeriodAt(int p) const {
    // A position whose table index would pass the last real period has no period, even when the
    // base is valid.
    if (baseIndex < 0 || p < 0 || p >= n || baseIndex + p > kLastPeriodIndex)
        return nullptr;
    return PeriodTable::At(baseIndex + p);
}

wxString TimebaseDialModel::LabelAt(int p) const {
    const PeriodValue* period = PeriodAt(p);
    return period != nullptr ? period->NumberText(true) : wxString();
}

std::vector<KnobUnitGroup> TimebaseDialModel::UnitGroups() const {
    return geometry.UnitGroups(baseIndex);
}

std::pair<DialPoint, DialPoint> TimebaseDialModel::Boundary(int i) const {
    // Each boundary lies half a step before its position's angle, between it and the previous
    // position.
    const double c = Angle(i) - StepAngle() / 2;
    return {geometry.PointAt(c, geometry.BoundaryOuterRadius()), geometry.PointAt(c, geometry.BoundaryInnerRadius())};
}

wxString TimebaseDialModel::CentreTextA() const {
    const PeriodValue* period = PeriodAt(drawnCursor);
    return period != nullptr ? period->Label(false) : wxString(kMissingText);
}

const PeriodValue* TimebaseDialModel::DerivedSamplePeriod() const {
    const PeriodValue* period = PeriodAt(drawnCursor);
    if (period == nullptr)
        return nullptr;
    // Exactly what the front panel's knob will use for this time per division.
    return SamplingPeriodRule::DeriveOrFastest(*period, samplesPerDivIndex, limits);
}

wxString TimebaseDialModel::CentreTextB() const {
    const PeriodValue* period = DerivedSamplePeriod();
    return period != nullptr ? period->Label(false) : wxString(kMissingText);
}

int TimebaseDialModel::HitTest(int x, int y) const {
    const int cx = width / 2;
    const int cy = height / 2;
    const int dx = x - cx;
    const int dy = cy - y;
    // d is the distance from the centre; a click within half the centre radius, or on or beyond
    // the inscribed circle, hits no position.
    const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (d <= CentreRadius() / 2 || d >= width / 2 || d >= height / 2)
        return -1;
    // One sector more than the positions: the left half of the bottom step.
    return DialMath::SectorAt(dx, dy, StartAngle(), StepAngle(), n + 1);
}

int TimebaseDialModel::WheelCursor(int cursor, int rotation, int numPositions) {
    // Negative rotation moves one position up and stops at the last; positive moves one down and
    // stops at 0. Example: n 5 and cursor 4 with negative rotation stays at 4, and with no
    // positions the result is 0.
    if (rotation < 0)
        return cursor + 1 >= numPositions ? std::max(numPositions - 1, 0) : cursor + 1;
    if (rotation > 0)
        return cursor - 1 < 0 ? 0 : cursor - 1;
    return cursor;
}
