#pragma once
// The header row above the range position rows: one heading per column of
// a row ("位置", "レンジ表示", ... "ダイナミックレンジ"), labels only. Lined
// up with a built row, so that the headings stand over their columns with
// this platform's control sizes. GUI thread.
#include "config/ConfigRangeElement.h"

#include <wx/panel.h>

#include <array>

class wxSizerItem;
class wxStaticText;

class ConfigRangeTitle : public wxPanel {
public:
    static const wxWindowID ID_PANEL1;
    static const wxWindowID ID_STATICTEXT15;
    static const wxWindowID ID_STATICTEXT3;
    static const wxWindowID ID_STATICTEXT10;
    static const wxWindowID ID_STATICTEXT11;
    static const wxWindowID ID_STATICTEXT12;

    explicit ConfigRangeTitle(wxWindow* parent);

    // Gives each heading the width of its column in row (which must stand).
    void LineUpWith(const ConfigRangeElement& row);

private:
    // The heading over each column of a row; the stage groups carry a
    // title over their three columns besides.
    std::array<wxWindow*, ConfigRangeElement::kColumnCount> headings{};
    wxStaticText* attnTitle;
    wxStaticText* gainTitle;
    wxSizerItem* leading;
};
