#pragma once
// A vertically scrolling column of equal rows (the range positions of page 3,
// the part states of page 4). It keeps the height of all its rows while the
// page fits the screen, and gives up just enough of it to make the page fit
// inside the configuration editor on a small screen. GUI thread.
#include <wx/scrolwin.h>

class wxBoxSizer;

class RowScroller : public wxScrolledWindow {
public:
    // Height the editor dialog needs around a page: frame, buttons, tabs, margins.
    static constexpr int kEditorChrome = 200;
    // Never fewer visible pixels than this, whatever the screen.
    static constexpr int kMinVisibleHeight = 120;

    explicit RowScroller(wxWindow* parent);

    // The column the rows go into (left-aligned, no margins of its own).
    wxBoxSizer* Column() const { return column; }

    // Call once every row stands: the rows' full width (plus a scroll bar)
    // and their full height become the minimum size.
    void FitAllRows();
    // Lowers the visible height just enough for page (which holds this
    // scroller) to fit a screen of screenHeight pixels inside the editor.
    void FitScreen(wxWindow& page, int screenHeight);
    // After rows were shown or hidden: the scrolled extent follows them.
    void RowsChanged();

    // The visible height for rows of contentHeight on a page of pageHeight
    // (rows included) and a screen of screenHeight. Window-free.
    static int VisibleHeight(int contentHeight, int pageHeight, int screenHeight);
    // Height of the primary display's work area.
    static int ScreenHeight();

private:
    void SetVisibleHeight(int width, int height);

    wxBoxSizer* column;
    int fullHeight = 0;
};
