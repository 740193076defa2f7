#pragma once
// What a title or version entry keeps of an edit: the one line that the
// settings file loads back (ApplTitle::IsValidText). A control character (a
// pasted line break or tab) becomes a blank. An edit that makes the text too
// long keeps the text around the edit and as much of the new part as fits,
// as the toolkit itself cuts an insertion at an entry's maximum length: a
// long paste over the whole text leaves its first kMaxTextLength characters,
// and never an empty entry. Window-free; GUI thread.
#include <wx/string.h>

class TitleEntryRule {
public:
    struct Fitted {
        wxString text;
        // Where the caret goes: after the kept part of a cut edit, else
        // where the edit left it.
        long insertionPoint;
    };

    // before: the entry's last kept text; after: the text the edit left,
    // with the caret at insertionPoint.
    static Fitted Fit(const wxString& before, const wxString& after, long insertionPoint);
};
