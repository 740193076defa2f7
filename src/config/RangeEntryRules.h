#pragma once
// Which texts the range pages accept in their number entries: the ratio and
// gain entries of the range rows and the part states, and the reference
// voltage. Window-free; GUI thread.
#include <wx/string.h>

class RangeEntryRules {
public:
    // True and *value set when the whole text is a decimal number that the
    // settings file takes as well (RangeControlElement::IsValidRatio, 0.2 to
    // 1000); else *value is untouched.
    static bool ParseRatio(const wxString& text, double* value);
    // True and *value set when the whole text is a decimal number that the
    // settings file takes as well (RangeControl::IsValidVref: 0.001 V, the
    // least the entry shows, to 1000 V); else *value is untouched.
    static bool ParseVref(const wxString& text, double* value);
};
