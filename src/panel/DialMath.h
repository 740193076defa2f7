#pragma once
// The polar arithmetic both rotary controls share (the range dial and the
// timebase knob): screen points at an angle, the pointer polygon, the place
// of a centred label, and which sector a click falls in. Angles are degrees,
// counter-clockwise from the positive x axis; screen y grows downwards.
#include <array>

struct DialPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DialPoint& o) const { return x == o.x && y == o.y; }
};

namespace DialMath {

// The point at angleDeg and radius from the centre (cx, cy), truncated.
DialPoint PointAt(int cx, int cy, double angleDeg, double radius);

// The pointer: a closed four-corner polygon from baseRadius out to a tip at
// tipRadius, pointing at angleDeg.
std::array<DialPoint, 5> Pointer(int cx, int cy, double angleDeg, double baseRadius, double tipRadius);

// Top-left corner of a tw x th text centred at angleDeg and radius.
DialPoint LabelOrigin(int cx, int cy, double angleDeg, double radius, int tw, int th);

// The sector (0 .. count-1) a click at (dx, dy) from the centre (dy upwards)
// falls in, for sectors centred at startAngle + i * stepAngle; -1 for none.
// Angles are taken from straight down, where the dial's gap is.
int SectorAt(int dx, int dy, double startAngle, double stepAngle, int count);

}  // namespace DialMath
