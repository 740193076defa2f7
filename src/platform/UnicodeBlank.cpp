#include "platform/UnicodeBlank.h"

#include "platform/DefaultIgnorableTable.h"
#include "platform/WhiteSpaceTable.h"

namespace {

// BRAILLE PATTERN BLANK, a symbol (So) with no dot raised: it shows as a
// blank cell, a gap as wide as a letter, and some use it to indent text
// where a space would be taken out.
constexpr char32_t kBraillePatternBlank = 0x2800;

}  // namespace

bool UnicodeBlank::IsBlank(char32_t c) {
    return c == kBraillePatternBlank || CodePointRange::In(WhiteSpaceTable::kRanges, WhiteSpaceTable::kRangeCount, c);
}

bool UnicodeBlank::IsInvisible(char32_t c) {
    return CodePointRange::In(DefaultIgnorableTable::kRanges, DefaultIgnorableTable::kRangeCount, c);
}
