/*
 * Builds the plotter tests' common setup: EraseRequest makes a full-redraw request on timebase A
 * with both channels on, and Fill loads one channel of a GraphControl. Plot then draws the store
 * onto a fresh white 602 x 402 canvas through the clip the geometry code computes for that
 * request. PixelsOf and SameImage inspect the results. The default numData of 1000 is 10 divisions
 * of 100 uS at the 1 uS held period, matching the request.
 */
#pragma once
// Helpers for the plotter tests: a request on the 600 x 400 plot of a
// 602 x 402 canvas, GridX 10, GridY 8, 20 mV per division, 1000 samples per
// screen (timebase A 100 uS, held period 1 uS).
#include "display/DrawRequest.h"
#include "display/RasterImage.h"
#include "display/ScopeGeometry.h"
#include "display/TracePlotter.h"
#include "store/GraphControl.h"

#include <set>
#include <utility>
#include <vector>

namespace plotfixture {

constexpr Rgb kWhite = 0xFFFFFF;
const PixelRect kPlot{0, 2, 600, 400};
constexpr int kGridX = 10;
constexpr int kGridY = 8;
constexpr int kNumData = 1000;

// Horizontal and vertical mode 1 with display mode 2; partial stays off, so the clip covers the
// whole plot.
inline DrawRequest EraseRequest() {
    DrawRequest r;
    r.horizontalMode = 1;
    r.verticalMode = 1;
    r.displayMode = 2;
    r.timebaseA = PeriodValue(0x18);  // 100 uS
    r.timebaseB = PeriodValue(0x27);  // 20 uS
    r.timebase = r.timebaseA;
    r.heldPeriod = PeriodValue(0x16);  // 1 uS
    for (int ch = 0; ch < 2; ++ch) {
        r.gainRatio[ch] = 1.0;
        r.channelOn[ch] = true;
        r.microvoltsPerDiv[ch] = 20000;
    }
    return r;
}

// Clears the channel first, then writes the values from index 0.
inline void Fill(GraphControl& store, int ch, const std::vector<double>& values) {
    store.Clear(ch, true);
    for (unsigned i = 0; i < values.size(); ++i) store.SetAt(ch, i, values[i]);
}

inline RasterImage Plot(GraphControl& store, const DrawRequest& r, int numData = kNumData,
                        TracePlotter::Mode mode = TracePlotter::Mode::Columns,
                        const TraceColours& colours = TraceColours()) {
    RasterImage image(602, 402, kWhite);
    // The same clip is set on the image and passed to the plotter.
    const PixelRect clip = ScopeGeometry::FitClipRect(ScopeGeometry::GetClipRect(kPlot, r, kGridX), kPlot);
    image.SetClip(clip);
    // numData defaults to 1000 and the mode to Columns; the thread test passes Segments.
    TracePlotter(store, colours, mode).Plot(image, numData, kGridX, kGridY, kPlot, clip, r);
    return image;
}

// Collects every coordinate whose colour matches exactly.
inline std::set<std::pair<int, int>> PixelsOf(const RasterImage& image, Rgb colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) == colour) out.insert({x, y});
    return out;
}

// Images of different sizes never compare equal.
inline bool SameImage(const RasterImage& a, const RasterImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

}  // namespace plotfixture
