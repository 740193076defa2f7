#pragma once
// A rectangle of pixels: x, y of the top-left pixel, width and height.
// Plain value, any thread.
#include <algorithm>

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }    // one past the last column
    int Bottom() const { return y + height; }  // one past the last row
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }

    PixelRect Intersect(const PixelRect& o) const {
        const int left = std::max(x, o.x);
        const int top = std::max(y, o.y);
        const int right = std::min(Right(), o.Right());
        const int bottom = std::min(Bottom(), o.Bottom());
        if (right <= left || bottom <= top) return PixelRect{left, top, 0, 0};
        return PixelRect{left, top, right - left, bottom - top};
    }
    PixelRect Union(const PixelRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        const int left = std::min(x, o.x);
        const int top = std::min(y, o.y);
        return PixelRect{left, top, std::max(Right(), o.Right()) - left, std::max(Bottom(), o.Bottom()) - top};
    }
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
};
