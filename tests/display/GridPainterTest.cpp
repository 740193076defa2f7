// The graticule at the positions it is computed for.
#include "display/GridPainter.h"

#include <gtest/gtest.h>

namespace {

constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0;
const PixelRect kPlot{0, 2, 600, 400};  // xmid 300, ymid 202

// A white canvas of the fixture's size with only the grid drawn on it.
RasterImage Grid(int gridX, int gridY, GridStyle style) {
    RasterImage image(602, 402, kWhite);
    GridPainter::DrawGrid(image, kPlot, gridX, gridY, style);
    return image;
}

TEST(GridPainter, LinesAndTicksAtTheComputedPositions) {
    // Grid 10 by 8 on the 600 x 400 plot gives 60 px column divisions and 50 px row divisions,
    // measured from the centre.
    const RasterImage image = Grid(10, 8, GridStyle{0, 0, 0});
    const Rgb minor = MakeRgb(232, 232, 232);
    // Lines at 1 to 4 divisions on each side; 5 divisions, 300 px, would fall on the frame and
    // gets none.
    for (int dx : {60, 120, 180, 240}) {
        EXPECT_EQ(image.Pixel(300 - dx, 20), minor) << dx;
        EXPECT_EQ(image.Pixel(300 + dx, 20), minor) << dx;
        EXPECT_EQ(image.Pixel(300 + dx, 3), minor);       // from P.y + 1 ...
        EXPECT_EQ(image.Pixel(300 + dx, 2), kWhite);
        EXPECT_EQ(image.Pixel(300 + dx, 400), minor);     // ... to P.y + P.height - 2
        EXPECT_EQ(image.Pixel(300 + dx, 401), kWhite);
    }
    // 330 is half a division out, so it stays white.
    EXPECT_EQ(image.Pixel(300 + 30, 20), kWhite);
    EXPECT_EQ(image.Pixel(300 + 300, 20), kWhite);  // no line on the frame
    for (int dy : {50, 100, 150}) {
        EXPECT_EQ(image.Pixel(20, 202 - dy), minor);
        EXPECT_EQ(image.Pixel(20, 202 + dy), minor);
    }
    // Centre cross.
    EXPECT_EQ(image.Pixel(300, 2), kBlack);
    // The cross spans the full plot, rows 2..401 and columns 0..599, one pixel further each way
    // than the minor lines.
    EXPECT_EQ(image.Pixel(300, 401), kBlack);
    EXPECT_EQ(image.Pixel(0, 202), kBlack);
    EXPECT_EQ(image.Pixel(599, 202), kBlack);
    // Ticks on the vertical centre line every 10 px: 5 px at whole divisions.
    EXPECT_EQ(image.Pixel(305, 202 - 50), kBlack);
    // A 50 px division in 5 steps of 10: whole-division ticks reach 5 px on each side (295..305),
    // the others 2 px (298..302).
    EXPECT_EQ(image.Pixel(295, 202 + 100), kBlack);
    EXPECT_EQ(image.Pixel(306, 202 - 50), minor);  // the grid line beyond the tick
    EXPECT_EQ(image.Pixel(302, 202 - 10), kBlack);
    EXPECT_EQ(image.Pixel(303, 202 - 10), kWhite);
    EXPECT_EQ(image.Pixel(298, 202 + 190), kBlack);
    // Along the horizontal centre line every 12 px, 5 px at multiples of 60.
    EXPECT_EQ(image.Pixel(300 + 12, 204), kBlack);
    // A 12 px tick reaches only 2 rows below centre row 202, while at 60 px steps the tick reaches
    // 5 rows, up to 197.
    EXPECT_EQ(image.Pixel(300 + 12, 205), kWhite);
    EXPECT_EQ(image.Pixel(300 - 60, 197), kBlack);
    EXPECT_EQ(image.Pixel(300 + 288, 200), kBlack);
}

TEST(GridPainter, TickStyles) {
    // Third style field: 1 keeps only whole-division ticks, and 2 drops all ticks, so the grid
    // line shows at 305.
    const RasterImage wholeOnly = Grid(10, 8, GridStyle{0, 0, 1});
    EXPECT_EQ(wholeOnly.Pixel(305, 152), kBlack);
    EXPECT_EQ(wholeOnly.Pixel(302, 192), kWhite);
    const RasterImage none = Grid(10, 8, GridStyle{0, 0, 2});
    EXPECT_EQ(none.Pixel(305, 152), MakeRgb(232, 232, 232));
    EXPECT_EQ(none.Pixel(302, 192), kWhite);
}

TEST(GridPainter, MajorPenFiveDivisionsFromTheCentre) {
    const RasterImage image = Grid(20, 8, GridStyle{0, 0, 2});
    EXPECT_EQ(image.Pixel(300 + 150, 20), MakeRgb(184, 184, 184));
    EXPECT_EQ(image.Pixel(300 + 120, 20), MakeRgb(232, 232, 232));
    // Setting the first two fields to 1 changes both pens' colours and breaks the lines, so row 4
    // stays white.
    const RasterImage dashed = Grid(20, 8, GridStyle{1, 1, 2});
    EXPECT_EQ(dashed.Pixel(450, 3), MakeRgb(160, 160, 160));
    EXPECT_EQ(dashed.Pixel(450, 4), kWhite);
    EXPECT_EQ(dashed.Pixel(420, 3), MakeRgb(216, 216, 216));
    // With 2 the pens take tinted colours instead of greys.
    const RasterImage none = Grid(20, 8, GridStyle{2, 2, 2});
    EXPECT_EQ(none.Pixel(450, 20), MakeRgb(240, 240, 255));
    EXPECT_EQ(none.Pixel(420, 20), MakeRgb(240, 255, 240));
}

TEST(GridPainter, LinesAreAndedIntoTheShadedWindow) {
    RasterImage image(602, 402, kWhite);
    const Rgb shade = MakeRgb(220, 240, 192);
    // The shade fills the same rectangle the geometry test expects for the intensified B window.
    image.FillRect(PixelRect{151, 3, 120, 398}, shade);
    GridPainter::DrawGrid(image, kPlot, 10, 8, GridStyle{0, 0, 2});
    // Inside the shade the line colour is ANDed with it. Outside, at 120, the plain minor colour
    // lands on white. In the shade but off any line, at 160, the shade stays.
    EXPECT_EQ(image.Pixel(240, 20), MakeRgb(220 & 232, 240 & 232, 192 & 232));
    EXPECT_EQ(image.Pixel(200, 202 - 50), MakeRgb(220 & 232, 240 & 232, 192 & 232));
    EXPECT_EQ(image.Pixel(120, 20), MakeRgb(232, 232, 232));
    EXPECT_EQ(image.Pixel(160, 20), shade);
    // DrawGrid leaves the raster operation set back to Copy.
    EXPECT_EQ(image.GetRasterOp(), RasterOp::Copy);
}

TEST(GridPainter, ZeroGridCountsDrawOnlyTheCross) {
    const RasterImage image = Grid(0, 0, GridStyle{0, 0, 0});
    // Zero counts still draw the centre cross, but there is no line at 240.
    EXPECT_EQ(image.Pixel(300, 100), kBlack);
    EXPECT_EQ(image.Pixel(240, 100), kWhite);
}

}  // namespace
