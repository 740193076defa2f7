/*
 * Computes a range dial's centre, diameters and centre-disc radius once from the area size and
 * RangeDialParams. Angles, the pointer, label places, unit arcs and click hits are then derived
 * from those values through DialMath.
 */
#include "panel/RangeDialGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

RangeDialGeometry::RangeDialGeometry(int w, int h, const RangeDialParams& p)
    : width(w), height(h), params(p) {
    cx = width / 2;
    cy = height / 2;
    // Each diameter uses the smaller scaled side, truncated. For 140 by 120 with scale 0.98:
    // min(137, 117) gives 117. The centre radius scales with the width only: 0.18 × 140 truncates
    // to 25.
    outerD = std::min(static_cast<int>(params.outerScale * width),
                      static_cast<int>(params.outerScale * height));
    knobD = std::min(static_cast<int>(params.knobScale * width),
                     static_cast<int>(params.knobScale * height));
    centreR = static_cast<int>(params.centreScale * width);
}

double RangeDialGeometry::PositionAngle(int p) const {
    // With the defaults, position 0 sits at -47.5 degrees and each next position is 25 degrees
    // further.
    return params.startAngle + p * params.stepAngle;
}

double RangeDialGeometry::SectorStart(int p) const {
    // The sector is centred on its position. For the defaults, sector 0 starts at -60.
    return PositionAngle(p) - params.stepAngle / 2;
}

DialPoint RangeDialGeometry::PointAt(double angleDeg, double radius) const {
    return DialMath::PointAt(cx, cy, angleDeg, radius);
}

std::array<DialPoint, 5> RangeDialGeometry::Pointer(int p) const {
    const double r0 = params.centreScale * knobD;
    return DialMath::Pointer(cx, cy, PositionAngle(p), r0, kPointerTipFactor * r0);
}

DialPoint RangeDialGeometry::LabelOrigin(int p, int tw, int th) const {
    return DialMath::LabelOrigin(cx, cy, PositionAngle(p), LabelRadius(), tw, th);
}

double RangeDialGeometry::UnitArcStart(int first) const {
    return params.startAngle + first * params.stepAngle - params.stepAngle / 2 + kUnitArcInset;
}

double RangeDialGeometry::UnitArcEnd(int first, int count) const {
    // With the defaults, first 0 and count 3, the arc runs from -50 to -47.5 + 75 - 12.5 - 10 = 5
    // degrees.
    return params.startAngle + (first + count) * params.stepAngle - params.stepAngle / 2 - kUnitArcInset;
}

DialPoint RangeDialGeometry::UnitNameOrigin(double m, int tw, int th) const {
    const double a = m * kDegToRad;
    // Screen y grows downward, so the sine term is subtracted. The half sizes use integer
    // division.
    return {static_cast<int>(cx + std::cos(a) * outerD * 0.5 - tw / 2),
            cy - static_cast<int>(std::sin(a) * outerD * 0.5) - th / 2};
}

RangeDialGeometry::Hit RangeDialGeometry::HitTest(int x, int y) const {
    const int dx = x - cx;
    const int dy = cy - y;
    const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // The centre disc is tested first, so it is never read as a position.
    if (r < centreR)
        return {HitKind::CentreDisc, -1};
    // A click at exactly half the width or height counts as outside.
    if (r >= width / 2 || r >= height / 2)
        return {};
    const int p = DialMath::SectorAt(dx, dy, params.startAngle, params.stepAngle, params.numPositions);
    // Angles in the gap between the last and first sectors give a negative index and no hit.
    if (p < 0)
        return {};
    return {HitKind::Position, p};
}
