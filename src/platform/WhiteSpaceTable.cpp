// Unicode 15.0.0, White_Space: written by
// tools/unicode_tables.py from the Unicode Character Database's
// PropList-15.0.0.txt (Debian's unicode-data package).
// Do not edit: run the script again on another version's file.
#include "platform/WhiteSpaceTable.h"

namespace WhiteSpaceTable {

const char kUnicodeVersion[] = "15.0.0";

const CodePointRange kRanges[] = {
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
};

const std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];

}  // namespace WhiteSpaceTable
