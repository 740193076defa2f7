#pragma once
// A vertically scrolling column of equal rows (the range positions of page 3,
// the part states of page 4). It shows all its rows unless its page is asked
// to fit a smaller height (the configuration editor on a small screen); then
// it gives up just enough of its height and the rows scroll, while what
// stands above them on the page stays in view. GUI thread.
#include <wx/scrolwin.h>

class wxBoxSizer;

class RowScroller : public wxScrolledWindow {
public:
    // Never fewer visible pixels than this, whatever the screen.
    static constexpr int kMinVisibleHeight = 120;

    explicit RowScroller(wxWindow* parent);

    // The column the rows go into (left-aligned, no margins of its own).
    wxBoxSizer* Column() const { return column; }

    // Call once every row stands: the rows' full width (plus what a scroll
    // bar takes) and their full height become the minimum size.
    void FitAllRows();
    // Lowers the visible height just enough for page (which holds this
    // scroller) to be at most pageHeight high; every row shows again when
    // the page fits.
    void FitPageHeight(wxWindow& page, int pageHeight);
    // After rows were shown or hidden: the scrolled extent follows them.
    void RowsChanged();

    // The visible height for rows of contentHeight on a page whose height
    // with every row shown is pageHeight, within a limit. Window-free.
    static int VisibleHeight(int contentHeight, int pageHeight, int limit);

private:
    // Width the vertical scroll bar takes from the rows: measured once the
    // dialog is shown (GTK's overlay bars take none), the system's figure
    // before.
    int ScrollBarRoom() const;
    void SetVisibleHeight(int height);

    wxBoxSizer* column;
    int rowsWidth = 0;
    int fullHeight = 0;
};
