/*
 * Converts the scope's drawing parameters into pixel rectangles and positions. It computes the
 * plot rectangle inside the client area's margins, the clip for partial redraws and its fitted
 * form, the intensified rectangle of the B window, the sample count across the plot and each
 * sample's x. Products are formed in 64 bits and narrowed with TruncToInt.
 */
#include "display/ScopeGeometry.h"

#include "display/DrawRequest.h"
#include "display/PixelMath.h"
#include "settings/DispControl.h"

#include <cmath>

PixelRect ScopeGeometry::PlotRect(int clientWidth, int clientHeight) {
    return PixelRect{kMarginLeft, kMarginTop, clientWidth - kMarginLeft - kMarginRight,
                     clientHeight - kMarginTop - kMarginBottom};
}

PixelRect ScopeGeometry::GetClipRect(const PixelRect& plot, const DrawRequest& r, int gridX) {
    // The full clip spans the plot less one column at each side. It is used for full redraws, X-Y
    // mode, and timebase B outside realtime.
    PixelRect clip{1, plot.y, plot.width - 2, plot.height};
    if (!r.partial || r.verticalMode == VerticalMode::kXy) return clip;
    std::int64_t samplesPerDiv = 0;
    if (r.horizontalMode == HorizontalMode::kTimebaseB) {
        if (r.displayMode != DisplayMode::kRealtime) return clip;
        samplesPerDiv = r.timebaseB.Ratio(r.heldPeriod);
    } else {
        samplesPerDiv = r.timebaseA.Ratio(r.heldPeriod);
    }
    // n is the sample count across the plot. For example, with width 500, 10 samples per division,
    // gridX 10 and n = 100: startX 52 and dataTop 0 give x = 500 * 50 / 100 = 250, then 245;
    // length 4 gives width 500 * 6 / 100 + 5 = 35.
    const std::int64_t n = samplesPerDiv * gridX;
    if (n == 0) return clip;
    std::int64_t x = static_cast<std::int64_t>(plot.width) *
                     (static_cast<std::int64_t>(r.startX) - r.dataTop - 2) / n;
    if (x > 5) x -= 5;
    const std::int64_t width =
        static_cast<std::int64_t>(plot.width) * (static_cast<std::int64_t>(r.length) + 2) / n + 5;
    clip.x = TruncToInt(x);
    clip.width = TruncToInt(width);
    return clip;
}

PixelRect ScopeGeometry::FitClipRect(PixelRect clip, const PixelRect& plot) {
    // The clip widens two pixels left and one right. x is clamped into the plot, and width is cut
    // when x + width + 1 reaches plot.width.
    std::int64_t x = static_cast<std::int64_t>(clip.x) - 2;
    if (x <= plot.x) x = plot.x + 1;
    if (x >= static_cast<std::int64_t>(plot.x) + plot.width) x = plot.x + plot.width - 1;
    std::int64_t width = static_cast<std::int64_t>(clip.width) + 1;
    if (x + width + 1 >= plot.width) width = plot.width - x - 2;
    clip.x = TruncToInt(x);
    clip.width = TruncToInt(width);
    return clip;
}

PixelRect ScopeGeometry::IntensifiedRect(const PixelRect& plot, const DrawRequest& r) {
    if (r.horizontalMode != HorizontalMode::kIntensifiedByB || r.verticalMode == VerticalMode::kXy) {
        return PixelRect{};
    }
    PixelRect rect;
    rect.x = TruncToInt(plot.width * r.delay) + plot.x + 1;
    rect.y = plot.y + 1;
    // The width scales plot.width by the B timebase over the shown one; B at a tenth of the
    // timebase gives 50 of 500 pixels. A nonpositive timebase gives width 0.
    const std::int64_t shown = r.timebase.ToPicoseconds();
    const std::int64_t width =
        shown > 0 ? static_cast<std::int64_t>(plot.width) * r.timebaseB.ToPicoseconds() / shown : 0;
    rect.width = TruncToInt(width);
    if (rect.width > plot.width - rect.x - 1) rect.width = plot.width - rect.x - 1;
    rect.height = plot.height - 2;
    return rect;
}

int ScopeGeometry::NumData(const DrawRequest& r, const DispControl& display) {
    if (r.verticalMode == VerticalMode::kXy) {
        return r.displayMode == DisplayMode::kHistory ? display.LowXySize.load()
                                                             : display.HighXySize.load();
    }
    const std::int64_t held = r.heldPeriod.ToPicoseconds();
    if (held <= 0) return 0;
    // timebase * GridX / held: 500 ms, 10 divisions and 50 ms held give 100 samples. A nonpositive
    // held period gives 0.
    const std::int64_t samples = r.timebase.ToPicoseconds() * display.GridX.load() / held;
    return TruncToInt(samples);
}

int ScopeGeometry::SampleX(const PixelRect& plot, long long index, int dataTop, int numData) {
    // x = plot.x + (index - dataTop) * plot.width / numData; plot.x 30, width 500, 100 samples and
    // index 52 from dataTop 0 give 290.
    if (numData <= 0) return plot.x;
    return TruncToInt(static_cast<std::int64_t>(plot.x) +
                      (index - dataTop) * static_cast<std::int64_t>(plot.width) / numData);
}
