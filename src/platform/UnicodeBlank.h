#pragma once
// The characters that show as a gap or not at all, by Unicode's own
// properties rather than the C library's, whose blanks (iswspace) depend on
// the locale and leave out the no-break spaces (U+00A0, U+2007, U+202F) even
// in a UTF-8 one. A name padded with such a character, or holding one that
// shows nothing, looks in an editor like the name without it. Any thread.
class UnicodeBlank {
public:
    // Shows as a gap: Unicode's White_Space (WhiteSpaceTable: ASCII's
    // blanks, the separators of the general categories Zs, Zl, Zp, U+3000,
    // U+00A0, U+2007, U+202F, U+2028 ..., and the next-line control U+0085)
    // and the braille pattern blank U+2800, which is none of them but shows
    // as one.
    static bool IsBlank(char32_t character);
    // Shows nothing: Unicode's default-ignorable code points
    // (DefaultIgnorableTable): U+200B, U+2060, U+00AD, U+FEFF, the direction
    // marks and the other format characters that show nothing, the
    // variation selectors (U+FE00 to U+FE0F, U+E0100 to U+E01EF, U+180B to
    // U+180F), the Hangul fillers (U+115F, U+1160, U+3164, U+FFA0), U+034F,
    // U+17B4, U+17B5, the tags.
    static bool IsInvisible(char32_t character);
    static bool IsBlankOrInvisible(char32_t character) { return IsBlank(character) || IsInvisible(character); }
    // One of ASCII's blanks: a gap the user sees for what it is.
    static bool IsAsciiBlank(char32_t character) { return character == ' ' || (character >= '\t' && character <= '\r'); }
};
