#pragma once
// Finds what the toolkit's file-config parser cannot take without tripping
// one of its assertions (silent in a release build of the toolkit, an alert
// box in a debug build): a line with no key before its '=', and a group
// header met a second time; and the lines it would skip with no more than a
// log message: a group header without its ']', and a line that is neither a
// header, a comment nor key=value (a stray byte-order mark before a header
// makes one, and the keys below it would land in another group). Lines, keys and group paths are read as the
// parser reads them: a lone CR ends a line too, leading white space is
// skipped, a backslash makes the next character literal, and group names
// compare without regard to case with ".", ".." and repeated slashes
// resolved. The settings file refuses such a text as a whole, so the user
// hears of it and nothing is guessed. Any thread.
#include <wx/string.h>

class ConfigTextCheck {
public:
    // True when the parser can take text; otherwise false, and problem (when
    // given) names the first such line for the user.
    static bool Check(const wxString& text, wxString* problem);
    // A name or value as a message for the user shows it: at most 60
    // characters, then "...".
    static wxString Shown(const wxString& text);
};
