#pragma once
// The pixel geometry of one scope drawing: plot rectangle, clip rectangle of
// a request, the shaded B window and the number of samples per screen.
// Pure functions of their arguments; any thread.
#include "display/PixelRect.h"

struct DrawRequest;
class DispControl;

class ScopeGeometry {
public:
    // Plot margins of the canvas.
    static constexpr int kMarginTop = 2;
    static constexpr int kMarginBottom = 0;
    static constexpr int kMarginLeft = 0;
    static constexpr int kMarginRight = 2;

    static PixelRect PlotRect(int clientWidth, int clientHeight);
    // The whole plot width, narrowed to the new samples of a partial request
    // outside X-Y (a zero samples-per-screen count keeps the whole width).
    static PixelRect GetClipRect(const PixelRect& plot, const DrawRequest& request, int gridX);
    // Fits a clip rectangle into the plot (left edge 1 px in, right 2 px in).
    static PixelRect FitClipRect(PixelRect clip, const PixelRect& plot);
    // The shaded window of timebase B in "A inten'd by B" outside X-Y; empty
    // otherwise.
    static PixelRect IntensifiedRect(const PixelRect& plot, const DrawRequest& request);
    // Samples per screen: the timebase's samples per division x GridX, or
    // the X-Y count; 0 when the held period is "none" (0 ps).
    static int NumData(const DrawRequest& request, const DispControl& display);
    // Column of the sample at index in a NORM/ADD drawing.
    static int SampleX(const PixelRect& plot, long long index, int dataTop, int numData);
};
