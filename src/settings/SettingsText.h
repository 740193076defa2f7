#pragma once
// The settings file's bytes and the text the file-config parser reads. A
// file may hold lines of several encodings (another program's value in
// Shift-JIS beside this program's UTF-8), so each line is read in its own:
// a line that is valid UTF-8 as UTF-8, any other line as CP932. A line that
// neither reading takes refuses the whole file, naming the line, rather than
// be read as something else. A save writes the whole text as UTF-8 with
// CR LF line ends. Any thread.
#include <wx/string.h>

#include <string>

class SettingsText {
public:
    // File bytes to UTF-8 text, line by line; a byte-order mark that starts
    // the file is skipped, line ends stay as they are. Valid UTF-8 is UTF-8
    // as RFC 3629 has it: no code point past U+10FFFF, no surrogate, no
    // overlong form (the toolkit's UTF-8 conversion takes all three). False
    // when a line is neither valid UTF-8 nor CP932, or holds a NUL character
    // (the parser would end the line there); problem (when given) then names
    // the line.
    static bool Decode(const std::string& bytes, std::string& utf8, wxString* problem);
    // UTF-8 text with CR LF line ends: a CR goes before each LF that has
    // none. In UTF-8 neither byte occurs inside another character.
    static std::string WithCrLf(const std::string& utf8);
};
