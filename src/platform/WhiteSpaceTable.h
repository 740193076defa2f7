#pragma once
// Unicode's White_Space property as ranges of code points: ASCII's blanks,
// the separators (Zs, Zl, Zp: U+00A0, U+2007, U+202F, U+3000 ...) and the
// next-line control U+0085, which the C library's iswspace takes or leaves
// by the locale. WhiteSpaceTable.cpp carries it, written by
// tools/unicode_tables.py from the Unicode Character Database of the version
// it names, beside DefaultIgnorableTable. Constant data: any thread.
#include "platform/CodePointRange.h"

#include <cstddef>

namespace WhiteSpaceTable {

// The Unicode version the ranges come from ("15.0.0").
extern const char kUnicodeVersion[];
// In ascending order, none touching the next.
extern const CodePointRange kRanges[];
extern const std::size_t kRangeCount;

}  // namespace WhiteSpaceTable
