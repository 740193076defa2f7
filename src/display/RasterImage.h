#pragma once
// Our own small raster layer: an off-screen 0xRRGGBB pixel buffer with the few
// primitives the scope screen needs (solid, dotted and 3-pixel lines,
// rectangles, vertical spans, the AND raster operation) and a clip rectangle.
// GTK 3 device contexts have no AND operation, and drawing here keeps the
// drawing thread away from windows. Used by one thread at a time: the drawing
// thread renders, the GUI thread only copies finished pixels out.
//
// Lines follow the toolkit's convention: the end point is not drawn, so
// consecutive segments of a polyline meet without drawing a pixel twice.
#include "display/PixelRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using Rgb = std::uint32_t;  // 0x00RRGGBB

constexpr Rgb MakeRgb(int r, int g, int b) {
    return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) |
           static_cast<Rgb>(b & 0xFF);
}
constexpr int RedOf(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Rgb c) { return static_cast<int>(c & 0xFF); }

enum class RasterOp { Copy, And };
enum class LineStyle { Solid, Dot };

class RasterImage {
public:
    RasterImage() = default;
    RasterImage(int width, int height, Rgb fill = 0xFFFFFF);

    // New size; contents are lost (filled), clip reset to the whole image.
    void Resize(int width, int height, Rgb fill = 0xFFFFFF);
    int Width() const { return width; }
    int Height() const { return height; }
    PixelRect Bounds() const { return PixelRect{0, 0, width, height}; }

    Rgb Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgb* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }

    // Drawing is limited to the clip rectangle (always within the image).
    void SetClip(const PixelRect& rect) { clip = rect.Intersect(Bounds()); }
    void ResetClip() { clip = Bounds(); }
    const PixelRect& GetClip() const { return clip; }
    void SetRasterOp(RasterOp op) { rasterOp = op; }
    RasterOp GetRasterOp() const { return rasterOp; }

    // The whole image, ignoring clip and raster operation.
    void Clear(Rgb colour);
    void FillRect(const PixelRect& rect, Rgb colour);
    // Outline of one pixel in pen colour, inside filled with brush colour.
    void DrawRectangle(const PixelRect& rect, Rgb pen, Rgb brush);
    // From (x0, y0) towards (x1, y1), end point excluded; penWidth 1 or 3 (a
    // 3 x 3 square stamped on every pixel of the thin line). A dotted line
    // sets every other pixel, starting with the first.
    void DrawLine(int x0, int y0, int x1, int y1, Rgb colour, LineStyle style = LineStyle::Solid,
                  int penWidth = 1);
    // One pixel, if inside the clip: what a one-step line draws.
    void PutPixel(int x, int y, Rgb colour) {
        if (clip.Contains(x, y)) Put(x, y, colour);
    }
    // The polyline from (fromX, fromY) through the count points (xs[k],
    // ys[k]): exactly what DrawLine draws for each segment with the thin
    // solid pen, for the million short segments of an X-Y figure. Where
    // both ends of a segment lie inside the clip no pixel needs clipping, and
    // the steps need no set-up beyond Bresenham's.
    void DrawThinPolyline(int fromX, int fromY, const int* xs, const int* ys, std::size_t count, Rgb colour);
    // Column x from yTop to yBottom inclusive, widened like a line of penWidth.
    void DrawVerticalSpan(int x, int yTop, int yBottom, Rgb colour, int penWidth = 1);

    // Copies the pixels of rect from source (same size) into this image.
    void CopyRegionFrom(const RasterImage& source, const PixelRect& rect);

private:
    void Put(int x, int y, Rgb colour) {
        Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
        p = rasterOp == RasterOp::And ? (p & colour) : colour;
    }
    void FillClipped(const PixelRect& rect, Rgb colour);
    template <typename Paint>
    void ThinPolyline(int fromX, int fromY, const int* xs, const int* ys, std::size_t count, Rgb colour,
                      Paint paint);

    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    PixelRect clip;
    RasterOp rasterOp = RasterOp::Copy;
};
