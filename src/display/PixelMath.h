#pragma once
// Conversions of the drawing arithmetic: floating-point results truncate
// toward zero into 32-bit integers, clamped instead of overflowing (a point
// computed from the 1.0e6 fill value lies far outside every screen).
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

inline int TruncToInt(double value) {
    if (!(value == value)) return 0;  // NaN
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
int TruncToInt(Integer value) {
    if (static_cast<long long>(value) > INT_MAX) return INT_MAX;
    if (static_cast<long long>(value) < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A coordinate for the raster layer, whose line routine works within +-limit.
inline int ClampCoord(int value, int limit) {
    return value > limit ? limit : (value < -limit ? -limit : value);
}
