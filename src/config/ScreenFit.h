#pragma once
// Keeps the editor's dialogs on the screen: the client area of the display a
// window is on, and the position that centres a size within it. GUI thread
// for the window functions; the arithmetic is window-free.
#include <wx/gdicmn.h>

#include <functional>

class wxWindow;

namespace ScreenFit {

// The client area of the display the window is on, or of the primary one.
wxRect ClientArea(const wxWindow* window);

// Top-left corner that centres size within area (halves rounded toward
// zero); a size larger than the area starts at the area's corner.
wxPoint CentredPosition(const wxSize& size, const wxRect& area);

// How much size exceeds area in each direction (0 where it fits).
wxSize Excess(const wxSize& size, const wxRect& area);

// Moves the window to CentredPosition of its size.
void CentreWithin(wxWindow* window, const wxRect& area);

// GTK's controls report their final sizes only once realised: runs fit once
// more, on the GUI thread's next turn, after the window is first shown.
void RefitOnFirstShow(wxWindow* window, std::function<void()> fit);

}  // namespace ScreenFit
