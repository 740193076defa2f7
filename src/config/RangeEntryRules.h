#pragma once
// Which texts the range pages accept in their number entries: the ratio and
// gain entries of the range rows and the part states, and the reference
// voltage. Window-free; GUI thread.
#include <wx/string.h>

class RangeControlElement;

class RangeEntryRules {
public:
    static constexpr double kMinRatio = 0.2;
    static constexpr double kMaxRatio = 1000.0;
    // The six ratio entries of a row or state: attenuator stages 1..3, then
    // amplifier stages 1..3.
    static constexpr int kStages = 6;

    static double& StageRatio(RangeControlElement& element, int stage);

    // True and *value set when the whole text is a finite decimal number
    // within kMinRatio..kMaxRatio (both included); else *value is untouched.
    static bool ParseRatio(const wxString& text, double* value);
    // True and *value set when the whole text is a finite decimal number
    // above 0 V (what the settings file accepts); else *value is untouched.
    static bool ParseVref(const wxString& text, double* value);
};
