// The trace plotter: points as computed for the screen, pens, colours,
// clipping of the fill value, and the column runs against a plain
// segment-by-segment plot.
#include "PlotFixture.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <mutex>

using namespace plotfixture;

namespace {

// The default colours, by which the tests pick out each trace's pixels.
const TraceColours kColours;

// By default this gives one value per sample index 0..1000, which fills the 1000-sample screen the
// Plot helper draws by default.
std::vector<double> Constant(double v, int n = 1001) { return std::vector<double>(n, v); }

TEST(TracePlotter, VerticalPositionOfAValue) {
    struct Case {
        const char* name;
        bool inverted;
        double offset;
        double gainRatio;
        int y;
    };
    // Worked from the expected rows: the plot spans rows 2..401 with its centre at 202, and 0.04 V
    // sits 100 px above the centre, at 102. Inversion mirrors it to 302. An offset of 0.5 adds
    // half of the 200 px half-height, moving it to 2. Gain ratio 0.5 halves the 100 px deflection,
    // giving 152.
    const Case cases[] = {
        {"plain", false, 0.0, 1.0, 102},
        {"inverted", true, 0.0, 1.0, 302},
        {"offset half a half-height", false, 0.5, 1.0, 2},
        {"variable gain halves the deflection", false, 0.0, 0.5, 152},
    };
    for (const Case& c : cases) {
        GraphControl store;
        Fill(store, 0, Constant(0.04));
        DrawRequest r = EraseRequest();
        r.channelOn[1] = false;
        r.inverted[0] = c.inverted;
        r.offset[0] = c.offset;
        r.gainRatio[0] = c.gainRatio;
        const RasterImage image = Plot(store, r);
        const auto pixels = PixelsOf(image, kColours.channel[0]);
        ASSERT_FALSE(pixels.empty()) << c.name;
        for (const auto& p : pixels) ASSERT_EQ(p.second, c.y) << c.name;
        // A flat trace must cover the middle column and both ends of the clip, columns 1 and 597.
        EXPECT_TRUE(pixels.count({300, c.y})) << c.name;
        EXPECT_TRUE(pixels.count({1, c.y})) << c.name;
        EXPECT_TRUE(pixels.count({597, c.y})) << c.name;  // right edge of the clip
    }
}

TEST(TracePlotter, SampleColumns) {
    GraphControl store;
    std::vector<double> values = Constant(0.0);
    values[500] = 0.04;  // x = 500 x 600 / 1000 = 300
    Fill(store, 0, values);
    DrawRequest r = EraseRequest();
    r.channelOn[1] = false;
    const auto pixels = PixelsOf(Plot(store, r), kColours.channel[0]);
    // The steep edges up to and down from the spike stay out of columns 298 and 301 at mid height.
    EXPECT_TRUE(pixels.count({300, 102}));
    EXPECT_FALSE(pixels.count({301, 150}));
    EXPECT_FALSE(pixels.count({298, 150}));
}

TEST(TracePlotter, IndexRanges) {
    DrawRequest r = EraseRequest();
    TracePlotter::IndexRange range = TracePlotter::ComputeIndexRange(r, 1000);
    EXPECT_EQ(range.start, 0);
    // A whole drawing covers sample indices 0 through 1000 inclusive.
    EXPECT_EQ(range.last, 1000);
    r.partial = true;
    r.startX = 500;
    r.length = 100;
    range = TracePlotter::ComputeIndexRange(r, 1000);
    // A partial request starts a quarter division early: 1000 samples over 10 divisions gives 100
    // per division, so 500 - 25 = 475. It ends at startX + length = 600.
    EXPECT_EQ(range.start, 475);
    EXPECT_EQ(range.last, 600);
    r.startX = 10;
    // Going back 25 from 10 would be negative, so the start clamps to 0.
    EXPECT_EQ(TracePlotter::ComputeIndexRange(r, 1000).start, 0);
    r.verticalMode = 3;
    r.startX = 500;
    // Vertical mode 3 (X-Y) always starts from sample 0.
    EXPECT_EQ(TracePlotter::ComputeIndexRange(r, 1000).start, 0);
    r.verticalMode = 1;
    r.heldPeriod = PeriodValue();  // "none": no quarter division to go back
    EXPECT_EQ(TracePlotter::ComputeIndexRange(r, 1000).start, 500);
}

TEST(TracePlotter, ThickPenInsideTheBWindow) {
    DrawRequest r = EraseRequest();
    r.horizontalMode = 2;
    r.delay = 0.25;
    // Worked: delay 0.25 of 1000 samples puts the window at 250. It is 200 samples, one fifth of
    // the screen, long, so it ends at 450, which is columns 150 to 270 at 0.6 column per sample.
    const TracePlotter::ThickWindow window = TracePlotter::ComputeThickWindow(r, 1000);
    EXPECT_EQ(window.thickFrom, 250);  // segments ending at 251 ..
    EXPECT_EQ(window.thickTo, 450);    // .. 450 are 3 px wide

    GraphControl store;
    Fill(store, 0, Constant(0.04));
    r.channelOn[1] = false;
    const auto pixels = PixelsOf(Plot(store, r), kColours.channel[0]);
    // Inside the window the pen sets the rows above and below 102 as well.
    for (int x : {155, 200, 265}) {
        EXPECT_TRUE(pixels.count({x, 101})) << x;
        EXPECT_TRUE(pixels.count({x, 103})) << x;
    }
    for (int x : {100, 145, 275, 400}) {
        EXPECT_FALSE(pixels.count({x, 101})) << x;
        EXPECT_TRUE(pixels.count({x, 102})) << x;
    }
    // Outside "A inten'd by B" no sample is thick.
    const TracePlotter::ThickWindow none = TracePlotter::ComputeThickWindow(EraseRequest(), 1000);
    // With the default horizontal mode the window is empty, so no segment is thick.
    EXPECT_GE(none.thickFrom, none.thickTo);
}

TEST(TracePlotter, TraceColoursPerMode) {
    GraphControl store;
    Fill(store, 0, Constant(0.02));
    Fill(store, 1, Constant(-0.02));
    TraceColours colours;
    colours.channel[0] = MakeRgb(1, 2, 3);
    colours.channel[1] = MakeRgb(4, 5, 6);
    colours.add = MakeRgb(7, 8, 9);
    colours.xy = MakeRgb(10, 11, 12);

    DrawRequest norm = EraseRequest();
    const RasterImage n = Plot(store, norm, kNumData, TracePlotter::Mode::Columns, colours);
    // Channel 1 at 0.02 V lies 50 px above the centre (152), and channel 2 at -0.02 V lies 50 px
    // below it (252).
    EXPECT_EQ(n.Pixel(300, 152), colours.channel[0]);
    EXPECT_EQ(n.Pixel(300, 252), colours.channel[1]);

    DrawRequest add = EraseRequest();
    add.verticalMode = 2;
    add.channelOn[1] = false;  // ADD ignores the ON flags
    // Channel 2 is refilled to 0.02 V, so the sum is 0.04 V and the ADD trace lies at row 102.
    Fill(store, 1, Constant(0.02));
    const RasterImage a = Plot(store, add, kNumData, TracePlotter::Mode::Columns, colours);
    EXPECT_EQ(a.Pixel(300, 102), colours.add);
    EXPECT_TRUE(PixelsOf(a, colours.channel[0]).empty());

    DrawRequest xy = EraseRequest();
    xy.verticalMode = 3;
    std::vector<double> p(200), q(200);
    for (int i = 0; i < 200; ++i) {
        p[i] = 0.04 * std::cos(i * 0.05);
        q[i] = 0.04 * std::sin(i * 0.05);
    }
    Fill(store, 0, p);
    Fill(store, 1, q);
    // With 200 points over one full turn and more, the figure is a closed circle of radius 0.04 V
    // around column 300, row 202.
    const RasterImage x = Plot(store, xy, 200, TracePlotter::Mode::Columns, colours);
    const auto circle = PixelsOf(x, colours.xy);
    EXPECT_GT(circle.size(), 300u);
    // Radius 0.04 V: 0.04 x 600 / (10 x 0.02) = 120 px across, 100 px up.
    EXPECT_TRUE(circle.count({420, 202}) || circle.count({419, 202}));
    EXPECT_TRUE(circle.count({300, 102}) || circle.count({300, 103}) || circle.count({301, 102}));
}

TEST(TracePlotter, ChannelWithoutDataAtTheStartDrawsNothing) {
    GraphControl store;
    Fill(store, 0, Constant(0.02, 100));
    store.SetReadPos(0, 50);  // left inside the data by an earlier reader
    DrawRequest r = EraseRequest();
    // With dataTop at 200, the range to draw runs past the 100 stored samples.
    r.dataTop = 200;
    r.channelOn[1] = false;
    EXPECT_TRUE(PixelsOf(Plot(store, r), kColours.channel[0]).empty());
}

TEST(TracePlotter, ZeroSamplesPerScreenDrawsNothing) {
    GraphControl store;
    DrawRequest r = EraseRequest();
    // With zero samples per screen, nothing may be drawn.
    EXPECT_TRUE(PixelsOf(Plot(store, r, 0), kColours.channel[0]).empty());
}

TEST(TracePlotter, FillValueSlotsAreClippedAway) {
    GraphControl store;
    store.Clear(0, true);
    // Worked: sample 600 lands at x = 600 x 600 / 1000 = 360.
    store.SetAt(0, 600, 0.04);  // slots 0..599 keep the fill value
    store.Clear(1, true);
    store.SetAt(1, 600, -1.0e6);
    DrawRequest r = EraseRequest();
    r.channelOn[1] = false;
    for (bool inverted : {false, true}) {
        r.inverted[0] = inverted;
        const RasterImage image = Plot(store, r);
        const auto pixels = PixelsOf(image, kColours.channel[0]);
        ASSERT_FALSE(pixels.empty());
        for (const auto& p : pixels) {
            // Only the steep line from sample 599 (x 359, far outside) to
            // sample 600 (x 360); it crosses to x 360 half-way, far outside.
            EXPECT_EQ(p.first, 360);
            EXPECT_TRUE(PixelRect({1, 2, 597, 400}).Contains(p.first, p.second));
        }
        // The nearly vertical line is clipped at the clip's top row, 2, or at its bottom row, 401,
        // when inverted.
        EXPECT_TRUE(pixels.count({360, inverted ? 401 : 2}));
    }
    // X-Y from fill values as well: nothing outside the plot, no overflow.
    r.verticalMode = 3;
    // X-Y over 700 samples pairs the fill values with the one real point; every pixel must stay
    // inside the plot.
    const RasterImage xy = Plot(store, r, 700);
    for (const auto& p : PixelsOf(xy, kColours.xy)) EXPECT_TRUE(kPlot.Contains(p.first, p.second));
}

// Column runs against the plain plot, on data that mixes noise, steps,
// fill-value gaps and steep edges.
TEST(TracePlotter, ColumnRunsSetExactlyThePixelsOfEverySegment) {
    // A fixed seed makes the noise, and so each case, the same on every run.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.01);
    enum Shape { kNoisy, kQuantised, kFlat, kRamp };
    struct Case {
        int numData;
        int horizontalMode;
        int verticalMode;
        bool both;
        Shape shape;
        bool inverted;
    };
    // Sample counts run from 7, fewer than the columns, up to 60000, many per column. The cases
    // mix horizontal modes 1 and 2, vertical modes 1 (normal) and 2 (ADD), and inversion.
    const Case cases[] = {
        {1000, 1, 1, false, kNoisy, false},    {20000, 1, 1, false, kNoisy, false},
        {20000, 2, 1, false, kNoisy, true},    {300, 1, 1, false, kNoisy, false},
        {20000, 1, 2, false, kNoisy, false},   {50000, 2, 2, false, kNoisy, false},
        {20000, 1, 1, true, kNoisy, false},    {7, 1, 1, false, kNoisy, false},
        {60000, 2, 1, false, kQuantised, false}, {60000, 1, 1, false, kQuantised, true},
        {30000, 2, 1, false, kFlat, false},    {30000, 1, 1, false, kRamp, false},
        {30000, 1, 1, false, kRamp, true},     {30000, 1, 2, false, kQuantised, false},
    };
    for (const Case& c : cases) {
        GraphControl store;
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<double> values(c.numData + 1);
            for (int i = 0; i <= c.numData; ++i) {
                double v = 0.05 * std::sin(i * 0.003 * (ch + 1)) + noise(random);
                if (c.shape == kQuantised) v = std::round(v * 256) / 256;  // an 8-bit box: many equal points
                if (c.shape == kFlat) v = 0.02;
                if (c.shape == kRamp) v = (i % 4000) * 2.0e-5;              // extremes at column ends
                // With one channel shown, three samples in every 997 jump to 1e6 V, far outside
                // the plot. Forty in every 1500 then become a 0.1 V plateau.
                if (!c.both && i % 997 < 3) v = 1.0e6;
                if (!c.both && c.shape != kFlat && i % 1500 < 40) v = 0.1;
                values[i] = v;
            }
            Fill(store, ch, values);
        }
        DrawRequest r = EraseRequest();
        r.horizontalMode = c.horizontalMode;
        r.verticalMode = c.verticalMode;
        r.inverted[0] = c.inverted;
        r.delay = 0.3;
        r.channelOn[1] = c.both;
        // 0.05 V at 200000 uV per division deflects little, so with the two offsets the traces
        // never cross.
        if (c.both) {  // keep the traces apart: their order only matters where they meet
            r.offset[0] = 0.5;
            r.offset[1] = -0.5;
            r.microvoltsPerDiv[0] = r.microvoltsPerDiv[1] = 200000;
        }
        // The same store and request are drawn once by column runs and once segment by segment,
        // and the two images must match pixel for pixel.
        const RasterImage fast = Plot(store, r, c.numData, TracePlotter::Mode::Columns);
        const RasterImage plain = Plot(store, r, c.numData, TracePlotter::Mode::Segments);
        EXPECT_TRUE(SameImage(fast, plain)) << c.numData << " samples, mode " << c.horizontalMode
                                            << "/" << c.verticalMode;
    }
}

// The batched X-Y plot with its unclipped short segments against the plain
// one (each point mapped alone, each segment through the general line
// routine), on figures of short and long segments, far-away fill values,
// points on the clip's border and data that end early.
TEST(TracePlotter, XyFigureSetsExactlyThePixelsOfEverySegment) {
    // A fixed seed makes every case reproducible.
    std::mt19937 random(23);
    std::normal_distribution<double> noise(0.0, 0.03);
    enum Shape { kDenseRipple, kNoisy, kFillValues, kBorder, kShortSecond };
    struct Case {
        const char* name;
        int numData;
        Shape shape;
        bool inverted;
        double offset;
    };
    // The 510, 511 and 512 counts put the last points just below, on and just above a batch
    // boundary; "two points" is numData 1.
    const Case cases[] = {
        {"dense figure with ripple", 20000, kDenseRipple, false, 0.0},
        {"inverted and offset", 20000, kDenseRipple, true, 0.4},
        {"long segments in and out", 3000, kNoisy, false, 0.0},
        {"fill values between", 5000, kFillValues, false, -0.2},
        {"points on the border", 4000, kBorder, false, 0.0},
        {"second channel ends early", 2000, kShortSecond, false, 0.0},
        {"one batch less one", 510, kDenseRipple, false, 0.0},
        {"one batch", 511, kNoisy, false, 0.0},
        {"one batch and one", 512, kDenseRipple, true, 0.0},
        {"two points", 1, kNoisy, false, 0.0},
    };
    // 0.1 V is 300 px across and 200 px up; the clip is columns 1..598,
    // rows 2..401, with x 300 and y 202 in the middle.
    for (const Case& c : cases) {
        GraphControl store;
        std::vector<double> p(c.numData + 1), q(c.numData + 1);
        for (int i = 0; i <= c.numData; ++i) {
            p[i] = 0.08 * std::sin(i * 0.002) + 0.005 * std::sin(i * 0.7);
            q[i] = 0.09 * std::cos(i * 0.003) + 0.004 * std::sin(i * 0.9);
            if (c.shape == kNoisy || c.shape == kShortSecond) {
                // Mostly inside the clip, one point in ten far outside.
                const double spread = i % 10 == 3 ? 6.0 : 1.5;
                p[i] = spread * noise(random);
                q[i] = spread * noise(random);
            }
            // Every 37 samples, two points have one coordinate, alternately the X or the Y, thrown
            // to plus or minus 1e6 V.
            if (c.shape == kFillValues && i % 37 < 2) (i % 2 ? p : q)[i] = 1.0e6 * (i % 3 ? 1 : -1);
            if (c.shape == kBorder) {
                // Exact columns 0, 1, 598, 599 and rows 1, 2, 401, 402 and their neighbours.
                const double edges[] = {-0.1, -0.0999, -0.0996, -0.0966, 0.0966, 0.0996, 0.0999, 0.1};
                // The index arithmetic walks the eight edge values in differing orders on the two
                // axes. Occasional small noise moves a point just across a border.
                p[i] = edges[(i * 7) % 8] + (i % 5 == 0 ? noise(random) * 0.1 : 0.0);
                q[i] = edges[(i * 3 + i / 8) % 8] * 0.999 + (i % 7 == 0 ? noise(random) * 0.1 : 0.0);
            }
        }
        // Channel 2 keeps only a third of its values, so the X-Y pairs run out before numData.
        if (c.shape == kShortSecond) q.resize(c.numData / 3);
        Fill(store, 0, p);
        Fill(store, 1, q);
        DrawRequest r = EraseRequest();
        r.verticalMode = 3;
        // Both axes invert and are offset oppositely, which moves the figure away from the centre.
        r.inverted[0] = c.inverted;
        r.inverted[1] = c.inverted;
        r.offset[0] = c.offset;
        r.offset[1] = -c.offset;
        const RasterImage fast = Plot(store, r, c.numData, TracePlotter::Mode::Columns);
        const RasterImage plain = Plot(store, r, c.numData, TracePlotter::Mode::Segments);
        // The plain plot must draw something, so a match between two empty images cannot pass.
        EXPECT_FALSE(PixelsOf(plain, kColours.xy).empty()) << c.name;
        EXPECT_TRUE(SameImage(fast, plain)) << c.name;
    }
}

class TracePlotterAbort : public ::testing::TestWithParam<TracePlotter::Mode> {};

TEST_P(TracePlotterAbort, AbortFlagStopsALongDrawing) {
    GraphControl store;
    for (int ch = 0; ch < 2; ++ch) {
        store.Clear(ch, true);
        for (unsigned i = 0; i < GraphControl::GetCapacity(); ++i) store.SetAt(ch, i, (i % 7) * 0.01);
    }
    DrawRequest r = EraseRequest();
    const int numData = static_cast<int>(GraphControl::GetCapacity()) - 1;
    // The drawing begins by clearing the flag, then waits for the reader
    // lock held here: the abort arrives while it is under way, whatever the
    // machine's load.
    std::unique_lock<std::mutex> reader(store.GetReaderLock());
    // The flag is set before the drawing starts, so the drawing clearing it can be seen.
    store.RequestAbortDraw();
    ThreadEnd::Thread drawing(std::chrono::seconds(10), "the drawing", [&] { Plot(store, r, numData, GetParam()); });
    // Once the flag is cleared, the drawing is blocked on the reader lock held here.
    ThreadEnd::SpinUntil([&] { return !store.IsAbortDrawRequested(); }, std::chrono::seconds(10),
                         "the drawing's start");
    // The abort is requested again while the drawing waits; releasing the lock lets it run
    // straight into the request.
    store.RequestAbortDraw();
    reader.unlock();
    drawing.Join();
    // A read position below half the capacity shows that the drawing stopped early rather than
    // reading every slot.
    EXPECT_LT(store.GetChannel(0)->GetReadPos(), GraphControl::GetCapacity() / 2);
}

INSTANTIATE_TEST_SUITE_P(BothPlotModes, TracePlotterAbort,
                         ::testing::Values(TracePlotter::Mode::Columns, TracePlotter::Mode::Segments),
                         [](const ::testing::TestParamInfo<TracePlotter::Mode>& info) {
                             // Names each instance after its mode, so a failure reads as Columns
                             // or Segments rather than an index.
                             return info.param == TracePlotter::Mode::Columns ? "Columns" : "Segments";
                         });

}  // namespace
