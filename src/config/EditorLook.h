#pragma once
// Looks shared by the configuration editor's pages and dialogs: texts, fonts,
// the rule that a control keeps its designed size unless its content needs
// more, choices that may show no item, and the valid / invalid background of
// an entry. GUI thread only.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxChoice;
class wxStaticText;
class wxWindow;

namespace EditorLook {

// A label or item text (UTF-8 source), through the translation lookup.
wxString Text(const char* utf8);

// Swiss family at the given size; with the face "Arial" (its metric stand-in
// where fontconfig has one) or the default face.
wxFont ArialFont(int pointSize);
wxFont SwissFont(int pointSize);

// Gives a label its heading font. Until a label is shown GTK reports its best
// size in the default font, so the label's minimum becomes its text in the
// new font; otherwise a larger heading would be clipped.
void SetHeadingFont(wxStaticText* label, const wxFont& font);

// The designed width as a minimum, never below the control's own best width;
// the height is left to the toolkit. GTK's entries, choices and spin
// controls are larger than the sizes the layout was drawn with (and grow
// again once realised), and a control forced below its best size is clipped.
void KeepDesignedWidth(wxWindow* window, const wxSize& designed);

// Selects item index, or no item when index is outside the choice's items
// (a value from a hand-edited file), never a wrong one.
void SelectOrNone(wxChoice* choice, int index);

// The entry's background: its normal colour when valid, the stock red when
// not; repainted at once.
void ShowValidity(wxWindow* entry, bool valid, const wxColour& normal);

}  // namespace EditorLook
