#pragma once
// Looks shared by the front-panel classes: the caption fonts, their push
// buttons, the selected / unselected button colours of the settings they are
// given and the rule that a control keeps its designed size unless its
// content needs more.
// GUI thread only.
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/windowid.h>

class CommonVariables;
class wxButton;
class wxStaticText;
class wxWindow;

namespace PanelLook {

// "Courier New" at the given size, the teletype family when it is missing.
// The main window's captions and labels use it too.
wxFont CourierFont(int pointSize, bool bold, wxFontStyle style = wxFONTSTYLE_NORMAL);

// Background of a push button: the selected or the unselected button colour
// of the settings.
void SetButtonSelected(wxButton* button, bool selected, const CommonVariables& settings);

// A push button of the designed size that fits its text exactly, grown to
// what its content needs on this platform (GrowToContent).
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size);

// Raises the window's minimum size to what its content needs on this
// platform (GTK's buttons and labels are larger than their designed size).
void GrowToContent(wxWindow* window);

// Raises a caption's minimum size to its text in the caption's own font.
// Until a label is shown GTK reports its best size in the default font, so
// a caption with a larger font would be laid out too small and clipped.
void FitCaption(wxStaticText* caption);

}  // namespace PanelLook
