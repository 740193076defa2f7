#include "panel/RangeDialGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// Clicks count angles from straight down, so the dial's start is shifted by this.
constexpr double kDownOffset = 90;
constexpr double kPointerSideAngle = 45;
constexpr double kPointerTipAngle = 1;
}

RangeDialGeometry::RangeDialGeometry(int w, int h, const RangeDialParams& p)
    : width(w), height(h), params(p) {
    cx = width / 2;
    cy = height / 2;
    outerD = std::min(static_cast<int>(params.outerScale * width),
                      static_cast<int>(params.outerScale * height));
    knobD = std::min(static_cast<int>(params.knobScale * width),
                     static_cast<int>(params.knobScale * height));
    centreR = static_cast<int>(params.centreScale * width);
}

double RangeDialGeometry::PositionAngle(int p) const {
    return params.startAngle + p * params.stepAngle;
}

double RangeDialGeometry::SectorStart(int p) const {
    return PositionAngle(p) - params.stepAngle / 2;
}

DialPoint RangeDialGeometry::PointAt(double angleDeg, double radius) const {
    const double a = angleDeg * kDegToRad;
    return {static_cast<int>(cx + radius * std::cos(a)), static_cast<int>(cy - radius * std::sin(a))};
}

std::array<DialPoint, 5> RangeDialGeometry::Pointer(int p) const {
    const double theta = PositionAngle(p);
    const double r0 = params.centreScale * knobD;
    const double r1 = kPointerTipFactor * r0;
    std::array<DialPoint, 5> pts{
        PointAt(theta - kPointerSideAngle, r0), PointAt(theta - kPointerTipAngle, r1),
        PointAt(theta + kPointerTipAngle, r1), PointAt(theta + kPointerSideAngle, r0), DialPoint{}};
    pts[4] = pts[0];
    return pts;
}

DialPoint RangeDialGeometry::LabelOrigin(int p, int tw, int th) const {
    const double a = PositionAngle(p) * kDegToRad;
    const double r = LabelRadius();
    return {cx + static_cast<int>(r * std::cos(a)) - tw / 2,
            cy - (static_cast<int>(r * std::sin(a)) + th / 2)};
}

double RangeDialGeometry::UnitArcStart(int first) const {
    return params.startAngle + first * params.stepAngle - params.stepAngle / 2 + kUnitArcInset;
}

double RangeDialGeometry::UnitArcEnd(int first, int count) const {
    return params.startAngle + (first + count) * params.stepAngle - params.stepAngle / 2 - kUnitArcInset;
}

DialPoint RangeDialGeometry::UnitNameOrigin(double m, int tw, int th) const {
    const double a = m * kDegToRad;
    return {static_cast<int>(cx + std::cos(a) * outerD * 0.5 - tw / 2),
            cy - static_cast<int>(std::sin(a) * outerD * 0.5) - th / 2};
}

RangeDialGeometry::Hit RangeDialGeometry::HitTest(int x, int y) const {
    const int dx = x - cx;
    const int dy = cy - y;
    const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (r < centreR)
        return {HitKind::CentreDisc, -1};
    if (r >= width / 2 || r >= height / 2)
        return {};
    double a = std::atan2(dy, dx) / kDegToRad + kDownOffset;
    if (a < 0)
        a += 360;
    const double d = a - (params.startAngle + kDownOffset - params.stepAngle / 2);
    if (d < 0 || params.stepAngle <= 0)
        return {};
    const int p = static_cast<int>(d / params.stepAngle);
    if (p >= params.numPositions)
        return {};
    return {HitKind::Position, p};
}
