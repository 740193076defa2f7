#pragma once
// Plots the stored samples of one draw request as connected line segments:
// each channel against time (NORM), the sum (ADD) or CH.1 against CH.2
// (X-Y), with the 3-pixel pen inside the B window of "A inten'd by B".
// Reads the store sequentially under its reader lock, tests the abort-draw
// and closing flags before every sample (X-Y: every batch of 512), and
// renders into a RasterImage on the drawing thread.
//
// In NORM and ADD many consecutive samples share a pixel column; the
// segments between them are vertical, so the plotter keeps each column's run
// of points and draws it as one vertical span: exactly the pixels of drawing
// every segment (Mode::Segments does that, as the reference), at a fraction
// of the cost. Where two traces overlap within one column the later trace
// is on top. In X-Y the points are mapped a batch at a time and drawn as a
// polyline, whose short segments take the raster layer's unclipped path;
// again Mode::Segments maps each point and draws each segment on its own.
#include "display/PixelRect.h"
#include "display/RasterImage.h"
#include "display/TraceColours.h"

#include <cstdint>

class ClosingFlag;
class GraphControl;
struct DrawRequest;

class TracePlotter {
public:
    enum class Mode { Columns, Segments };

    // closing, when given, stops a plot early like the abort-draw flag.
    TracePlotter(GraphControl& store, const TraceColours& colours, Mode mode = Mode::Columns,
                 const ClosingFlag* closing = nullptr);

    void Plot(RasterImage& dc, int numData, int gridX, int gridY, const PixelRect& plot,
              const PixelRect& clip, const DrawRequest& request);

    // The index range a request draws (first and last sample, both read).
    struct IndexRange {
        std::int64_t start;
        std::int64_t last;
    };
    static IndexRange ComputeIndexRange(const DrawRequest& request, int numData);

    // Samples i with thickFrom < i <= thickTo get the 3-pixel pen; an empty
    // window (thickFrom >= thickTo) outside "A inten'd by B".
    struct ThickWindow {
        std::int64_t thickFrom;
        std::int64_t thickTo;
    };
    static ThickWindow ComputeThickWindow(const DrawRequest& request, int numData);

private:
    struct PlotSetup;
    template <int kVertical>
    void PlotTime(RasterImage& dc, const PlotSetup& s);
    void PlotXy(RasterImage& dc, const PlotSetup& s);

    GraphControl& store;
    TraceColours colours;
    Mode mode;
    const ClosingFlag* closing;
};
