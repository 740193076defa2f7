#include "display/RasterImage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Half-width of the square stamped by a wide pen (3 px -> 1 on each side).
int PenReach(int penWidth) { return penWidth >= 3 ? 1 : 0; }

// Fills at most this wide are written pixel by pixel.
constexpr int kNarrowFill = 4;

// End points span the whole 32-bit range (far-away points are clamped to it),
// so products of two coordinate differences need 128 bits.
using Wide = __int128;

std::int64_t CeilDiv(Wide p, Wide q) {  // q > 0, p >= 0
    const Wide r = (p + q - 1) / q;
    return r > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(r);
}

// The steps t (0..n-1) of a line whose major axis moves by one pixel per step
// and whose minor axis moves by offset(t) = floor((2 t B + A) / (2 A)), limited
// to those whose major coordinate lies in [majorLo, majorHi] and minor
// coordinate in [minorLo, minorHi]. Solving for the range instead of testing
// every step keeps far-away end points cheap.
struct StepRange {
    std::int64_t first;
    std::int64_t last;
};

StepRange VisibleSteps(std::int64_t n, int major0, int majorDir, int minor0, int minorDir,
                       std::int64_t a, std::int64_t b, int majorLo, int majorHi, int minorLo,
                       int minorHi) {
    std::int64_t first = 0;
    std::int64_t last = n - 1;
    // Major axis: coordinate major0 + majorDir * t.
    if (majorDir > 0) {
        first = std::max<std::int64_t>(first, static_cast<std::int64_t>(majorLo) - major0);
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>(majorHi) - major0);
    } else {
        first = std::max<std::int64_t>(first, static_cast<std::int64_t>(major0) - majorHi);
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>(major0) - majorLo);
    }
    // Minor axis: offset range [oLo, oHi] that stays inside.
    const std::int64_t oLo = minorDir > 0 ? static_cast<std::int64_t>(minorLo) - minor0
                                          : static_cast<std::int64_t>(minor0) - minorHi;
    const std::int64_t oHi = minorDir > 0 ? static_cast<std::int64_t>(minorHi) - minor0
                                          : static_cast<std::int64_t>(minor0) - minorLo;
    if (oHi < 0) return {1, 0};
    if (oLo > 0) {
        if (b == 0) return {1, 0};
        first = std::max(first, CeilDiv(static_cast<Wide>(2 * oLo - 1) * a, static_cast<Wide>(2) * b));
    }
    if (b != 0) {
        last = std::min(last, CeilDiv(static_cast<Wide>(2 * oHi + 1) * a, static_cast<Wide>(2) * b) - 1);
    }
    return {first, last};
}

// The steps of a thin line from start by (dx, dy), both ends inside the
// image: DrawLine's midpoint rule, where the minor offset of step t is
// floor((2 t b + a) / (2 a)), without its clipping.
template <typename Paint>
inline void StepInside(Rgb* start, std::ptrdiff_t stride, int dx, int dy, Paint paint) {
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t xStep = dx < 0 ? -1 : 1;
    const std::ptrdiff_t yStep = dy < 0 ? -stride : stride;
    const bool xMajor = adx >= ady;
    const int a = xMajor ? adx : ady;
    const int b = xMajor ? ady : adx;
    const std::ptrdiff_t majorStep = xMajor ? xStep : yStep;
    const std::ptrdiff_t minorStep = xMajor ? yStep : xStep;
    Rgb* p = start;
    int err = a;
    for (int t = 0; t < a; ++t) {
        paint(*p);
        err += 2 * b;
        p += majorStep;
        if (err >= 2 * a) {
            err -= 2 * a;
            p += minorStep;
        }
    }
}

}  // namespace

RasterImage::RasterImage(int w, int h, Rgb fill) { Resize(w, h, fill); }

void RasterImage::Resize(int w, int h, Rgb fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(static_cast<std::size_t>(width) * height, fill);
    ResetClip();
}

void RasterImage::Clear(Rgb colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void RasterImage::FillClipped(const PixelRect& rect, Rgb colour) {
    const PixelRect r = rect.Intersect(clip);
    if (r.IsEmpty()) return;
    Rgb* row = pixels.data() + static_cast<std::size_t>(r.y) * width + r.x;
    const std::size_t stride = static_cast<std::size_t>(width);
    if (rasterOp == RasterOp::And) {
        for (int y = 0; y < r.height; ++y, row += stride) {
            for (int x = 0; x < r.width; ++x) row[x] &= colour;
        }
    } else if (r.width <= kNarrowFill) {
        // Most fills are the traces' one- or three-pixel-wide vertical
        // spans: a call per row would cost more than the pixels.
        for (int y = 0; y < r.height; ++y, row += stride) {
            for (int x = 0; x < r.width; ++x) row[x] = colour;
        }
    } else {
        for (int y = 0; y < r.height; ++y, row += stride) std::fill(row, row + r.width, colour);
    }
}

void RasterImage::FillRect(const PixelRect& rect, Rgb colour) { FillClipped(rect, colour); }

void RasterImage::DrawRectangle(const PixelRect& rect, Rgb pen, Rgb brush) {
    if (rect.IsEmpty()) return;
    FillClipped(PixelRect{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, brush);
    FillClipped(PixelRect{rect.x, rect.y, rect.width, 1}, pen);
    FillClipped(PixelRect{rect.x, rect.Bottom() - 1, rect.width, 1}, pen);
    FillClipped(PixelRect{rect.x, rect.y, 1, rect.height}, pen);
    FillClipped(PixelRect{rect.Right() - 1, rect.y, 1, rect.height}, pen);
}

void RasterImage::DrawVerticalSpan(int x, int yTop, int yBottom, Rgb colour, int penWidth) {
    if (yBottom < yTop) std::swap(yTop, yBottom);
    const int reach = PenReach(penWidth);
    // Far-away ends are cut to just outside the clip first, so the height
    // cannot overflow.
    const int top = std::max(yTop, clip.y - 2) - reach;
    const int bottom = std::min(yBottom, clip.Bottom() + 1) + reach;
    if (bottom < top) return;
    FillClipped(PixelRect{x - reach, top, 1 + 2 * reach, bottom - top + 1}, colour);
}

void RasterImage::DrawLine(int x0, int y0, int x1, int y1, Rgb colour, LineStyle style,
                           int penWidth) {
    if (clip.IsEmpty()) return;
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0) return;

    const int reach = PenReach(penWidth);
    const int left = clip.x - reach;
    const int right = clip.Right() - 1 + reach;
    const int top = clip.y - reach;
    const int bottom = clip.Bottom() - 1 + reach;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const std::int64_t a = xMajor ? adx : ady;
    const std::int64_t b = xMajor ? ady : adx;

    const StepRange steps = xMajor
        ? VisibleSteps(a, x0, sx, y0, sy, a, b, left, right, top, bottom)
        : VisibleSteps(a, y0, sy, x0, sx, a, b, top, bottom, left, right);
    if (steps.first > steps.last) return;

    const Wide num = static_cast<Wide>(2) * steps.first * b + a;
    std::int64_t offset = static_cast<std::int64_t>(num / (2 * a));
    std::int64_t err = static_cast<std::int64_t>(num % (2 * a));
    for (std::int64_t t = steps.first; t <= steps.last; ++t) {
        if (style == LineStyle::Solid || (t & 1) == 0) {
            const int px = xMajor ? static_cast<int>(x0 + sx * t) : static_cast<int>(x0 + sx * offset);
            const int py = xMajor ? static_cast<int>(y0 + sy * offset) : static_cast<int>(y0 + sy * t);
            if (reach == 0) {
                if (clip.Contains(px, py)) Put(px, py, colour);
            } else {
                for (int yy = py - reach; yy <= py + reach; ++yy) {
                    for (int xx = px - reach; xx <= px + reach; ++xx) {
                        if (clip.Contains(xx, yy)) Put(xx, yy, colour);
                    }
                }
            }
        }
        err += 2 * b;
        if (err >= 2 * a) {
            err -= 2 * a;
            ++offset;
        }
    }
}

void RasterImage::DrawThinPolyline(int fromX, int fromY, const int* xs, const int* ys, std::size_t count,
                                   Rgb colour) {
    if (rasterOp == RasterOp::And) {
        ThinPolyline(fromX, fromY, xs, ys, count, colour, [colour](Rgb& pixel) { pixel &= colour; });
    } else {
        ThinPolyline(fromX, fromY, xs, ys, count, colour, [colour](Rgb& pixel) { pixel = colour; });
    }
}

template <typename Paint>
void RasterImage::ThinPolyline(int fromX, int fromY, const int* xs, const int* ys, std::size_t count,
                               Rgb colour, Paint paint) {
    // Locals: the pixel stores could otherwise alias the members.
    const PixelRect box = clip;
    Rgb* const origin = pixels.data();
    const std::ptrdiff_t stride = width;
    int x0 = fromX;
    int y0 = fromY;
    bool inside0 = box.Contains(x0, y0);
    for (std::size_t k = 0; k < count; ++k) {
        const int x1 = xs[k];
        const int y1 = ys[k];
        const bool inside1 = box.Contains(x1, y1);
        if (inside0 && inside1) {
            StepInside(origin + y0 * stride + x0, stride, x1 - x0, y1 - y0, paint);
        } else {
            DrawLine(x0, y0, x1, y1, colour);
        }
        x0 = x1;
        y0 = y1;
        inside0 = inside1;
    }
}

void RasterImage::CopyRegionFrom(const RasterImage& source, const PixelRect& rect) {
    if (source.width != width || source.height != height) return;
    const PixelRect r = rect.Intersect(Bounds());
    if (r.IsEmpty()) return;
    if (r.width == width) {
        // Whole rows are one contiguous run.
        const std::size_t base = static_cast<std::size_t>(r.y) * width;
        std::memcpy(pixels.data() + base, source.pixels.data() + base,
                    static_cast<std::size_t>(r.height) * width * sizeof(Rgb));
        return;
    }
    for (int y = r.y; y < r.Bottom(); ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * width + r.x;
        std::memcpy(pixels.data() + base, source.pixels.data() + base,
                    static_cast<std::size_t>(r.width) * sizeof(Rgb));
    }
}
