// The raster layer: line end points, styles, the 3-pixel pen, AND, clipping,
// and the thin polyline's unclipped path.
#include "display/RasterImage.h"
#include "display/TraceColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kRed = MakeRgb(255, 0, 0);

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that differs from the background.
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
    // Works along the long axis a and the short axis b; step t runs from the start up to, but not
    // including, the end point.
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long a = std::max(adx, ady), b = std::min(adx, ady);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    for (long long t = 0; t < a; ++t) {
        // off is t * b / a rounded with halves going up. For (0,0) to (5,2), a is 5 and b is 2,
        // and t 1..4 give off 0, 1, 1, 2, so the pixels are (0,0) (1,0) (2,1) (3,1) (4,2).
        const long long off = (2 * t * b + a) / (2 * a);
        const long long x = adx >= ady ? x0 + sx * t : x0 + sx * off;
        const long long y = adx >= ady ? y0 + sy * off : y0 + sy * t;
        // Each pixel is tested against the clip on its own, so the reference needs no clipping
        // arithmetic.
        if (clip.Contains(static_cast<int>(x), static_cast<int>(y))) out.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return out;
}

TEST(RasterImage, LineExcludesItsEndPoint) {
    RasterImage image(20, 20);
    image.DrawLine(2, 5, 7, 5, kRed);
    // From x 2 to 7 only 2..6 are set; the end point is left for the next segment.
    EXPECT_EQ(SetPixels(image), (PixelSet{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}));
    RasterImage vertical(20, 20);
    vertical.DrawLine(4, 9, 4, 6, kRed);
    // Going up from row 9 toward 6 drops row 6 the same way.
    EXPECT_EQ(SetPixels(vertical), (PixelSet{{4, 9}, {4, 8}, {4, 7}}));
    RasterImage dot(20, 20);
    dot.DrawLine(3, 3, 3, 3, kRed);
    // A zero-length line sets nothing.
    EXPECT_TRUE(SetPixels(dot).empty());
}

TEST(RasterImage, DottedLineSetsEveryOtherPixel) {
    RasterImage image(20, 4);
    image.DrawLine(0, 1, 9, 1, kRed, LineStyle::Dot);
    // The end 9 is excluded, and the dot style sets every even step: 0, 2, 4, 6, 8.
    EXPECT_EQ(SetPixels(image), (PixelSet{{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}));
}

TEST(RasterImage, WidePenStampsThreeByThree) {
    RasterImage image(20, 20);
    // Centres 5, 6 and 7 each stamp a 3 x 3 block, so columns 4..8 and rows 4..6 are set.
    image.DrawLine(5, 5, 8, 5, kRed, LineStyle::Solid, 3);
    PixelSet expected;
    for (int x = 4; x <= 8; ++x)
        for (int y = 4; y <= 6; ++y) expected.insert({x, y});
    EXPECT_EQ(SetPixels(image), expected);
}

TEST(RasterImage, AndCombinesWithWhatIsDrawn) {
    RasterImage image(10, 10, MakeRgb(220, 240, 192));
    image.SetRasterOp(RasterOp::And);
    // Each channel of the pen's grey is ANDed with what is already there, and row 3 is untouched.
    image.DrawLine(0, 2, 10, 2, MakeRgb(184, 184, 184));
    EXPECT_EQ(image.Pixel(5, 2), MakeRgb(220 & 184, 240 & 184, 192 & 184));
    EXPECT_EQ(image.Pixel(5, 3), MakeRgb(220, 240, 192));
}

TEST(RasterImage, ClippedLinesMatchThePlainStepper) {
    // A fixed seed makes a failing line come back the same; most end points lie outside the 120 px
    // image and the clip.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-300, 400);
    const PixelRect clip{20, 30, 61, 47};
    for (int n = 0; n < 3000; ++n) {
        const int x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
        RasterImage image(120, 120);
        image.SetClip(clip);
        // The same line with the clip set must match the reference pixel for pixel.
        image.DrawLine(x0, y0, x1, y1, kRed);
        ASSERT_EQ(SetPixels(image), NaiveLine(x0, y0, x1, y1, clip))
            << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

// The thin polyline's unclipped path against the general line routine, on a
// patterned image so that a pixel too many, too few or written with the
// wrong raster operation shows.
class ThinPolyline {
public:
    // The canvas size and clip for both drawings; kClip is also the clip of the clipped-lines
    // test.
    static constexpr int kSize = 110;
    static constexpr PixelRect kClip{20, 30, 61, 47};  // columns 20..80, rows 30..76

    // Empty when the polyline from (x0, y0) through the points draws what
    // DrawLine draws segment by segment; else the first differing pixel.
    static std::string Compare(int x0, int y0, const std::vector<int>& xs, const std::vector<int>& ys, Rgb colour,
                               RasterOp op) {
        // Both drawings start from the same patterned canvas with the same clip and raster
        // operation.
        RasterImage fast = Canvas(op);
        RasterImage general = Canvas(op);
        // The polyline starts at (x0, y0) and goes to each point in turn.
        fast.DrawThinPolyline(x0, y0, xs.data(), ys.data(), xs.size(), colour);
        int fromX = x0, fromY = y0;
        for (std::size_t k = 0; k < xs.size(); ++k) {
            // Each reference segment starts at the previous point. Since DrawLine leaves out its
            // end point, each joint is drawn once, by the segment leaving it.
            general.DrawLine(fromX, fromY, xs[k], ys[k], colour);
            fromX = xs[k];
            fromY = ys[k];
        }
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (fast.Pixel(x, y) != general.Pixel(x, y)) {
                    std::ostringstream out;
                    out << x0 << "," << y0;
                    // The message lists at most four points.
                    for (std::size_t k = 0; k < xs.size() && k < 4; ++k) out << " -> " << xs[k] << "," << ys[k];
                    out << (xs.size() > 4 ? " ..." : "") << (op == RasterOp::And ? " AND" : "") << ": pixel " << x
                        << "," << y;
                    return out.str();
                }
            }
        }
        return {};
    }

private:
    static RasterImage Canvas(RasterOp op) {
        RasterImage image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            // Each row gets its own colour from y mod 50, 7 and 60, so a wrong AND result, a
            // missed pixel or an extra one stands out from its neighbours.
            image.FillRect(PixelRect{0, y, kSize, 1}, MakeRgb(200 + y % 50, 255 - y % 7, 190 + y % 60));
        }
        image.SetClip(kClip);
        image.SetRasterOp(op);
        return image;
    }
};

TEST(RasterImage, ThinPolylineSegmentsDrawWhatTheGeneralLineDraws) {
    // l, r, t and b are the clip's first and last column and row.
    const int l = ThinPolyline::kClip.x, r = ThinPolyline::kClip.Right() - 1;
    const int t = ThinPolyline::kClip.y, b = ThinPolyline::kClip.Bottom() - 1;
    struct Segment {
        int x0, y0, x1, y1;
    };
    std::vector<Segment> segments = {
        {25, 40, 70, 40}, {70, 40, 25, 40},                      // horizontal
        {30, 35, 30, 70}, {30, 70, 30, 35},                      // vertical
        {30, 35, 60, 65}, {60, 65, 30, 35}, {30, 65, 60, 35}, {60, 35, 30, 65},  // diagonal
        {40, 40, 40, 40},                                        // a single point: nothing
        {25, 35, 31, 75}, {31, 75, 25, 35}, {25, 75, 31, 35},    // steep
        {25, 35, 78, 41}, {78, 41, 25, 35}, {25, 41, 78, 35},    // shallow
        {22, 33, 79, 35}, {50, 31, 48, 75}, {21, 31, 80, 76},    // nearly axis-parallel, long
        {l, t, r, b}, {r, b, l, t}, {l, b, r, t}, {r, t, l, b},  // ends on the clip's corners
        {l, t, r, t}, {r, b, r, t}, {l, 50, r, 51}, {40, t, 41, b},
        {l - 1, t, r, b}, {l, t, r + 1, b}, {l, t - 1, 50, 50},  // one end just outside
        {50, 50, 40, b + 1}, {r + 1, 40, l, 45}, {40, 40, l - 1, 41},
        {l - 1, 40, l - 1, 60}, {l - 5, 20, r + 5, 90}, {-100, 50, 300, 52},  // outside or across
        {l, t, l + 1, t}, {r, b, r - 1, b - 1}, {l, b, l + 1, b + 1}, {r, t, r + 1, t - 1},
        {0, 0, 2147483647, 40}, {50, 50, 60, -2147483647 - 1},  // far away: clamped coordinates
    };
    for (int dx = -2; dx <= 2; ++dx) {  // every step of one or two pixels
        for (int dy = -2; dy <= 2; ++dy) segments.push_back({50, 50, 50 + dx, 50 + dy});
    }
    // Fixed seed: short steps near the clip, random segments near it, and wide ones well beyond
    // it.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> near(l - 4, r + 4);
    std::uniform_int_distribution<int> wide(-50, 160);
    std::uniform_int_distribution<int> step(-6, 6);
    for (int n = 0; n < 1500; ++n) {
        // near spans 16..84, so adding 10 puts y in 26..94, around rows 30..76.
        const int x0 = near(random), y0 = near(random) + 10;
        segments.push_back({x0, y0, x0 + step(random), y0 + step(random)});
        segments.push_back({near(random), near(random) + 10, near(random), near(random) + 10});
        segments.push_back({wide(random), wide(random), wide(random), wide(random)});
    }
    for (const Segment& s : segments) {
        // TraceColours().xy and a second colour, each under Copy and AND.
        for (Rgb colour : {TraceColours().xy, MakeRgb(220, 30, 90)}) {
            for (RasterOp op : {RasterOp::Copy, RasterOp::And}) {
                // Each segment is drawn as a one-point polyline.
                ASSERT_EQ(ThinPolyline::Compare(s.x0, s.y0, {s.x1}, {s.y1}, colour, op), "");
            }
        }
    }
}

// Whole figures: short random steps that wander in and out of the clip (the
// unclipped and the clipped path alternate), long jumps, and no points.
TEST(RasterImage, ThinPolylinesDrawWhatTheGeneralLineDraws) {
    const PixelRect& clip = ThinPolyline::kClip;
    std::mt19937 random(29);
    std::uniform_int_distribution<int> step(-4, 4);
    std::uniform_int_distribution<int> jump(-40, 40);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int n = 0; n < 300; ++n) {
        // Figure 0 has no points; the others have 1 to 97.
        const int length = n == 0 ? 0 : 1 + n % 97;
        // Each figure starts inside the clip, at a position that varies with n.
        int x = clip.x + n % clip.width;
        int y = clip.y + (n * 7) % clip.height;
        const int x0 = x, y0 = y;
        std::vector<int> xs, ys;
        for (int k = 0; k < length; ++k) {
            // About one step in twenty is a long jump.
            const bool far = percent(random) < 5;
            // Points stay within 15 px of the clip, so the figure keeps crossing back in.
            x = std::clamp(x + (far ? jump(random) : step(random)), clip.x - 15, clip.Right() + 15);
            y = std::clamp(y + (far ? jump(random) : step(random)), clip.y - 15, clip.Bottom() + 15);
            xs.push_back(x);
            ys.push_back(y);
        }
        for (RasterOp op : {RasterOp::Copy, RasterOp::And}) {
            ASSERT_EQ(ThinPolyline::Compare(x0, y0, xs, ys, TraceColours().xy, op), "") << "figure " << n;
        }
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
    // The steep line moves one column over the whole int range, so it stays in column 10 down to
    // the last row.
    EXPECT_TRUE(pixels.count({10, 49}));  // the steep line leaves through the bottom
    EXPECT_FALSE(pixels.count({11, 49}));
    // The wide line's start is drawn even though its far end lies at the opposite corner of the
    // int range.
    EXPECT_TRUE(pixels.count({30, 20}));
    RasterImage span(10, 10);
    // A span over the whole int range is clipped to the 10 rows at 3 columns wide: 30 pixels.
    span.DrawVerticalSpan(3, -2147483647 - 1, 2147483647, kRed, 3);
    EXPECT_EQ(SetPixels(span).size(), 30u);
}

TEST(RasterImage, RectangleHasOutlineAndFill) {
    RasterImage image(10, 10, 0);
    // The outline takes the first colour and the fill the second.
    image.DrawRectangle(PixelRect{1, 1, 5, 4}, kRed, kWhite);
    EXPECT_EQ(image.Pixel(1, 1), kRed);
    // (5,4) is the last column and row: x 1 + 5 - 1 and y 1 + 4 - 1.
    EXPECT_EQ(image.Pixel(5, 4), kRed);
    EXPECT_EQ(image.Pixel(2, 2), kWhite);
    // Pixels outside the rectangle keep the black background.
    EXPECT_EQ(image.Pixel(6, 2), 0u);
}

}  // namespace
