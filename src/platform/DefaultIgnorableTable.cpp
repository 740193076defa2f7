// Unicode 15.0.0, Default_Ignorable_Code_Point: written by
// tools/unicode_tables.py from the Unicode Character Database's
// DerivedCoreProperties-15.0.0.txt (Debian's unicode-data package).
// Do not edit: run the script again on another version's file.
#include "platform/DefaultIgnorableTable.h"

namespace DefaultIgnorableTable {

const char kUnicodeVersion[] = "15.0.0";

const CodePointRange kRanges[] = {
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

const std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];

}  // namespace DefaultIgnorableTable
