#pragma once
// The characters that show as a gap or not at all, by Unicode's own
// categories rather than the C library's, whose blanks (iswspace) depend on
// the locale and leave out the no-break spaces (U+00A0, U+2007, U+202F) even
// in a UTF-8 one. A name padded with such a character, or holding a format
// character, looks in an editor like the name without it. Any thread.
class UnicodeBlank {
public:
    // Shows as a gap: ASCII's blanks (space, tab, line ends, vertical tab,
    // form feed) and Unicode's separators (general categories Zs, Zl, Zp:
    // U+3000, U+00A0, U+2007, U+202F, U+2028 ...).
    static bool IsBlank(char32_t character);
    // Shows nothing: Unicode's format characters (Cf: U+200B, U+2060,
    // U+00AD, U+FEFF, the direction marks ...).
    static bool IsFormat(char32_t character);
    static bool IsBlankOrFormat(char32_t character) { return IsBlank(character) || IsFormat(character); }
};
