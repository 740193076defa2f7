#pragma once
// The rule of a whole-number entry of the editor (hold-off, acquisition
// sizes): the whole text is a decimal integer that fits 32 bits (leading
// blanks and a sign allowed, EntryNumber::ParseInt) and lies within
// [lowest, highest], both ends included. Window-free; any thread.
#include <wx/string.h>

#include <climits>

struct CountRule {
    int lowest = INT_MIN;
    int highest = INT_MAX;

    // True and *value set when the text is accepted; else *value is untouched.
    bool Accept(const wxString& text, int* value) const;
};
