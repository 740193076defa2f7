#pragma once
// The variable-gain arithmetic of the range dial: the ratio the drawing
// scales a trace by and the value a click on the dial centre steps to.
// Window-free; used on the GUI thread.
namespace VariableGain {

// Slider minimum / value: 1.0 when calibrated, below 1 when the gain is turned.
inline double Ratio(int minimum, int value) {
    return value > 0 ? static_cast<double>(minimum) / value : 1.0;
}

// Steps through 2, 3, 4 times the minimum and the maximum, then back to the minimum.
inline int NextCentreClickValue(int value, int minimum, int maximum) {
    if (value < 2 * minimum)
        return 2 * minimum;
    if (value < 3 * minimum)
        return 3 * minimum;
    if (value < 4 * minimum)
        return 4 * minimum;
    if (value < 5 * minimum)
        return maximum;
    return minimum;
}

}  // namespace VariableGain
