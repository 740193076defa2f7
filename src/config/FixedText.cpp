#include "config/FixedText.h"

namespace FixedText {

wxString Format(double value, int decimals, int width, wxUniChar pad) {
    wxString text = wxString::FromCDouble(value, decimals);
    const int missing = width - static_cast<int>(text.length());
    if (missing > 0) {
        // A zero pad goes between the sign and the digits, as printf puts it.
        const bool signFirst = pad == '0' && !text.empty() && (text[0] == '-' || text[0] == '+');
        text.insert(signFirst ? 1 : 0, wxString(pad, missing));
    }
    return text;
}

}  // namespace FixedText
