/*
 * Draws a graticule on a RasterImage around the centre of the plot rectangle. Grid lines at whole
 * divisions are drawn with the AND raster operation. The black centre cross and the tick marks
 * then use the caller's raster operation, which is restored at the end. Lines and ticks go out in
 * pairs mirrored about the centre, and every fifth one from the centre takes the major style.
 */
#include "display/GridPainter.h"

namespace {

constexpr Rgb kBlack = MakeRgb(0, 0, 0);
constexpr int kWholeTick = 5;  // half-length of a tick at a whole division
constexpr int kMinorTick = 2;
constexpr int kMajorEvery = 5;  // every fifth line from the centre is major

}  // namespace

GridPainter::Pen GridPainter::MajorPen(int majorScale) {
    // Any scale other than 0 and 1 falls to the default pen, and the same holds in MinorPen.
    switch (majorScale) {
    case 0: return {MakeRgb(184, 184, 184), LineStyle::Solid};
    case 1: return {MakeRgb(160, 160, 160), LineStyle::Dot};
    default: return {MakeRgb(240, 240, 255), LineStyle::Solid};
    }
}

GridPainter::Pen GridPainter::MinorPen(int minorScale) {
    switch (minorScale) {
    case 0: return {MakeRgb(232, 232, 232), LineStyle::Solid};
    case 1: return {MakeRgb(216, 216, 216), LineStyle::Dot};
    default: return {MakeRgb(240, 255, 240), LineStyle::Solid};
    }
}

void GridPainter::DrawGrid(RasterImage& dc, const PixelRect& p, int gridX, int gridY,
                           const GridStyle& style) {
    const RasterOp remembered = dc.GetRasterOp();
    const int xmid = p.x + p.width / 2;
    const int ymid = p.y + p.height / 2;
    const Pen major = MajorPen(style.majorScale);
    const Pen minor = MinorPen(style.minorScale);

    // The loop bounds keep every division inside the frame and make a zero
    // grid count draw nothing (no division by it happens then).
    dc.SetRasterOp(RasterOp::And);
    // The test 10k < 5·gridX means 2k < gridX. With gridX = 10 and width 500, k runs from 1 to 4,
    // so lines sit 50, 100, 150 and 200 px on each side of the centre, and none of them is major.
    for (int k = 1; 10 * k < 5 * gridX; ++k) {
        const Pen& pen = k % kMajorEvery == 0 ? major : minor;
        const int dx = k * p.width / gridX;
        // DrawLine leaves out its end point, so these lines cover rows p.y + 1 to p.y + height - 2
        // and keep off the frame's edge.
        dc.DrawLine(xmid - dx, p.y + 1, xmid - dx, p.y + p.height - 1, pen.colour, pen.style);
        dc.DrawLine(xmid + dx, p.y + 1, xmid + dx, p.y + p.height - 1, pen.colour, pen.style);
    }
    for (int k = 1; 10 * k < 5 * gridY; ++k) {
        const Pen& pen = k % kMajorEvery == 0 ? major : minor;
        const int dy = k * p.height / gridY;
        dc.DrawLine(p.x + 1, ymid - dy, p.x + p.width - 1, ymid - dy, pen.colour, pen.style);
        dc.DrawLine(p.x + 1, ymid + dy, p.x + p.width - 1, ymid + dy, pen.colour, pen.style);
    }

    dc.SetRasterOp(remembered);
    // Ending one past the plot, the cross covers the full height and width, since the end point is
    // left out.
    dc.DrawLine(xmid, p.y, xmid, p.y + p.height, kBlack);
    dc.DrawLine(p.x, ymid, p.x + p.width, ymid, kBlack);

    if (style.divScale == 0 || style.divScale == 1) {
        const bool minorTicks = style.divScale == 0;
        // Ticks fall every fifth of a division out to half the plot. With gridY = 8 and height
        // 400, t runs from 1 to 19 and dy = 10t, so t = 5 lands on the first whole division.
        for (int t = 1; 10 * t < 25 * gridY; ++t) {
            if (!minorTicks && t % kMajorEvery != 0) continue;
            const int len = t % kMajorEvery == 0 ? kWholeTick : kMinorTick;
            const int dy = t * p.height / (5 * gridY);
            // The +1 makes up for the left-out end point, so a tick spans 2·len + 1 pixels centred
            // on the axis.
            dc.DrawLine(xmid - len, ymid - dy, xmid + len + 1, ymid - dy, kBlack);
            dc.DrawLine(xmid - len, ymid + dy, xmid + len + 1, ymid + dy, kBlack);
        }
        for (int t = 1; 10 * t < 25 * gridX; ++t) {
            if (!minorTicks && t % kMajorEvery != 0) continue;
            const int len = t % kMajorEvery == 0 ? kWholeTick : kMinorTick;
            const int dx = t * p.width / (5 * gridX);
            dc.DrawLine(xmid - dx, ymid - len, xmid - dx, ymid + len + 1, kBlack);
            dc.DrawLine(xmid + dx, ymid - len, xmid + dx, ymid + len + 1, kBlack);
        }
    }
    dc.SetRasterOp(remembered);
}
