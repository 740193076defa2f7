#pragma once
// Unicode's Default_Ignorable_Code_Point property as ranges of code points:
// the characters a program that shows text shows as nothing (zero-width and
// other format characters, variation selectors, the Hangul fillers, the
// combining grapheme joiner, tags ...). Neither GLib nor the toolkit has the
// property, so DefaultIgnorableTable.cpp carries it, written by
// tools/unicode_tables.py from the Unicode Character Database of the version
// it names. Constant data: any thread.
#include "platform/CodePointRange.h"

#include <cstddef>

namespace DefaultIgnorableTable {

// The Unicode version the ranges come from ("15.0.0").
extern const char kUnicodeVersion[];
// In ascending order, none touching the next.
extern const CodePointRange kRanges[];
extern const std::size_t kRangeCount;

}  // namespace DefaultIgnorableTable
