#pragma once
// Composes one drawing of the scope screen into the retained screen image:
// for an erase request the background, the plot frame, the shaded B window
// and the graticule; then the traces inside the clip rectangle. Also
// computes the readout texts. Window-free; runs on the drawing thread.
#include "display/PixelRect.h"
#include "display/RasterImage.h"
#include "display/ScopeReadouts.h"
#include "display/TraceColours.h"
#include "settings/PeriodValue.h"

#include <wx/datetime.h>

#include <cstdint>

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
    // What the readouts are computed from: they are formatted again only
    // when one of these changes (most drawings change none).
    struct ReadoutInputs {
        double microvoltsPerDiv[2] = {0.0, 0.0};
        double gainRatio[2] = {0.0, 0.0};
        std::int64_t startTimeMs = 0;
        bool startTimeValid = false;
        PeriodValue heldPeriod;
        PeriodValue timebase;
        PeriodValue timebaseA;
        int horizontalMode = -1;
        double delay = 0.0;
        int gridX = 0;

        static ReadoutInputs Of(const DrawRequest& request, const wxDateTime& startTime, int gridX);
        bool operator==(const ReadoutInputs& other) const;
    };
    const ScopeReadouts& Readouts(const DrawRequest& request, int gridX);

    GraphControl& store;
    const ClosingFlag* closing;
    bool haveReadouts = false;
    ReadoutInputs readoutInputs;
    ScopeReadouts readouts;
};
