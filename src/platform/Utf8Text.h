#pragma once
// Walking UTF-8 text a character at a time: what a character's bytes are, how
// long a valid one is, where the character that holds a byte starts, and a
// character's bytes for a code point. Texts here are bytes (std::string), as
// files and file names hold them; nothing here allocates but Append. Any
// thread.
#include <cstddef>
#include <string>
#include <string_view>

class Utf8Text {
public:
    // Decodes the character that starts at text[at] and moves at past it.
    // For text already known to be UTF-8: a lead byte whose character would
    // run past the end is taken as one byte, so at never passes the end.
    static char32_t Next(std::string_view text, std::size_t& at);
    // The length of the valid UTF-8 character that starts at text[at], 0
    // when none does. Valid as RFC 3629 has it: no code point past U+10FFFF,
    // no surrogate, no overlong form, all of which the toolkit's own UTF-8
    // conversion takes.
    static std::size_t ValidLength(std::string_view text, std::size_t at);
    // The first byte of the character that holds text[at]: at itself when a
    // character starts there or at is at or past the end. Cutting a text
    // there never splits a character.
    static std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t at);
    // Appends the UTF-8 bytes of a code point (at most U+10FFFF).
    static void Append(char32_t character, std::string& out);
};
