#pragma once
// Looks shared by the front-panel classes: the settings object they read,
// the caption fonts, the selected / unselected button colours and the rule
// that a control keeps its designed size unless its content needs more.
// GUI thread only.
#include <wx/font.h>

class CommonVariables;
class wxButton;
class wxWindow;

namespace PanelLook {

// The application's settings object (wxGetApp()).
CommonVariables& Settings();

// "Courier New" at the given size, swiss family when the face is missing.
wxFont CourierFont(int pointSize, bool bold);

// Background of a push button: the selected or the unselected button colour.
void SetButtonSelected(wxButton* button, bool selected);

// Raises the window's minimum size to what its content needs on this
// platform (GTK's buttons and labels are larger than their designed size).
void GrowToContent(wxWindow* window);

}  // namespace PanelLook
