/*
 * Builds the grid-line page of the configuration editor: two axis choices whose items show numbers
 * of divisions, and three style choices for major lines, minor lines and axis ticks. Each choice
 * is bound through PageBindings to a member of the DispControl record that SetData hands in, so a
 * pick is written to that record as soon as it is made. ShowValues puts the record's values into
 * the choices and does nothing until SetData has given a record. GetGridX and GetGridY read the
 * axis choices themselves rather than the record.
 */
#include "config/ConfigAxisPanel.h"

#include "config/ConfigChoice.h"
#include "config/EditorLook.h"
#include "config/GridLookup.h"
#include "settings/CommonVariables.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <optional>

namespace {

// Each control ID is taken from the toolkit's pool when the program starts, so the page's IDs
// never clash with other windows' IDs.
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_AXISX = wxWindow::NewControlId();
const wxWindowID ID_AXISY = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_MAJORDIV = wxWindow::NewControlId();
const wxWindowID ID_MINORDIV = wxWindow::NewControlId();
const wxWindowID ID_SCALEDIV = wxWindow::NewControlId();

constexpr int kLabelBorder = 5;
constexpr int kChoiceBorder = 3;
constexpr int kHeadingPoints = 16;
const wxSize kSpacerSize(8, 20);
const wxSize kMajorLabelSize(82, 14);
const wxSize kMinorLabelSize(68, 14);
// Items selected after construction: "10" and "6" divisions.
constexpr int kInitialXItem = 2;
constexpr int kInitialYItem = 1;

using EditorLook::Text;

// Item k's text is the decimal number valueOf gives for k, so the list shows division counts in
// item order, and GridLookup maps between an item and its count.
wxArrayString GridItems(int count, int (*valueOf)(int)) {
    wxArrayString items;
    for (int item = 0; item < count; ++item)
        items.Add(wxString::Format("%d", valueOf(item)));
    return items;
}

// Only a label given a designed size keeps that width; a default-sized label is measured from its
// text by the sizer.
wxStaticText* MakeLabel(wxWindow* parent, const char* text, const char* name, const wxSize& size = wxDefaultSize) {
    auto* label = new wxStaticText(parent, wxID_ANY, Text(text), wxDefaultPosition, size, 0, name);
    if (size != wxDefaultSize)
        EditorLook::KeepDesignedWidth(label, size);
    return label;
}

// An axis item's number of divisions; nothing for no item.
std::function<std::optional<int>(int)> DivisionsOfItem(int (*divisionsOf)(int item)) {
    // A count of zero or less becomes no value, so BoundChoice keeps the stored field instead of
    // writing it.
    return [divisionsOf](int item) -> std::optional<int> {
        const int divisions = divisionsOf(item);
        if (divisions > 0)
            return divisions;
        return std::nullopt;
    };
}

// A label and its choice on one line; the label may take the spare width.
wxBoxSizer* Line(wxWindow* label, wxWindow* choice, int labelProportion) {
    // A proportion of 1 lets the label take the spare width and pushes the choices into one
    // column; 0 keeps the label at its own width.
    return EditorLook::LabelledLine(label, choice, labelProportion, 0, kChoiceBorder);
}

}  // namespace

ConfigAxisPanel::ConfigAxisPanel(wxWindow* parent, CommonVariables& live, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    // Every choice on the page gets the live settings' info background colour.
    const wxColour& fieldBack = live.GetInfoBackColour();
    auto* heading = new wxStaticText(this, wxID_ANY, Text("目盛線の設定"), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::ArialFont(kHeadingPoints));
    auto* box = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                            "ID_PANEL1");
    auto* xLabel = MakeLabel(box, "Ｘ軸（時間軸）", "ID_STATICTEXT2");
    // These initial items show only until a record is shown, because ShowValues then selects the
    // item for the record's value.
    axisX = ConfigChoice::Create(box, ID_AXISX, GridItems(GridLookup::kXItemCount, GridLookup::GridXOfItem), kInitialXItem,
                       fieldBack, "ID_AXISX");
    auto* yLabel = MakeLabel(box, "Ｙ軸（電圧軸）", "ID_STATICTEXT3");
    axisY = ConfigChoice::Create(box, ID_AXISY, GridItems(GridLookup::kYItemCount, GridLookup::GridYOfItem), kInitialYItem,
                       fieldBack, "ID_AXISY");
    // A fixed minimum size keeps a gap between the axis column and the style column when the sizer
    // lays them out.
    auto* spacer = new wxPanel(box, ID_PANEL2, wxDefaultPosition, kSpacerSize, wxTAB_TRAVERSAL, "ID_PANEL2");
    spacer->SetMinSize(kSpacerSize);

    const wxArrayString lineStyles = ConfigChoice::Items({"実線", "破線", "無し"});
    const wxArrayString ticks = ConfigChoice::Items({"有り(副目盛付)", "有り（副目盛なし）", "無し"});
    auto* majorLabel = MakeLabel(box, "主目盛線", "ID_STATICTEXT4", kMajorLabelSize);
    // Passing DispControl's constant as the initial item works because these choices store their
    // item index as the value.
    majorDiv = ConfigChoice::Create(box, ID_MAJORDIV, lineStyles, DispControl::kScaleSolid, fieldBack, "ID_MAJORDIV");
    auto* minorLabel = MakeLabel(box, "副目盛線", "ID_STATICTEXT5", kMinorLabelSize);
    minorDiv = ConfigChoice::Create(box, ID_MINORDIV, lineStyles, DispControl::kScaleSolid, fieldBack, "ID_MINORDIV");
    auto* ticksLabel = MakeLabel(box, "軸目盛", "ID_STATICTEXT6");
    scaleDiv = ConfigChoice::Create(box, ID_SCALEDIV, ticks, DispControl::kTicksWithMinor, fieldBack, "ID_SCALEDIV");

    auto* axes = new wxBoxSizer(wxVERTICAL);
    axes->Add(Line(xLabel, axisX, 0), 0, wxALIGN_CENTER_HORIZONTAL);
    axes->Add(Line(yLabel, axisY, 0), 0, wxALIGN_CENTER_HORIZONTAL);
    auto* styles = new wxBoxSizer(wxVERTICAL);
    styles->Add(Line(majorLabel, majorDiv, 1), 0, wxEXPAND);
    styles->Add(Line(minorLabel, minorDiv, 1), 0, wxEXPAND);
    styles->Add(Line(ticksLabel, scaleDiv, 1), 0, wxEXPAND);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(axes, 0, wxALIGN_CENTER_VERTICAL);
    columns->Add(spacer, 0, wxALIGN_CENTER_VERTICAL);
    columns->Add(styles, 0, wxALIGN_CENTER_VERTICAL);
    box->SetSizer(columns);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL | wxEXPAND, kLabelBorder);
    column->Add(box, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kLabelBorder);
    SetSizer(column);

    // The axis items stand for their numbers of divisions.
    bindings.Choice(axisX, MemberOf(record, &DispControl::GridX)).Items(DivisionsOfItem(GridLookup::GridXOfItem),
                                                                         GridLookup::ItemForGridX);
    // Through Items, the Y axis choice stores the division count of the picked item, and
    // ItemForGridY finds the item to show for a stored count.
    bindings.Choice(axisY, MemberOf(record, &DispControl::GridY)).Items(DivisionsOfItem(GridLookup::GridYOfItem),
                                                                         GridLookup::ItemForGridY);
    // Without Items, each style choice stores its item index, and a stored value that matches no
    // item leaves the choice with no selection.
    bindings.Choice(majorDiv, MemberOf(record, &DispControl::MajorScale));
    bindings.Choice(minorDiv, MemberOf(record, &DispControl::MinorScale));
    bindings.Choice(scaleDiv, MemberOf(record, &DispControl::DivScale));
}

// Only stores the pointer; the choices still show the old values until ShowValues is called.
void ConfigAxisPanel::SetData(DispControl* displayRecord) { record = displayRecord; }

void ConfigAxisPanel::ShowValues() {
    // With no record the bindings are left alone, so the choices keep their current items.
    if (record != nullptr)
        bindings.Show();
}

// The result reflects the current pick even if the record was never set, since it maps the
// selected item through GridXOfItem.
int ConfigAxisPanel::GetGridX() const { return GridLookup::GridXOfItem(axisX->GetSelection()); }
int ConfigAxisPanel::GetGridY() const { return GridLookup::GridYOfItem(axisY->GetSelection()); }
