/*
 * Composes one drawing of the scope screen into a retained RasterImage. Compose reads the grid
 * counts and takes the readouts, which are cached across calls in haveReadouts, readoutInputs and
 * readouts. If the canvas size changed, it resizes the screen, which forces a whole drawing. A
 * whole drawing repaints the background, frame, shaded B window and graticule. Every drawing then
 * plots the traces through TracePlotter in Columns mode, inside the clip from TraceClip, and
 * returns the changed rectangle with the readouts.
 */
#include "display/ScreenComposer.h"

#include "display/DrawRequest.h"
#include "display/GridPainter.h"
#include "display/ScopeGeometry.h"
#include "display/TracePlotter.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "settings/CommonVariables.h"
#include "store/GraphControl.h"

#include <algorithm>

namespace {

Rgb ToRgb(const wxColour& colour) {
    // A colour that is not ok is drawn black.
    return colour.IsOk() ? MakeRgb(colour.Red(), colour.Green(), colour.Blue()) : MakeRgb(0, 0, 0);
}

}  // namespace

ScreenComposer::ScreenComposer(GraphControl& graph, const ClosingFlag* closingFlag)
    : store(graph), closing(closingFlag) {}

TraceColours ScreenComposer::TakeColours(const CommonVariables& settings) {
    // wxColour shares its data by a plain reference count: copy the values
    // while no apply can replace the colours.
    const auto guard = settings.LockShared();
    TraceColours colours;
    colours.channel[0] = ToRgb(settings.Colours[CommonVariables::kTraceColour1]);
    colours.channel[1] = ToRgb(settings.Colours[CommonVariables::kTraceColour2]);
    colours.add = ToRgb(settings.Colours[CommonVariables::kAddTraceColour]);
    colours.xy = ToRgb(settings.Colours[CommonVariables::kXyTraceColour]);
    return colours;
}

ScreenComposer::ReadoutInputs ScreenComposer::ReadoutInputs::Of(const DrawRequest& r, const wxDateTime& startTime,
                                                                 int gridX) {
    ReadoutInputs in;
    for (int ch = 0; ch < 2; ++ch) {
        in.microvoltsPerDiv[ch] = r.microvoltsPerDiv[ch];
        in.gainRatio[ch] = r.gainRatio[ch];
    }
    in.startTimeValid = startTime.IsValid();
    // The start time is kept as its millisecond value, with a separate validity flag. Without the
    // flag, an invalid time and a valid time of 0 ms would compare equal.
    in.startTimeMs = in.startTimeValid ? startTime.GetValue().GetValue() : 0;
    in.heldPeriod = r.heldPeriod;
    in.timebase = r.timebase;
    in.timebaseA = r.timebaseA;
    in.horizontalMode = r.horizontalMode;
    in.delay = r.delay;
    in.gridX = gridX;
    return in;
}

bool ScreenComposer::ReadoutInputs::operator==(const ReadoutInputs& o) const {
    // Every field is compared exactly, so any change, however small, makes Readouts format the
    // texts again.
    return microvoltsPerDiv[0] == o.microvoltsPerDiv[0] && microvoltsPerDiv[1] == o.microvoltsPerDiv[1] &&
           gainRatio[0] == o.gainRatio[0] && gainRatio[1] == o.gainRatio[1] && startTimeMs == o.startTimeMs &&
           startTimeValid == o.startTimeValid && heldPeriod == o.heldPeriod && timebase == o.timebase &&
           timebaseA == o.timebaseA &&
           horizontalMode == o.horizontalMode && delay == o.delay && gridX == o.gridX;
}

const ScopeReadouts& ScreenComposer::Readouts(const DrawRequest& request, int gridX) {
    const wxDateTime startTime = store.GetStartTime();
    const ReadoutInputs inputs = ReadoutInputs::Of(request, startTime, gridX);
    // The first call has nothing cached, so it always computes.
    if (!haveReadouts || !(inputs == readoutInputs)) {
        readouts = ScopeReadouts::Compute(request, startTime, gridX);
        readoutInputs = inputs;
        haveReadouts = true;
    }
    return readouts;
}

PixelRect ScreenComposer::TraceClip(const PixelRect& plot, const DrawRequest& r, int gridX, int numData) {
    PixelRect clip = ScopeGeometry::FitClipRect(ScopeGeometry::GetClipRect(plot, r, gridX), plot);
    if (r.partial && r.verticalMode != VerticalMode::kXy && numData > 0) {
        // The fitted rectangle can end a few pixels before the newest sample;
        // reach it (and the thick pen's extra pixel) so that a screen built
        // by partial drawings equals one drawn whole.
        const long long lastNew = static_cast<long long>(r.startX) + r.length - 1;
        // For example, startX 100 and length 50 give newest sample 149. The clip may then reach
        // two pixels past that sample's column.
        const int reach = ScopeGeometry::SampleX(plot, lastNew, r.dataTop, numData) + 2;
        // ... but never beyond what an erase drawing's clip allows.
        DrawRequest whole = r;
        whole.partial = false;
        const int limit = ScopeGeometry::FitClipRect(ScopeGeometry::GetClipRect(plot, whole, gridX), plot).Right();
        const int right = std::min(reach, limit);
        // The clip is only widened here, never narrowed.
        if (right > clip.Right()) clip.width = right - clip.x;
    }
    return clip;
}

ScreenComposer::Result ScreenComposer::Compose(RasterImage& screen, int canvasWidth, int canvasHeight,
                                               const DrawRequest& request,
                                               const CommonVariables& settings, Rgb background) {
    const DispControl& display = settings.dispControl;
    const int gridX = display.GridX.load();
    const int gridY = display.GridY.load();

    Result result;
    // The readouts come from the request as given, before any resize turns it into a whole
    // drawing.
    result.readouts = Readouts(request, gridX);

    DrawRequest r = request;
    if (screen.Width() != canvasWidth || screen.Height() != canvasHeight) {
        // A negative client size becomes an empty screen.
        screen.Resize(std::max(0, canvasWidth), std::max(0, canvasHeight), background);
        r.partial = false;  // nothing left on the new screen to add to
    }
    const int numData = ScopeGeometry::NumData(r, display);
    const PixelRect plot = ScopeGeometry::PlotRect(screen.Width(), screen.Height());

    // The clip and raster operation left by an earlier drawing are reset, so that the fills below
    // reach every pixel they name.
    screen.ResetClip();
    screen.SetRasterOp(RasterOp::Copy);
    if (!r.partial) {
        // The canvas around the plot, then the plot: each pixel filled once.
        const PixelRect all = screen.Bounds();
        // The four strips are the full-width strips above and below the plot, then the parts left
        // and right of it. With margins top 2 and right 2, only the top two rows and the right two
        // columns are non-empty.
        screen.FillRect(PixelRect{0, 0, all.width, plot.y}, background);
        screen.FillRect(PixelRect{0, plot.Bottom(), all.width, all.height - plot.Bottom()}, background);
        screen.FillRect(PixelRect{0, plot.y, plot.x, plot.height}, background);
        screen.FillRect(PixelRect{plot.Right(), plot.y, all.width - plot.Right(), plot.height}, background);
        screen.DrawRectangle(plot, kFrameColour, kPlotBackground);
        const PixelRect shade = ScopeGeometry::IntensifiedRect(plot, r);
        if (!shade.IsEmpty()) {
            screen.SetClip(shade);
            screen.FillRect(shade, kShadeColour);
            screen.ResetClip();
        }
        GridStyle style;
        style.majorScale = display.MajorScale.load();
        style.minorScale = display.MinorScale.load();
        style.divScale = display.DivScale.load();
        GridPainter::DrawGrid(screen, plot, gridX, gridY, style);
    }

    const PixelRect clip = TraceClip(plot, r, gridX, numData);
    // The text is formatted only when drawing logging is on.
    LogHub::WriteIfOn(LogCategory::Draw, [&] {
        return wxString::Format(
            "Scope::DrawScope() DrawGraph( dataTop=%d, num=%d, startX=%d, x=%d, y=%d, w=%d, h=%d) "
            "clippingRegion(x=%d, y=%d, w=%d, h=%d)",
            r.dataTop, numData, r.startX, plot.x, plot.y, plot.width, plot.height, clip.x, clip.y, clip.width,
            clip.height);
    });

    // The colours are taken on each drawing, so a colour change shows in the next one.
    const TraceColours colours = TakeColours(settings);
    screen.SetClip(clip);
    TracePlotter plotter(store, colours, TracePlotter::Mode::Columns, closing);
    plotter.Plot(screen, numData, gridX, gridY, plot, clip, r);
    screen.ResetClip();

    // A partial drawing reports only its clip, bounded to the screen. A whole drawing reports the
    // whole screen.
    result.dirty = r.partial ? clip.Intersect(screen.Bounds()) : screen.Bounds();
    return result;
}
