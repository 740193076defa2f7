/*
 * Geometry for round dials. It gives points on a circle around a centre with window y growing
 * downward, a closed five-point pointer outline, label origins centred on a point, and the reverse
 * mapping from a click offset to a sector index.
 */
#include "panel/DialMath.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// Clicks count angles from straight down, so the dial's start is shifted by this.
constexpr double kDownOffset = 90;
constexpr double kPointerSideAngle = 45;
constexpr double kPointerTipAngle = 1;
}  // namespace

namespace DialMath {

DialPoint PointAt(int cx, int cy, double angleDeg, double radius)
{
    const double a = angleDeg * kDegToRad;
    return {static_cast<int>(cx + radius * std::cos(a)), static_cast<int>(cy - radius * std::sin(a))};
}

std::array<DialPoint, 5> Pointer(int cx, int cy, double angleDeg, double baseRadius, double tipRadius)
{
    std::array<DialPoint, 5> pts{PointAt(cx, cy, angleDeg - kPointerSideAngle, baseRadius),
                                 PointAt(cx, cy, angleDeg - kPointerTipAngle, tipRadius),
                                 PointAt(cx, cy, angleDeg + kPointerTipAngle, tipRadius),
                                 PointAt(cx, cy, angleDeg + kPointerSideAngle, baseRadius), DialPoint{}};
    // The fifth point repeats the first, so the outline closes when it is drawn as connected
    // lines.
    pts[4] = pts[0];
    return pts;
}

DialPoint LabelOrigin(int cx, int cy, double angleDeg, double radius, int tw, int th)
{
    const double a = angleDeg * kDegToRad;
    return {cx + static_cast<int>(radius * std::cos(a)) - tw / 2,
            cy - (static_cast<int>(radius * std::sin(a)) + th / 2)};
}

int SectorAt(int dx, int dy, double startAngle, double stepAngle, int count)
{
    double a = std::atan2(dy, dx) / kDegToRad + kDownOffset;
    if (a < 0)
        a += 360;
    // Sectors are centred on startAngle plus whole steps, each spanning half a step either side.
    // For example, dx 0 and dy 10 give a = 180; with startAngle 90 and stepAngle 30, d = 180 - 165
    // = 15, which is sector 0.
    const double d = a - (startAngle + kDownOffset - stepAngle / 2);
    if (d < 0 || stepAngle <= 0)
        return -1;
    const int sector = static_cast<int>(d / stepAngle);
    return sector < count ? sector : -1;
}

}  // namespace DialMath
