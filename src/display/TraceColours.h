#pragma once
// The trace colours of one drawing, taken from the settings' colour set by the
// composer so that the plotter needs no settings object.
#include "display/RasterImage.h"

struct TraceColours {
    Rgb channel[2] = {MakeRgb(0, 190, 60), MakeRgb(100, 100, 220)};
    Rgb add = MakeRgb(128, 64, 192);
    Rgb xy = MakeRgb(0, 128, 128);
};
