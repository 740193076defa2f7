#pragma once
// What a range position row derives from its element: the converter's full
// scale at the input, the input voltage of one sample step, and how many
// screen divisions the full scale covers, with the texts the row shows.
// Window-free; GUI thread.
#include <wx/string.h>

class RangeControlElement;

class RangeDerivedValues {
public:
    // Full scales from this many volts are shown in volts, below in millivolts.
    static constexpr double kVoltsFrom = 0.1;
    // From this full scale the resolution is shown with one decimal, below with three.
    static constexpr double kCoarseResolutionFrom = 4.0;

    // vref in volts, microVoltsPerDiv of the position's table row. Signed
    // samples span -FS..+FS in 128 steps a side, unsigned ones 0..FS in 256.
    static RangeDerivedValues Compute(double vref, double microVoltsPerDiv,
                                      const RangeControlElement& element);

    double fullScale = 0;     // volts
    double resolution = 0;    // millivolts per sample step
    double dynamicRange = 0;  // divisions
    // As shown, trailing blanks included ("2.50 V  ", "9.766 mV ", "5.0 DIV ").
    wxString fullScaleText;
    wxString resolutionText;
    wxString dynamicRangeText;
};
