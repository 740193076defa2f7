#pragma once
// Looks shared by the configuration editor's pages and dialogs: texts, fonts,
// headings sized for their fonts, the rule that a control keeps its designed
// width unless its content needs more, the valid / invalid background of an
// entry, and the two small layouts every page repeats. GUI thread only.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace EditorLook {

// A label or item text (UTF-8 source), through the translation lookup.
wxString Text(const char* utf8);

// Swiss family at the given size; with the face "Arial" (its metric stand-in
// where fontconfig has one) or the family's own face.
wxFont ArialFont(int pointSize, bool bold = false);
wxFont SwissFont(int pointSize, bool bold = false);

// Gives a label its heading font. Until a label is shown GTK reports its best
// size in the default font, so the label's minimum becomes its text in the
// new font; otherwise a larger heading would be clipped.
void SetHeadingFont(wxStaticText* label, const wxFont& font);

// The designed width as a minimum, never below the control's own best width;
// the height is left to the toolkit. GTK's entries, choices and spin
// controls are larger than the sizes the layout was drawn with (and grow
// again once realised), and a control forced below its best size is clipped.
void KeepDesignedWidth(wxWindow* window, const wxSize& designed);
// The same for an entry whose widest text is known: never narrower than
// that text needs with this platform's fonts and entry padding.
void KeepDesignedWidth(wxTextCtrl* entry, int designedWidth, const wxString& widestText);

// The entry's background: its normal colour when valid, the stock red when
// not; repainted at once.
void ShowValidity(wxWindow* entry, bool valid, const wxColour& normal);

// The margin around the items of a line.
constexpr int kLineBorder = 5;
// A label and its control on one line, both centred vertically with a
// margin; either may take the spare width by its proportion.
wxBoxSizer* LabelledLine(wxWindow* label, wxWindow* control, int labelProportion = 0, int controlProportion = 0,
                         int controlBorder = kLineBorder);
// Two controls one above the other (the editor's pairs of buttons).
wxBoxSizer* StackedPair(wxWindow* upper, wxWindow* lower, int border);

}  // namespace EditorLook
