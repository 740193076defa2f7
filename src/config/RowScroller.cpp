#include "config/RowScroller.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {
constexpr int kScrollStep = 8;
}

RowScroller::RowScroller(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL),
      column(new wxBoxSizer(wxVERTICAL)) {
    SetSizer(column);
    SetScrollRate(0, kScrollStep);
    // Shown always, so that the room it takes can be measured whether or not
    // the rows scroll at that moment.
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
}

void RowScroller::FitAllRows() {
    const wxSize content = column->CalcMin();
    rowsWidth = content.x;
    fullHeight = content.y;
    SetVisibleHeight(fullHeight);
}

void RowScroller::FitPageHeight(wxWindow& page, int pageHeight) {
    SetVisibleHeight(fullHeight);
    const int pageWithAllRows = page.GetBestSize().y;
    SetVisibleHeight(VisibleHeight(fullHeight, pageWithAllRows, pageHeight));
}

int RowScroller::ScrollBarRoom() const {
    // Once the dialog is shown its windows are realised, hidden pages too.
    const wxWindow* top = wxGetTopLevelParent(const_cast<RowScroller*>(this));
    if (top != nullptr && top->IsShown())
        return GetSize().x - GetClientSize().x;
    return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

void RowScroller::SetVisibleHeight(int height) {
    SetMinSize(wxSize(rowsWidth + ScrollBarRoom(), height));
    // The page and the panels between must measure again.
    InvalidateBestSize();
    FitInside();
}

void RowScroller::RowsChanged() {
    column->Layout();
    FitInside();
}

int RowScroller::VisibleHeight(int contentHeight, int pageHeight, int limit) {
    const int overflow = pageHeight - limit;
    if (overflow <= 0)
        return contentHeight;
    return std::min(contentHeight, std::max(kMinVisibleHeight, contentHeight - overflow));
}
