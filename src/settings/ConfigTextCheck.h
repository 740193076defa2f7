#pragma once
// Refuses a settings text, naming the line, where the toolkit's file-config
// parser would read a line otherwise than it looks. What it would trip an
// assertion on (silent in a release build of the toolkit, an alert box in a
// debug build): a line with no key before its '=', a group header met a
// second time. What it would pass over with no more than a log message: a
// header without its ']', a line that is neither a header, a comment nor
// key=value, text after a header's ']' that is not a comment. What it would
// read as something else without a word: a line behind a stray byte-order
// mark (invisible in an editor); in this program's groups a key written
// twice (the parser takes one of the two), and a key or group name that an
// editor shows as one of this program's but that holds a character it does
// not show (ConfigLines::IsUnseen: a no-break or zero-width space, a
// variation selector or another character that shows nothing, before,
// inside or after the name, an ideographic blank before a key's '=', blanks
// inside a header's brackets): the parser trims none but ASCII's blanks
// there, so the key or group is another, beside which a save would add the
// real one. The message names the name as shown, where the character is and
// its code (of one that is no ASCII blank, where there is one). Another
// program's groups and keys, and its repeated keys, are its own business and
// stand. The lines are read as ConfigLines reads them. Any thread.
#include <wx/string.h>

class ConfigLines;
class OwnKeys;

class ConfigTextCheck {
public:
    // True when every line reads as it looks; otherwise false, and problem
    // (when given) names the first line that does not, for the user.
    static bool Check(const ConfigLines& lines, const OwnKeys& own, wxString* problem);
    // A name or value as a message for the user shows it: at most 60
    // characters, then "...".
    static wxString Shown(const wxString& text);
};
