#pragma once
// What a save must keep of a settings file as it stands: every line but this
// program's own keys and the headers of its groups (other programs' groups,
// keys and values, comments, also in this program's groups), each in the
// group it is in and in its order, repeated ones included. Blank lines are
// not counted: the toolkit's file format drops them. A save whose text would
// hold these otherwise (a line lost, one added, one under another group) is
// not written. Any thread.
#include <wx/string.h>

class ConfigLines;
class OwnKeys;

class KeptLines {
public:
    // True when after holds the lines before holds, as it holds them;
    // otherwise why (when given) names the first line that differs.
    static bool Same(const ConfigLines& before, const ConfigLines& after, const OwnKeys& own, wxString* why);
};
