#include "config/RowScroller.h"

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {
constexpr int kScrollStep = 8;
}

RowScroller::RowScroller(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL),
      column(new wxBoxSizer(wxVERTICAL)) {
    SetSizer(column);
    SetScrollRate(0, kScrollStep);
}

void RowScroller::FitAllRows() {
    const wxSize content = column->CalcMin();
    fullHeight = content.y;
    SetVisibleHeight(content.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), fullHeight);
}

void RowScroller::FitScreen(wxWindow& page, int screenHeight) {
    SetVisibleHeight(GetMinSize().x, fullHeight);
    const int pageHeight = page.GetBestSize().y;
    SetVisibleHeight(GetMinSize().x, VisibleHeight(fullHeight, pageHeight, screenHeight));
}

void RowScroller::SetVisibleHeight(int width, int height) {
    SetMinSize(wxSize(width, height));
    // The page and the panels between must measure again.
    InvalidateBestSize();
    FitInside();
}

void RowScroller::RowsChanged() {
    column->Layout();
    FitInside();
}

int RowScroller::VisibleHeight(int contentHeight, int pageHeight, int screenHeight) {
    const int overflow = pageHeight + kEditorChrome - screenHeight;
    if (overflow <= 0)
        return contentHeight;
    return std::min(contentHeight, std::max(kMinVisibleHeight, contentHeight - overflow));
}

int RowScroller::ScreenHeight() {
    return wxDisplay().GetClientArea().GetHeight();
}
