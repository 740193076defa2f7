/*
 * Derives a range row's full scale, resolution and dynamic range from the reference voltage, the
 * row's microvolts per division and one element, then formats each one for display. The full scale
 * comes from RangeControl::FullScale; the other two values and all three texts follow from it.
 */
#include "config/RangeDerivedValues.h"

#include "config/FixedText.h"
#include "settings/RangeControl.h"

namespace {

constexpr double kSignedSteps = 128;
constexpr double kUnsignedSteps = 256;
constexpr double kMicroVoltsPerVolt = 1000000;
constexpr double kMilliVoltsPerVolt = 1000;

}  // namespace

RangeDerivedValues RangeDerivedValues::Compute(double vref, double microVoltsPerDiv,
                                               const RangeControlElement& element) {
    RangeDerivedValues values;
    const bool isSigned = element.SignedData != 0;
    const wxString sign = isSigned ? wxString(L"\u00B1") : wxString();
    const double fullScale = RangeControl::FullScale(vref, element);
    values.fullScale = fullScale;
    // Example: a 2.5 V full scale at 500000 µV per division covers 2.5e6 / 5e5 = 5.0 divisions.
    values.dynamicRange = fullScale * kMicroVoltsPerVolt / microVoltsPerDiv;
    // Example: 2.5 V unsigned gives 2500 / 256 = 9.765625 mV per step, and signed gives 2500 / 128
    // = 19.53125 mV.
    values.resolution = fullScale * kMilliVoltsPerVolt / (isSigned ? kSignedSteps : kUnsignedSteps);

    // A full scale of exactly 0.1 V still shows in volts with two decimals; 0.05 V shows as
    // millivolts with one decimal.
    if (fullScale >= kVoltsFrom)
        values.fullScaleText = sign + FixedText::Format(fullScale, 2, 3, '0') + " V  ";
    else
        values.fullScaleText = sign + FixedText::Format(fullScale * kMilliVoltsPerVolt, 1, 3, '0') + " mV ";
    values.dynamicRangeText = sign + FixedText::Format(values.dynamicRange, 1, 3) + " DIV ";
    // The number of decimals follows the full scale, not the resolution: 4.0 V unsigned gives
    // 15.625 mV shown with one decimal, while 2.5 V gives three decimals.
    const int decimals = fullScale >= kCoarseResolutionFrom ? 1 : 3;
    values.resolutionText = FixedText::Format(values.resolution, decimals, 3) + " mV ";
    return values;
}
