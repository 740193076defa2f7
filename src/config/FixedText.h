#pragma once
// Fixed-point number texts as printf's "%<width>.<decimals>f" gives them in
// the C locale, whatever the process locale is. Any thread.
#include <wx/string.h>

namespace FixedText {

// value with the given number of decimals, padded on the left with pad up
// to width characters ("%03.2f" is Format(v, 2, 3, '0')).
wxString Format(double value, int decimals, int width = 0, wxUniChar pad = ' ');

}  // namespace FixedText
