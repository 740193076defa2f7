#pragma once
// Looks shared by the configuration editor's pages: their texts (through the
// translation lookup, built from UTF-8), the "Arial" caption fonts and the
// rule that a control keeps its designed size unless GTK needs more for its
// content. GUI thread only.
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace ConfigLook {

// A label or item text: UTF-8 source text through the translation lookup.
wxString Text(const char* utf8);

// "Arial" at the given size, the swiss family where the face is missing.
wxFont ArialFont(int pointSize, bool bold);
// The swiss family's own face (no face name asked for).
wxFont SwissFont(int pointSize, bool bold);

// Gives the window its designed size, raised to its best size where the
// toolkit needs more, and keeps that as its minimum size.
void SetDesignedSize(wxWindow* window, const wxSize& designed);

}  // namespace ConfigLook
