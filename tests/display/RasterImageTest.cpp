// The raster layer: line end points, styles, the 3-pixel pen, AND, clipping.
#include "display/RasterImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

namespace {

constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kRed = MakeRgb(255, 0, 0);

using PixelSet = std::set<std::pair<int, int>>;

PixelSet SetPixels(const RasterImage& image, Rgb background = kWhite) {
    PixelSet out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != background) out.insert({x, y});
    return out;
}

// Plain reference: every step of the midpoint line, each pixel tested
// against the clip rectangle.
PixelSet NaiveLine(int x0, int y0, int x1, int y1, const PixelRect& clip) {
    PixelSet out;
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long a = std::max(adx, ady), b = std::min(adx, ady);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    for (long long t = 0; t < a; ++t) {
        const long long off = (2 * t * b + a) / (2 * a);
        const long long x = adx >= ady ? x0 + sx * t : x0 + sx * off;
        const long long y = adx >= ady ? y0 + sy * off : y0 + sy * t;
        if (clip.Contains(static_cast<int>(x), static_cast<int>(y))) out.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return out;
}

TEST(RasterImage, LineExcludesItsEndPoint) {
    RasterImage image(20, 20);
    image.DrawLine(2, 5, 7, 5, kRed);
    EXPECT_EQ(SetPixels(image), (PixelSet{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}));
    RasterImage vertical(20, 20);
    vertical.DrawLine(4, 9, 4, 6, kRed);
    EXPECT_EQ(SetPixels(vertical), (PixelSet{{4, 9}, {4, 8}, {4, 7}}));
    RasterImage dot(20, 20);
    dot.DrawLine(3, 3, 3, 3, kRed);
    EXPECT_TRUE(SetPixels(dot).empty());
}

TEST(RasterImage, DottedLineSetsEveryOtherPixel) {
    RasterImage image(20, 4);
    image.DrawLine(0, 1, 9, 1, kRed, LineStyle::Dot);
    EXPECT_EQ(SetPixels(image), (PixelSet{{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}));
}

TEST(RasterImage, WidePenStampsThreeByThree) {
    RasterImage image(20, 20);
    image.DrawLine(5, 5, 8, 5, kRed, LineStyle::Solid, 3);
    PixelSet expected;
    for (int x = 4; x <= 8; ++x)
        for (int y = 4; y <= 6; ++y) expected.insert({x, y});
    EXPECT_EQ(SetPixels(image), expected);
}

TEST(RasterImage, AndCombinesWithWhatIsDrawn) {
    RasterImage image(10, 10, MakeRgb(220, 240, 192));
    image.SetRasterOp(RasterOp::And);
    image.DrawLine(0, 2, 10, 2, MakeRgb(184, 184, 184));
    EXPECT_EQ(image.Pixel(5, 2), MakeRgb(220 & 184, 240 & 184, 192 & 184));
    EXPECT_EQ(image.Pixel(5, 3), MakeRgb(220, 240, 192));
}

TEST(RasterImage, ClippedLinesMatchThePlainStepper) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-300, 400);
    const PixelRect clip{20, 30, 61, 47};
    for (int n = 0; n < 3000; ++n) {
        const int x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
        RasterImage image(120, 120);
        image.SetClip(clip);
        image.DrawLine(x0, y0, x1, y1, kRed);
        ASSERT_EQ(SetPixels(image), NaiveLine(x0, y0, x1, y1, clip))
            << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

TEST(RasterImage, FarAwayEndPointsAreClippedNotOverflowed) {
    // The plotter hands points computed from the 1.0e6 fill value, clamped
    // to the 32-bit range.
    RasterImage image(50, 50);
    image.SetClip(PixelRect{0, 0, 50, 50});
    image.DrawLine(10, 20, 11, 2147483647, kRed);
    image.DrawLine(30, 20, 2147483647, -2147483647 - 1, kRed, LineStyle::Solid, 3);
    const PixelSet pixels = SetPixels(image);
    EXPECT_TRUE(pixels.count({10, 20}));
    EXPECT_TRUE(pixels.count({10, 49}));  // the steep line leaves through the bottom
    EXPECT_FALSE(pixels.count({11, 49}));
    EXPECT_TRUE(pixels.count({30, 20}));
    RasterImage span(10, 10);
    span.DrawVerticalSpan(3, -2147483647 - 1, 2147483647, kRed, 3);
    EXPECT_EQ(SetPixels(span).size(), 30u);
}

TEST(RasterImage, RectangleHasOutlineAndFill) {
    RasterImage image(10, 10, 0);
    image.DrawRectangle(PixelRect{1, 1, 5, 4}, kRed, kWhite);
    EXPECT_EQ(image.Pixel(1, 1), kRed);
    EXPECT_EQ(image.Pixel(5, 4), kRed);
    EXPECT_EQ(image.Pixel(2, 2), kWhite);
    EXPECT_EQ(image.Pixel(6, 2), 0u);
}

}  // namespace
