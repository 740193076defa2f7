#pragma once
// Paints the graticule of an erase drawing: grid lines in the major and
// minor styles with the AND raster operation (so lines crossing the shaded
// B window take on its tint), the black centre cross and the tick marks.
// Window-free; drawing thread.
#include "display/PixelRect.h"
#include "display/RasterImage.h"

struct GridStyle {
    int majorScale = 1;  // 0 solid, 1 broken, 2 none
    int minorScale = 0;
    int divScale = 0;    // 0 ticks every fifth, 1 whole divisions only, 2 none
};

class GridPainter {
public:
    struct Pen {
        Rgb colour;
        LineStyle style;
    };
    static Pen MajorPen(int majorScale);
    static Pen MinorPen(int minorScale);

    static void DrawGrid(RasterImage& dc, const PixelRect& plot, int gridX, int gridY,
                         const GridStyle& style);
};
