// Plot and clip rectangles, the B window, samples per screen.
#include "display/DrawRequest.h"
#include "display/ScopeGeometry.h"
#include "display/ScreenComposer.h"
#include "settings/DispControl.h"

#include <gtest/gtest.h>

namespace {

constexpr int k100uS = 0x18, k1uS = 0x16, k20uS = 0x27;

// A partial realtime request on timebase A; with grid 10 and the 1 uS held period a screen is 1000
// samples, so startX and length are sample indexes.
DrawRequest PartialA(int startX, int length, int dataTop) {
    DrawRequest r;
    r.partial = true;
    r.startX = startX;
    r.length = length;
    r.dataTop = dataTop;
    r.horizontalMode = 1;
    r.verticalMode = 1;
    r.displayMode = 1;
    r.timebaseA = PeriodValue(k100uS);
    r.timebaseB = PeriodValue(k20uS);
    r.timebase = r.timebaseA;
    r.heldPeriod = PeriodValue(k1uS);
    return r;
}

TEST(ScopeGeometry, PlotRectLeavesTheMargins) {
    // The expected rectangle starts two rows down and leaves two columns free on the right of the
    // 602 x 402 canvas.
    EXPECT_EQ(ScopeGeometry::PlotRect(602, 402), (PixelRect{0, 2, 600, 400}));
}

TEST(ScopeGeometry, EraseClipCoversThePlotAfterFitting) {
    const PixelRect plot{0, 2, 600, 400};
    DrawRequest r = PartialA(0, 0, 0);
    r.partial = false;
    // A full redraw clips to the whole plot; fitting then gives x 1 and width 597.
    const PixelRect clip = ScopeGeometry::FitClipRect(ScopeGeometry::GetClipRect(plot, r, 10), plot);
    EXPECT_EQ(clip, (PixelRect{1, 2, 597, 400}));
}

TEST(ScopeGeometry, PartialClipNarrowsToTheNewSamples) {
    const PixelRect plot{0, 2, 600, 400};
    const PixelRect raw = ScopeGeometry::GetClipRect(plot, PartialA(500, 100, 0), 10);
    // Samples 500..599 of 1000 map to the raw columns 293..358.
    EXPECT_EQ(raw.x, 293);
    EXPECT_EQ(raw.width, 66);
    const PixelRect fitted = ScopeGeometry::FitClipRect(raw, plot);
    // Fitting moves the left edge out from 293 to 291, while x + width goes from 359 to 358.
    EXPECT_EQ(fitted.x, 291);
    EXPECT_EQ(fitted.width, 67);
    // Left of the view: clipped at the left edge.
    const PixelRect left = ScopeGeometry::FitClipRect(ScopeGeometry::GetClipRect(plot, PartialA(100, 50, 400), 10), plot);
    // With dataTop 400 the samples 100..149 lie before the first shown sample, and the fitted clip
    // stops at the plot's left edge plus one.
    EXPECT_EQ(left.x, 1);
}

TEST(ScopeGeometry, TraceClipReachesTheNewestSample) {
    // The fitted rectangle above ends at 358; sample 599 lies at x 359.
    const PixelRect plot{0, 2, 600, 400};
    // TraceClip keeps the fitted left edge and, given numData 1000, stretches the right end to
    // 361, past column 359.
    const PixelRect clip = ScreenComposer::TraceClip(plot, PartialA(500, 100, 0), 10, 1000);
    EXPECT_EQ(clip.x, 291);
    EXPECT_EQ(clip.Right(), 361);
}

TEST(ScopeGeometry, PartialClipKeepsWholeWidthWhenItCannotNarrow) {
    const PixelRect plot{0, 2, 600, 400};
    DrawRequest heldB = PartialA(500, 100, 0);
    heldB.horizontalMode = 3;
    heldB.displayMode = 2;
    // Each case here falls back to the full 598 width: held data on B, a zero held period, grid 0,
    // and X-Y.
    EXPECT_EQ(ScopeGeometry::GetClipRect(plot, heldB, 10).width, 598);
    DrawRequest none = PartialA(500, 100, 0);
    none.heldPeriod = PeriodValue();  // 0 ps: no division
    EXPECT_EQ(ScopeGeometry::GetClipRect(plot, none, 10).width, 598);
    EXPECT_EQ(ScopeGeometry::GetClipRect(plot, PartialA(500, 100, 0), 0).width, 598);
    DrawRequest xy = PartialA(500, 100, 0);
    xy.verticalMode = 3;
    EXPECT_EQ(ScopeGeometry::GetClipRect(plot, xy, 10).width, 598);
}

TEST(ScopeGeometry, IntensifiedWindow) {
    const PixelRect plot{0, 2, 600, 400};
    DrawRequest r = PartialA(0, 0, 0);
    r.horizontalMode = 2;
    r.delay = 0.25;
    // The B window is 600 times 20 uS over 100 uS, which is 120 wide. Its left edge is 1 + 0.25 *
    // 600 = 151, and rows 3..400 keep it inside the plot.
    EXPECT_EQ(ScopeGeometry::IntensifiedRect(plot, r), (PixelRect{151, 3, 120, 398}));
    r.delay = 0.9;  // would run past the right edge
    // 1 + 0.9 * 600 = 541 plus 120 would pass the plot, so the right edge is held at 599.
    EXPECT_EQ(ScopeGeometry::IntensifiedRect(plot, r).Right(), 599);
    r.horizontalMode = 1;
    // Only horizontal mode 2 has an intensified window.
    EXPECT_TRUE(ScopeGeometry::IntensifiedRect(plot, r).IsEmpty());
}

TEST(ScopeGeometry, NumData) {
    DispControl display;
    DrawRequest r = PartialA(0, 0, 0);
    // 10 divisions times 100 uS over 1 uS gives 1000.
    EXPECT_EQ(ScopeGeometry::NumData(r, display), 1000);
    r.heldPeriod = PeriodValue();
    EXPECT_EQ(ScopeGeometry::NumData(r, display), 0);
    r.verticalMode = 3;
    r.displayMode = 2;
    // X-Y ignores the timebase: held display mode 2 uses LowXySize, and modes 1 and 4 use
    // HighXySize.
    EXPECT_EQ(ScopeGeometry::NumData(r, display), display.LowXySize.load());
    r.displayMode = 1;
    EXPECT_EQ(ScopeGeometry::NumData(r, display), display.HighXySize.load());
    r.displayMode = 4;
    EXPECT_EQ(ScopeGeometry::NumData(r, display), display.HighXySize.load());
}

}  // namespace
