// The characters that show as a gap or not at all, by Unicode's general
// categories as the Unicode Character Database lists them (written out here,
// never asked of GLib), whatever the process's locale.
#include "platform/UnicodeBlank.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeBlank, TellsBlanksAndFormatCharactersByTheirUnicodeCategory) {
    enum Kind { Shows, Blank, Format };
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
        {0xAD, Format, "soft hyphen (Cf)"},
        {0x200B, Format, "zero width space (Cf)"},
        {0x200D, Format, "zero width joiner (Cf)"},
        {0x200E, Format, "left-to-right mark (Cf)"},
        {0x2060, Format, "word joiner (Cf)"},
        {0xFEFF, Format, "zero width no-break space, the byte-order mark (Cf)"},
        {0xE0001, Format, "language tag (Cf)"},
        {U'A', Shows, "A"},
        {U'_', Shows, "low line"},
        {0x00, Shows, "NUL (Cc)"},
        {0x85, Shows, "next line (Cc)"},
        {0x3042, Shows, "hiragana a"},
        {0xFF15, Shows, "full-width digit five"},
        {0x30FC, Shows, "katakana prolonged sound mark"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind == Blank, UnicodeBlank::IsBlank(c.character)) << c.name;
        EXPECT_EQ(c.kind == Format, UnicodeBlank::IsFormat(c.character)) << c.name;
        EXPECT_EQ(c.kind != Shows, UnicodeBlank::IsBlankOrFormat(c.character)) << c.name;
    }
}

}  // namespace
