/*
 * Keeps dialogs within the usable area of their display: it finds that area, centres a size within
 * it, measures any overflow, and can repeat a fit once after the first show.
 */
#include "config/ScreenFit.h"

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>

namespace ScreenFit {

wxRect ClientArea(const wxWindow* window) {
    // A null window, or one that lies on no display, falls back to display 0.
    int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxPoint CentredPosition(const wxSize& size, const wxRect& area) {
    // Example: 800x600 in an area at (0,0) of 1920x1080 gives (560,240); a width of 2000 gives x =
    // area.x because the negative half is raised to 0.
    return wxPoint(area.x + std::max(0, (area.width - size.x) / 2), area.y + std::max(0, (area.height - size.y) / 2));
}

wxSize Excess(const wxSize& size, const wxRect& area) {
    return wxSize(std::max(0, size.x - area.width), std::max(0, size.y - area.height));
}

void CentreWithin(wxWindow* window, const wxRect& area) { window->Move(CentredPosition(window->GetSize(), area)); }

void RefitOnFirstShow(wxWindow* window, std::function<void()> fit) {
    // The flag is shared between copies of the handler, so only the first show that reports
    // IsShown() triggers the fit.
    auto done = std::make_shared<bool>(false);
    window->Bind(wxEVT_SHOW, [window, fit = std::move(fit), done](wxShowEvent& event) {
        // Skip lets the window's other show handlers still receive the event.
        event.Skip();
        if (!event.IsShown() || *done)
            return;
        *done = true;
        // CallAfter defers the fit until the event loop's next turn, after the show has been
        // handled.
        window->CallAfter(fit);
    });
}

}  // namespace ScreenFit
