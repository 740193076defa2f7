/*
 * Builds the header above the range rows as one horizontal line: a leading spacer, then the
 * headings in column order, with the bits heading and each of the two stage groups inside a panel
 * of its own. Each heading is stored in headings by its column index, and the two group titles are
 * kept apart, so that LineUpWith can later size them all from one built row's column widths and
 * leading width. The widths given here only last until that call, and each call takes the row's
 * widths afresh.
 */
#include "config/ConfigRangeTitle.h"

#include "config/EditorLook.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Every label gets this fixed height. Its width is one of the constants below, zero (the bits
// label, which its sizer stretches) or -1, which lets the toolkit choose the width from the text.
constexpr int kLabelHeight = 14;
// Widths until the header is lined up with a row.
constexpr int kPositionWidth = 40;
constexpr int kRangeWidth = 70;
constexpr int kBitsWidth = 142;
constexpr int kBitsHeight = 20;
constexpr int kStageWidth = 52;
constexpr int kFullScaleWidth = 82;
constexpr int kResolutionWidth = 68;

using EditorLook::Text;

const wxWindowID ID_RANGEPOSITION = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT6 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT14 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT4 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT7 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT8 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT9 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT13 = wxWindow::NewControlId();

}  // namespace

const wxWindowID ConfigRangeTitle::ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ConfigRangeTitle::ID_STATICTEXT15 = wxWindow::NewControlId();
const wxWindowID ConfigRangeTitle::ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ConfigRangeTitle::ID_STATICTEXT10 = wxWindow::NewControlId();
const wxWindowID ConfigRangeTitle::ID_STATICTEXT11 = wxWindow::NewControlId();
const wxWindowID ConfigRangeTitle::ID_STATICTEXT12 = wxWindow::NewControlId();

ConfigRangeTitle::ConfigRangeTitle(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY") {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    leading = line->AddSpacer(0);
    // Centred text that keeps its given size when its contents change, so the label does not undo
    // the widths set later.
    const long centred = wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE;
    auto label = [](wxWindow* parent, wxWindowID id, const char* text, int width, long style, const char* name) {
        return new wxStaticText(parent, id, Text(text), wxDefaultPosition, wxSize(width, kLabelHeight), style, name);
    };
    using Column = ConfigRangeElement::Column;

    headings[Column::kPositionColumn] =
        label(this, ID_RANGEPOSITION, "位置", kPositionWidth, centred, "ID_RANGEPOSITION");
    headings[Column::kRangeColumn] = label(this, ID_STATICTEXT6, "レンジ表示", kRangeWidth, centred, "ID_STATICTEXT6");
    // The bits heading is a panel rather than a label, so that a sizer can stretch its text over
    // the whole column. Its label is made with width zero and proportion 1.
    auto* bitsPanel = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxSize(kBitsWidth, kBitsHeight),
                                  wxTAB_TRAVERSAL, "ID_PANEL1");
    auto* bitsLine = new wxBoxSizer(wxHORIZONTAL);
    bitsLine->Add(label(bitsPanel, ID_STATICTEXT1, "レンジ制御ビット", 0, centred, "ID_STATICTEXT1"), 1,
                  wxALIGN_CENTER_VERTICAL);
    bitsPanel->SetSizer(bitsLine);
    headings[Column::kBitsColumn] = bitsPanel;
    headings[Column::kPolarityColumn] = label(this, ID_STATICTEXT15, "信号極性", -1, centred, "ID_STATICTEXT15");
    headings[Column::kSignColumn] = label(this, ID_STATICTEXT14, "データ符号", -1, centred, "ID_STATICTEXT14");

    // A stage group: its title over the three stage numbers.
    auto group = [&](wxWindowID panelId, const char* panelName, wxWindowID titleId, const char* title,
                     const char* titleName, const wxWindowID (&ids)[3], const char* const (&names)[3],
                     int firstColumn, wxStaticText*& titleLabel) {
        auto* panel = new wxPanel(this, panelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, panelName);
        auto* column = new wxBoxSizer(wxVERTICAL);
        // The title first spans three default stage widths. LineUpWith later widens it to the sum
        // of the three real columns.
        titleLabel = label(panel, titleId, title, 3 * kStageWidth, centred, titleName);
        column->Add(titleLabel, 0, wxEXPAND);
        auto* numbers = new wxBoxSizer(wxHORIZONTAL);
        static const char* const kDigits[3] = {"１", "２", "３"};
        for (int k = 0; k < 3; ++k) {
            wxStaticText* number = label(panel, ids[k], kDigits[k], kStageWidth, centred, names[k]);
            numbers->Add(number, 0);
            // The three numbers fill consecutive columns from firstColumn, so each group's three
            // stage columns must be adjacent in Column.
            headings[firstColumn + k] = number;
        }
        column->Add(numbers, 0);
        panel->SetSizer(column);
        return panel;
    };
    static const char* const kAttnNames[3] = {"ID_STATICTEXT3", "ID_STATICTEXT4", "ID_STATICTEXT5"};
    static const char* const kGainNames[3] = {"ID_STATICTEXT8", "ID_STATICTEXT9", "ID_STATICTEXT10"};
    const wxWindowID attnIds[3] = {ID_STATICTEXT3, ID_STATICTEXT4, ID_STATICTEXT5};
    const wxWindowID gainIds[3] = {ID_STATICTEXT8, ID_STATICTEXT9, ID_STATICTEXT10};
    wxPanel* attnPanel = group(ID_PANEL2, "ID_PANEL2", ID_STATICTEXT2, "アッテネータ倍率", "ID_STATICTEXT2", attnIds,
                               kAttnNames, Column::kAttn1Column, attnTitle);
    wxPanel* gainPanel = group(ID_PANEL3, "ID_PANEL3", ID_STATICTEXT7, "増幅率", "ID_STATICTEXT7", gainIds,
                               kGainNames, Column::kGain1Column, gainTitle);

    headings[Column::kFullScaleColumn] =
        label(this, ID_STATICTEXT11, "フルスケール", kFullScaleWidth, centred, "ID_STATICTEXT11");
    headings[Column::kResolutionColumn] =
        label(this, ID_STATICTEXT13, "分解能", kResolutionWidth, centred, "ID_STATICTEXT13");
    // The last heading may reach past its column: nothing stands to its right.
    headings[Column::kDynamicRangeColumn] = label(this, ID_STATICTEXT12, "ダイナミックレンジ", -1, wxALIGN_LEFT,
                                                  "ID_STATICTEXT12");

    // Between the two loops the group panels stand in for the six stage headings, which are
    // children of those panels. So neither loop's range may include a stage column, or a number
    // would also be added to this sizer.
    for (int column = Column::kPositionColumn; column <= Column::kSignColumn; ++column)
        line->Add(headings[column], 0, wxALIGN_CENTER_VERTICAL);
    line->Add(attnPanel, 0, wxALIGN_CENTER_VERTICAL);
    line->Add(gainPanel, 0, wxALIGN_CENTER_VERTICAL);
    for (int column = Column::kFullScaleColumn; column <= Column::kDynamicRangeColumn; ++column)
        line->Add(headings[column], 0, wxALIGN_CENTER_VERTICAL);
    // No fixed minimum: the size follows the lining up.
    SetSizer(line);
    Fit();
}

void ConfigRangeTitle::LineUpWith(const ConfigRangeElement& row) {
    using Column = ConfigRangeElement::Column;
    const ConfigRangeElement::ColumnWidths widths = row.GetColumnWidths();
    // The spacer takes the width that comes before the first column in a row, so every heading
    // shifts right by the same amount.
    leading->SetMinSize(wxSize(row.GetLeadingWidth(), 0));
    for (int column = 0; column < Column::kColumnCount; ++column) {
        wxWindow* heading = headings[column];
        int width = widths[column];
        // Only the last heading may be wider than its column. If the row gives it 90 pixels and
        // its text needs 120, it keeps 120, since nothing to its right could be pushed out of
        // line.
        if (column == Column::kDynamicRangeColumn)
            width = std::max(width, heading->GetBestSize().x);
        heading->SetMinSize(wxSize(width, -1));
        // Clears the cached best size, so that the next fit measures the new minimum.
        heading->InvalidateBestSize();
    }
    // Inside the bits heading the text spans the whole column.
    for (wxWindow* child : headings[Column::kBitsColumn]->GetChildren())
        child->SetMinSize(wxSize(widths[Column::kBitsColumn], -1));
    // Each group title spans its three columns together: stage widths of 50, 52 and 54 give it
    // 156.
    attnTitle->SetMinSize(wxSize(widths[Column::kAttn1Column] + widths[Column::kAttn2Column] +
                                     widths[Column::kAttn3Column], -1));
    gainTitle->SetMinSize(wxSize(widths[Column::kGain1Column] + widths[Column::kGain2Column] +
                                     widths[Column::kGain3Column], -1));
    // The inner panels are measured and laid out before this panel fits, so Fit sees their new
    // widths rather than stale cached ones.
    for (wxWindow* panel : {attnTitle->GetParent(), gainTitle->GetParent(), headings[Column::kBitsColumn]}) {
        panel->InvalidateBestSize();
        panel->Layout();
    }
    InvalidateBestSize();
    Fit();
    Layout();
    // The parent lays out again so that its sizer grants the header the size Fit just computed.
    GetParent()->Layout();
}
