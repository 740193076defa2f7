// The characters that show as a gap or not at all, by Unicode's properties
// as the Unicode Character Database lists them (written out here, or read
// from the database's own files where they are installed, never asked of GLib),
// whatever the process's locale.
#include "platform/DefaultIgnorableTable.h"
#include "platform/UnicodeBlank.h"
#include "platform/WhiteSpaceTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each case is checked against all three look-ups, so a Blank case must be blank and not
// invisible, an Invisible one the reverse, and the combined look-up must be true for both and
// false only for Shows. Many Shows cases sit just outside a listed run (U+1161 after the filler,
// U+180A before the selectors, U+FE10 after them, U+E1000 past U+E0FFF), so an off-by-one range
// end fails here.
TEST(UnicodeBlank, TellsBlanksAndCharactersThatShowNothingByTheirUnicodeProperties) {
    enum Kind { Shows, Blank, Invisible };
    const struct {
        char32_t character;
        Kind kind;
        const char* name;
    } cases[] = {
        {U' ', Blank, "space"},
        {U'\t', Blank, "tab"},
        {U'\v', Blank, "vertical tab"},
        {U'\r', Blank, "carriage return"},
        {0xA0, Blank, "no-break space (Zs), no blank to glibc"},
        {0x1680, Blank, "ogham space mark (Zs)"},
        {0x2000, Blank, "en quad (Zs)"},
        {0x2007, Blank, "figure space (Zs), no blank to glibc"},
        {0x202F, Blank, "narrow no-break space (Zs), no blank to glibc"},
        {0x205F, Blank, "medium mathematical space (Zs)"},
        {0x3000, Blank, "ideographic space (Zs)"},
        {0x2028, Blank, "line separator (Zl)"},
        {0x2029, Blank, "paragraph separator (Zp)"},
        {0x2800, Blank, "braille pattern blank (So), shows as a blank cell"},
        {0x85, Blank, "next line (Cc), White_Space"},
        {0xAD, Invisible, "soft hyphen (Cf)"},
        {0x200B, Invisible, "zero width space (Cf)"},
        {0x200D, Invisible, "zero width joiner (Cf)"},
        {0x200E, Invisible, "left-to-right mark (Cf)"},
        {0x2060, Invisible, "word joiner (Cf)"},
        {0x2065, Invisible, "unassigned, default-ignorable"},
        {0xFEFF, Invisible, "zero width no-break space, the byte-order mark (Cf)"},
        {0xE0001, Invisible, "language tag (Cf)"},
        {0x034F, Invisible, "combining grapheme joiner (Mn)"},
        {0x115F, Invisible, "Hangul choseong filler (Lo)"},
        {0x1160, Invisible, "Hangul jungseong filler (Lo)"},
        {0x17B4, Invisible, "Khmer vowel inherent aq (Mn)"},
        {0x17B5, Invisible, "Khmer vowel inherent aa (Mn)"},
        {0x180B, Invisible, "Mongolian free variation selector one (Mn)"},
        {0x180E, Invisible, "Mongolian vowel separator (Cf)"},
        {0x180F, Invisible, "Mongolian free variation selector four (Mn)"},
        {0x3164, Invisible, "Hangul filler (Lo)"},
        {0xFFA0, Invisible, "half-width Hangul filler (Lo)"},
        {0xFE00, Invisible, "variation selector-1 (Mn)"},
        {0xFE0F, Invisible, "variation selector-16 (Mn)"},
        {0xE0100, Invisible, "variation selector-17 (Mn)"},
        {0xE01EF, Invisible, "variation selector-256 (Mn)"},
        {0xE0FFF, Invisible, "the last default-ignorable code point"},
        {U'A', Shows, "A"},
        {U'_', Shows, "low line"},
        {0x00, Shows, "NUL (Cc)"},
        {0x1C, Shows, "file separator (Cc), no White_Space"},
        {0x84, Shows, "a control character (Cc) before next line"},
        {0x3042, Shows, "hiragana a"},
        {0xFF15, Shows, "full-width digit five"},
        {0x30FC, Shows, "katakana prolonged sound mark"},
        {0x0600, Shows, "Arabic number sign (Cf), a prepended mark that shows"},
        {0xFFF9, Shows, "interlinear annotation anchor (Cf), shown where not supported"},
        {0x1161, Shows, "Hangul jungseong a, after the filler"},
        {0x180A, Shows, "Mongolian nirugu, before the selectors"},
        {0x2801, Shows, "braille pattern dots-1"},
        {0xFE10, Shows, "presentation form for vertical comma, after the selectors"},
        {0xE1000, Shows, "unassigned, past the default-ignorable ones"},
        {0x10FFFF, Shows, "the last code point"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind == Blank, UnicodeBlank::IsBlank(c.character)) << c.name;
        EXPECT_EQ(c.kind == Invisible, UnicodeBlank::IsInvisible(c.character)) << c.name;
        EXPECT_EQ(c.kind != Shows, UnicodeBlank::IsBlankOrInvisible(c.character)) << c.name;
    }
}

// Debian's unicode-data package installs the database (tools/setup.sh
// installs the package).
constexpr char kDerivedCoreProperties[] = "/usr/share/unicode/DerivedCoreProperties.txt";
constexpr char kPropList[] = "/usr/share/unicode/PropList.txt";

// A property's ranges as the database's file lists them, adjacent ones
// joined, and the file's version from its first line.
struct DatabaseRanges {
    // The first line gives the version and then goes through the same loop as every other line,
    // which is why the loop is a do-while. A first line "# PropList-<v>.txt" leaves version as
    // "<v>". A first line that does not match leaves version empty, and the version check then
    // fails.
    DatabaseRanges(std::ifstream& file, const std::string& fileName, const std::string& wanted) {
        std::string line;
        std::getline(file, line);
        const std::string name = "# " + fileName + "-";
        if (line.compare(0, name.size(), name) == 0)
            version = line.substr(name.size(), line.rfind(".txt") - name.size());
        do {
            const std::size_t semicolon = line.find(';');
            // A continue in a do-while goes to the getline condition, so blank lines, comment
            // lines and lines with no semicolon are passed over without ending the walk.
            if (line.empty() || line[0] == '#' || semicolon == std::string::npos)
                continue;
            // "00AD          ; Default_Ignorable_Code_Point # Cf       SOFT HYPHEN"
            std::string property = line.substr(semicolon + 1, line.find('#') - semicolon - 1);
            // The text between the semicolon and '#' is trimmed of spaces on both ends. A line
            // with no '#' makes find return npos, so substr takes the rest of the line. A property
            // that is all spaces trims to empty, since find_first_not_of gives npos and erase(0,
            // npos) clears it.
            property.erase(0, property.find_first_not_of(' '));
            property.erase(property.find_last_not_of(' ') + 1);
            // The file lists other properties too. Only lines naming the wanted one add ranges.
            if (property != wanted)
                continue;
            // strtoul reads the leading hex code point and leaves end on the first non-hex byte.
            // "1F00..1F0F" gives first 0x1F00 and end on the "..", so last is read after it as
            // 0x1F0F. A single point like "00AD ;" leaves end on the space, so last equals first.
            char* end = nullptr;
            const auto first = static_cast<char32_t>(std::strtoul(line.c_str(), &end, 16));
            const auto last =
                line.compare(static_cast<std::size_t>(end - line.c_str()), 2, "..") == 0
                    ? static_cast<char32_t>(std::strtoul(end + 2, nullptr, 16))
                    : first;
            // A run that starts right after the previous one is joined to it: 0x10..0x12 followed
            // by 0x13 becomes 0x10..0x13. This only joins runs the file lists in ascending order.
            // The exact count check below relies on the program's table being joined the same way.
            if (!ranges.empty() && ranges.back().last + 1 == first)
                ranges.back().last = last;
            else
                ranges.push_back({first, last});
        } while (std::getline(file, line));
    }
    // A linear scan, so the order of the ranges does not matter here, unlike in the cursor walk of
    // the ignorable test.
    bool Holds(char32_t c) const {
        for (const CodePointRange& range : ranges)
            if (range.first <= c && c <= range.last)
                return true;
        return false;
    }
    std::string version;
    std::vector<CodePointRange> ranges;
};

// The table the program carries is the file's, and the look-up finds each
// code point in it and no other.
void ExpectTheDatabasesTable(const DatabaseRanges& database, const char* version, const CodePointRange* ranges,
                             std::size_t count) {
    // A property name the file never lists leaves no ranges. That stops the comparison here rather
    // than letting an empty table match.
    ASSERT_FALSE(database.ranges.empty());
    EXPECT_EQ(database.version, version) << "run tools/unicode_tables.py to take the installed version";
    // The count must match before the loop indexes the program's table, which holds count entries.
    ASSERT_EQ(database.ranges.size(), count);
    for (std::size_t i = 0; i < database.ranges.size(); ++i) {
        EXPECT_EQ(database.ranges[i].first, ranges[i].first) << "range " << i;
        EXPECT_EQ(database.ranges[i].last, ranges[i].last) << "range " << i;
    }
}

// With the file missing the test is skipped, not failed, since the check needs the installed
// database.
TEST(UnicodeBlank, TheTableOfCharactersThatShowNothingIsTheUnicodeDatabases) {
    std::ifstream file(kDerivedCoreProperties);
    if (!file)
        GTEST_SKIP() << kDerivedCoreProperties << " is not installed (Debian's package unicode-data)";
    const DatabaseRanges database(file, "DerivedCoreProperties", "Default_Ignorable_Code_Point");
    ExpectTheDatabasesTable(database, DefaultIgnorableTable::kUnicodeVersion, DefaultIgnorableTable::kRanges,
                            DefaultIgnorableTable::kRangeCount);
    // Here range is a cursor that only moves forward, which works because the ranges ascend. For
    // each code point it skips ranges ending before c, and c is listed if the current range starts
    // at or before it. With ranges {0xAD}, {0x34F}, c = 0xAE moves the cursor to {0x34F}, which
    // starts after 0xAE, so 0xAE is not listed. ASSERT stops at the first mismatch out of 0x110000
    // code points.
    std::size_t range = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        while (range < database.ranges.size() && database.ranges[range].last < c)
            ++range;
        const bool listed = range < database.ranges.size() && database.ranges[range].first <= c;
        ASSERT_EQ(listed, UnicodeBlank::IsInvisible(c)) << std::hex << "U+" << static_cast<unsigned>(c);
    }
}

// The blanks are White_Space from the same database, and the braille blank.
TEST(UnicodeBlank, TheTableOfBlanksIsTheUnicodeDatabases) {
    std::ifstream file(kPropList);
    if (!file)
        GTEST_SKIP() << kPropList << " is not installed (Debian's package unicode-data)";
    const DatabaseRanges database(file, "PropList", "White_Space");
    ExpectTheDatabasesTable(database, WhiteSpaceTable::kUnicodeVersion, WhiteSpaceTable::kRanges,
                            WhiteSpaceTable::kRangeCount);
    // Both tables must come from the same database version.
    EXPECT_EQ(std::string(DefaultIgnorableTable::kUnicodeVersion), WhiteSpaceTable::kUnicodeVersion);
    // White_Space plus U+2800 must be exactly the blanks. U+2800 is the one blank that White_Space
    // does not list.
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(database.Holds(c) || c == 0x2800, UnicodeBlank::IsBlank(c))
            << std::hex << "U+" << static_cast<unsigned>(c);
}

}  // namespace
