/*
 * Computes a timebase knob's layout once in the constructor from a canvas size and KnobParams,
 * then answers pointer, label, unit-arc and click queries from those stored values. Point,
 * pointer, label and sector maths go to DialMath. The unit groups come from a six-row table of
 * unit names, and the row is chosen by the period-table index of the page's first value.
 */
#include "panel/KnobGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// Table entries per unit (0.1 .. 50 of it) and the offset that lines the
// table index up with the compact scale numbers.
constexpr int kEntriesPerUnit = 9;
constexpr int kUnitRowOffset = 3;
constexpr int kRestGroupSize = 20;
constexpr int kHistoryTextFromRight = 40;
constexpr int kHistoryTextMargin = 5;
}

int KnobGeometry::HistoryTextX(int canvasWidth, int textWidth) {
    // The caption normally sits 40 pixels from the right edge, but a wide caption moves left so it
    // stays 5 pixels inside. For canvas 200 and text 30: min(160, 165) gives 160. For text 50:
    // min(160, 145) gives 145.
    return std::min(canvasWidth - kHistoryTextFromRight, canvasWidth - textWidth - kHistoryTextMargin);
}

KnobGeometry::KnobGeometry(int w, int h, const KnobParams& p) : width(w), height(h), params(p) {
    cx = width / 2;
    // The centre is lifted by centreLift so the period texts drawn below the dial have room.
    cy = height / 2 - params.centreLift;
    // Both diameters take the smaller scaled side, so the circle fits a non-square canvas. For
    // width 200, height 180 and dialScale 0.75: min(150, 135) gives 135. The centre radius scales
    // with the width alone.
    unitD = std::min(static_cast<int>(params.unitArcScale * width),
                     static_cast<int>(params.unitArcScale * height));
    dialD = std::min(static_cast<int>(params.dialScale * width),
                     static_cast<int>(params.dialScale * height));
    centreR = static_cast<int>(params.innerScale * width);
}

DialPoint KnobGeometry::PointAt(double angleDeg, double radius) const {
    return DialMath::PointAt(cx, cy, angleDeg, radius);
}

std::array<DialPoint, 5> KnobGeometry::Pointer(int i) const {
    const double r = PointerRadius();
    return DialMath::Pointer(cx, cy, SectorAngle(i), r, kPointerTipFactor * r);
}

DialPoint KnobGeometry::ScaleLabelOrigin(int i, int tw, int th) const {
    return DialMath::LabelOrigin(cx, cy, SectorAngle(i), LabelRadius(), tw, th);
}

DialPoint KnobGeometry::UnitNameOrigin(double m, int tw, int th) const {
    // m is an angle in degrees. The name's centre lands on the unit-arc circle of radius unitD/2.
    // Screen y grows downward, so the sine term is subtracted.
    const double a = m * kDegToRad;
    return {static_cast<int>(cx + (unitD / 2.0) * std::cos(a) - tw / 2.0),
            static_cast<int>(cy - (unitD / 2.0) * std::sin(a) - th / 2.0)};
}

std::vector<KnobUnitGroup> KnobGeometry::UnitGroups(int k) const {
    static const char* const kNames[6][4] = {
        {"pS", "nS", "uS", "mS"}, {"nS", "uS", "mS", "S"}, {"uS", "mS", "S", nullptr},
        {"mS", "S", nullptr, nullptr}, {"S", nullptr, nullptr, nullptr}, {"S", nullptr, nullptr, nullptr}};
    std::vector<KnobUnitGroup> groups;
    // A negative page start has no unit row, so it yields no groups.
    if (k < 0)
        return groups;
    // The row is (k + 3) / 9, capped at the last row. For k = 0 this gives row 0. For k = 14 it
    // gives 17 / 9 = 1.
    const int q = std::min((k + kUnitRowOffset) / kEntriesPerUnit, 5);
    const int n = params.numPositions;
    const double step = params.stepAngle;
    int p = 0;
    for (int g = 0; g < 4 && kNames[q][g] != nullptr && p < n; ++g) {
        const bool lastName = g == 3 || kNames[q][g + 1] == nullptr;
        // The first group holds only what is left of its unit. For k = 14: 9 - 17 % 9 = 1
        // position. For k = 0: 9 - 3 = 6 positions.
        int size = g == 0 ? kEntriesPerUnit - (k + kUnitRowOffset) % kEntriesPerUnit : kEntriesPerUnit;
        // In rows 2 and up, the last name takes 20 positions so it covers the rest of the dial.
        if (lastName && q >= 2)
            size = kRestGroupSize;
        double a0 = params.startAngle + p * step - step / 2 + kUnitArcInset;
        p += size;
        // The last group is cut at the dial's final position, so its arc ends at the dial end.
        if (p >= n)
            p = n;
        double a1 = params.startAngle + p * step - step / 2 - kUnitArcInset;
        // When the two insets leave a negative span, a 4-degree arc is drawn around the group's
        // start instead.
        if (a1 < a0) {
            a1 = a0 + 2;
            a0 = a0 - 2;
        }
        groups.push_back({wxString::FromAscii(kNames[q][g]), a0, a1});
    }
    return groups;
}

KnobGeometry::Hit KnobGeometry::HitTest(int x, int y) const {
    const int dx = x - cx;
    const int dy = cy - y;
    const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // The centre test comes before the outer bound, so a click on the centre disc never counts as
    // a sector.
    if (r < kCentreClickFactor * centreR)
        return {HitKind::Centre, -1};
    // Clicks outside the circle inscribed in the canvas (half the smaller side, in integer pixels)
    // hit nothing.
    if (!(r < width / 2 && r < height / 2))
        return {};
    const int i = DialMath::SectorAt(dx, dy, params.startAngle, params.stepAngle, params.numPositions);
    // The gap between the last and first sectors returns a negative index and hits nothing.
    if (i < 0)
        return {};
    return {HitKind::Sector, i};
}
