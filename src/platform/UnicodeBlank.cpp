#include "platform/UnicodeBlank.h"

#include "platform/DefaultIgnorableTable.h"

#include <glib.h>

#include <algorithm>

namespace {

constexpr char32_t kFirstNonAscii = 0x80;
// BRAILLE PATTERN BLANK, a symbol (So) with no dot raised: it shows as a
// blank cell, a gap as wide as a letter, and some use it to indent text
// where a space would be taken out.
constexpr char32_t kBraillePatternBlank = 0x2800;

}  // namespace

bool UnicodeBlank::IsBlank(char32_t c) {
    if (c < kFirstNonAscii)
        return IsAsciiBlank(c);
    if (c == kBraillePatternBlank)
        return true;
    switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

bool UnicodeBlank::IsInvisible(char32_t c) {
    using DefaultIgnorableTable::kRangeCount;
    using DefaultIgnorableTable::kRanges;
    // The first range that ends at c or after it.
    const CodePointRange* const range = std::lower_bound(
        kRanges, kRanges + kRangeCount, c, [](const CodePointRange& r, char32_t code) { return r.last < code; });
    return range != kRanges + kRangeCount && range->first <= c;
}
