#pragma once
// Composes one drawing of the scope screen into the retained screen image:
// for an erase request the background, the plot frame, the shaded B window
// and the graticule; then the traces inside the clip rectangle. Also
// computes the readout texts. Window-free; runs on the drawing thread.
#include "display/PixelRect.h"
#include "display/RasterImage.h"
#include "display/ScopeReadouts.h"
#include "display/TraceColours.h"

class ClosingFlag;
class CommonVariables;
class GraphControl;
struct DrawRequest;

class ScreenComposer {
public:
    static constexpr Rgb kShadeColour = MakeRgb(220, 240, 192);
    static constexpr Rgb kFrameColour = MakeRgb(0, 0, 0);
    static constexpr Rgb kPlotBackground = MakeRgb(255, 255, 255);

    struct Result {
        PixelRect dirty;  // pixels of the screen this drawing changed
        ScopeReadouts readouts;
    };

    // closing, when given, stops a trace plot early (the drawing thread's).
    explicit ScreenComposer(GraphControl& store, const ClosingFlag* closing = nullptr);

    // canvasWidth x canvasHeight is the canvas's client size now; a screen
    // of another size is resized and drawn whole even for a partial request.
    // background: the canvas colour around the plot. The trace colours are
    // taken under the settings' shared lock.
    Result Compose(RasterImage& screen, int canvasWidth, int canvasHeight, const DrawRequest& request,
                   const CommonVariables& settings, Rgb background);

    // The clip rectangle the traces of a request are drawn in, fitted into
    // the plot and reaching the last new sample (plus the thick pen).
    static PixelRect TraceClip(const PixelRect& plot, const DrawRequest& request, int gridX, int numData);

    // The trace colours of the colour set, as plain values.
    static TraceColours TakeColours(const CommonVariables& settings);

private:
    GraphControl& store;
    const ClosingFlag* closing;
};
