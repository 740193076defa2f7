/*
 * Builds the range control page: a box of page-wide choices (control type, range display type,
 * fixed range, position count, bit assignment mode, reference voltage) over a scrolling table of
 * kRows rows under a header lined up with the first row. SetData hands in the range record and the
 * bit-field definition. ShowValues copies each record element into its row's copy and shows
 * everything, and CollectValues copies the rows back. The page-wide choices are bound straight to
 * the record, and their follow-up callbacks relabel, renumber, hide or recolour the rows; most of
 * these paths end in SetAllRowColours. Changes to the bit fields are followed by comparing the
 * definition with shownParts, the one the rows were last decoded against.
 */
#include "config/ConfigRangePanel.h"

#include "config/ConfigChoice.h"
#include "config/EditorLook.h"
#include "config/ConfigRangeTitle.h"
#include "config/FixedText.h"
#include "config/RangeEntryRules.h"
#include "config/RowScroller.h"
#include "settings/CommonVariables.h"
#include "settings/RangeControl.h"
#include "settings/RangeControlDefs.h"
#include "settings/RangeTypeParam.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMargin = 5;
constexpr int kHeadingPoints = 16;
constexpr int kRangeTypeItems = 9;    // "0.1mV" .. "50mV"
constexpr int kFixedTypeItems = 16;   // until the first showing: "0.1mV" .. "10V"
// The initial selections only last until the first ShowValues puts the record's values in their
// place.
constexpr int kInitialControlType = 2;
constexpr int kInitialRangeType = 5;
constexpr int kInitialFixedType = 8;
// An item index, not a count: the items start at "5", so index 2 is seven positions.
constexpr int kInitialNumPosition = 2;
constexpr int kInitialAssignType = 1;
constexpr int kAssignSpacerWidth = 82;
constexpr int kSpacerHeight = 20;
constexpr int kVrefWidth = 60;
constexpr int kVrefHeight = 22;
// The reference voltage as the entries show it: "%5.3f".
constexpr int kVrefDecimals = 3;
constexpr int kVrefWidthChars = 5;

using ConfigChoice::Items;
using EditorLook::Text;

// Takes the labels of the first count rows of the range type table, so count must not exceed the
// table's size.
wxArrayString RangeLabels(int count) {
    wxArrayString items;
    for (int row = 0; row < count; ++row)
        items.Add(RangeTypeTable()[row].Label);
    return items;
}

// For example, 2.495 V becomes "2.495". The entry and the automatic reading share this form.
wxString VrefText(double volts) { return FixedText::Format(volts, kVrefDecimals, kVrefWidthChars); }

const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT6 = wxWindow::NewControlId();

}  // namespace

const wxWindowID ConfigRangePanel::ID_CONTROLTYPE = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_RANGETYPE = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_FIXEDTEXT = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_FIXEDTYPE = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_NUMPOSITION = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_ASSIGNTEXT = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_ASSIGNTYPE = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_VREFMOD = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_VREF = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_VREFAUTO = wxWindow::NewControlId();
const wxWindowID ConfigRangePanel::ID_PANEL4 = wxWindow::NewControlId();

ConfigRangePanel::ConfigRangePanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY"),
      live(liveSettings) {
    const wxColour info = live.GetInfoBackColour();
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, ID_STATICTEXT1, Text("レンジ制御の設定"), wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::SwissFont(kHeadingPoints));
    page->Add(heading, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);

    auto* box = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                            "ID_PANEL1");
    auto* boxColumn = new wxBoxSizer(wxVERTICAL);
    // Every choice on the page is built in the box with the info background.
    auto choice = [&](wxWindowID id, const wxArrayString& items, int selected, const char* name) {
        return ConfigChoice::Create(box, id, items, selected, info, name);
    };
    auto label = [&](wxWindowID id, const char* text, long style, const char* name) {
        return new wxStaticText(box, id, Text(text), wxDefaultPosition, wxDefaultSize, style, name);
    };
    const int itemFlags = wxALL | wxALIGN_CENTER_VERTICAL;

    auto* line1 = new wxBoxSizer(wxHORIZONTAL);
    controlType = choice(ID_CONTROLTYPE, ConfigChoice::ControlTypeItems(),
                         kInitialControlType, "ID_CONTROLTYPE");
    line1->Add(controlType, 0, itemFlags, kMargin);
    line1->Add(label(ID_STATICTEXT3, "レンジ表示タイプ", 0, "ID_STATICTEXT3"), 0, itemFlags, kMargin);
    rangeType = choice(ID_RANGETYPE, RangeLabels(kRangeTypeItems), kInitialRangeType, "ID_RANGETYPE");
    line1->Add(rangeType, 0, itemFlags, kMargin);
    line1->Add(new wxPanel(box, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL3"), 0,
               itemFlags, kMargin);
    fixedText = label(ID_FIXEDTEXT, "固定レンジ", 0, "ID_FIXEDTEXT");
    line1->Add(fixedText, 0, itemFlags, kMargin);
    fixedType = choice(ID_FIXEDTYPE, RangeLabels(kFixedTypeItems), kInitialFixedType, "ID_FIXEDTYPE");
    line1->Add(fixedType, 0, itemFlags, kMargin);
    // The only item with proportion 1, so it takes the spare width at the end of the first line.
    line1->Add(new wxPanel(box, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL2"), 1,
               itemFlags, kMargin);

    auto* line2 = new wxBoxSizer(wxHORIZONTAL);
    line2->Add(label(ID_STATICTEXT2, "ポジション数", 0, "ID_STATICTEXT2"), 0, itemFlags, kMargin);
    numPosition = choice(ID_NUMPOSITION, Items({"5", "6", "7", "8", "9", "10", "11", "12"}), kInitialNumPosition,
                         "ID_NUMPOSITION");
    line2->Add(numPosition, 0, itemFlags, kMargin);
    assignText = label(ID_ASSIGNTEXT, "制御ビット", wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_ASSIGNTEXT");
    line2->Add(assignText, 0, itemFlags, kMargin);
    assignType = choice(ID_ASSIGNTYPE, Items({"手入力", "割当てる（次ページ）"}), kInitialAssignType, "ID_ASSIGNTYPE");
    line2->Add(assignType, 0, itemFlags, kMargin);
    line2->Add(new wxPanel(box, ID_PANEL5, wxDefaultPosition, wxSize(kAssignSpacerWidth, kSpacerHeight),
                           wxTAB_TRAVERSAL, "ID_PANEL5"),
               0, itemFlags, kMargin);
    vrefMod = new wxCheckBox(box, ID_VREFMOD, Text("基準電圧を変更する。(V)"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_VREFMOD");
    line2->Add(vrefMod, 0, itemFlags, kMargin);
    // The box's value reads as a bracketed note behind the entry.
    vrefEntry = new wxTextCtrl(box, ID_VREF, wxEmptyString, wxDefaultPosition, wxSize(kVrefWidth, kVrefHeight),
                               wxTE_CENTRE | wxTE_PROCESS_ENTER, wxDefaultValidator, "ID_VREF");
    line2->Add(vrefEntry, 0, wxALIGN_CENTER_VERTICAL);
    line2->Add(label(ID_STATICTEXT5, "（自動取得", 0, "ID_STATICTEXT5"), 0, wxALIGN_CENTER_VERTICAL);
    // The placeholder text stays only until the end of the constructor, which fills in the
    // device's reading.
    vrefAuto = new wxTextCtrl(box, ID_VREFAUTO, Text("未取得"), wxDefaultPosition, wxSize(kVrefWidth, kVrefHeight),
                              wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, "ID_VREFAUTO");
    line2->Add(vrefAuto, 0, wxALIGN_CENTER_VERTICAL);
    line2->Add(label(ID_STATICTEXT6, "）　", 0, "ID_STATICTEXT6"), 0, wxALIGN_CENTER_VERTICAL);

    auto* area = new wxBoxSizer(wxVERTICAL);
    area->Add(line1, 0, wxEXPAND);
    area->Add(line2, 0, wxEXPAND);
    boxColumn->Add(area, 0, wxALL | wxEXPAND, kMargin);

    auto* table = new wxPanel(box, ID_PANEL4, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL4");
    auto* tableColumn = new wxBoxSizer(wxVERTICAL);
    title = new ConfigRangeTitle(table);
    tableColumn->Add(title, 0);
    scroller = new RowScroller(table);
    // The rows are children of the scroller and stacked in its column sizer; all kRows are built,
    // and NumberRows later hides those past the position count.
    for (int p = 0; p < kRows; ++p) {
        rows[p] = new ConfigRangeElement(scroller, live);
        scroller->Column()->Add(rows[p], 0);
    }
    tableColumn->Add(scroller, 1);
    auto* tableMargin = new wxBoxSizer(wxVERTICAL);
    tableMargin->Add(tableColumn, 1, wxALL | wxEXPAND, kMargin);
    table->SetSizer(tableMargin);
    boxColumn->Add(table, 1, wxEXPAND);
    box->SetSizer(boxColumn);
    // No side margins: with GTK's control sizes the table is some 1,250
    // pixels wide, and on a 1280-pixel screen the editor has no more room.
    page->Add(box, 1, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, kMargin);
    SetSizer(page);

    // The header takes its column widths from the first row. This is enough because every row is
    // built the same way.
    title->LineUpWith(*rows[0]);
    scroller->FitAllRows();

    // Bound only after every control it names exists.
    BindControls();

    // What the box reported when the page was built; never updated.
    vrefAuto->ChangeValue(VrefText(live.GetDeviceConf().GetAref()));
}

void ConfigRangePanel::BindControls() {
    // Maps item index to count by the kMinPositions offset both ways; item 2 stores kMinPositions
    // + 2, and that count shows as item 2 again.
    bindings.Choice(numPosition, MemberOf(range, &RangeControl::NumPosition))
        .Items([](int item) { return std::optional<int>(item + RangeControl::kMinPositions); },
               [](int positions) { return positions - RangeControl::kMinPositions; })
        .Then([this] {
            // More positions may run past the table's last row, fewer may leave
            // the fixed position out: both are brought back as the loader brings them.
            range->KeepIndicesInTable();
            // The range type choice is shown again because KeepIndicesInTable may have changed the
            // record's indices. NumberRows then shows and hides rows for the new count.
            rangeTypeChoice->Show();
            NumberRows();
        });
    // The binding is kept so that other callbacks can show the record's range type again. The
    // numPosition callback above only uses it when an event fires, after this assignment.
    rangeTypeChoice = &bindings.Choice(rangeType, MemberOf(range, &RangeControl::RangeType)).Then([this] {
        range->KeepIndicesInTable();
        rangeTypeChoice->Show();
        UpdateRangeLabels();
    });
    // Its items are the labels of the positions in use (UpdateRangeLabels).
    fixedTypeChoice =
        &bindings.Choice(fixedType, MemberOf(range, &RangeControl::FixedType)).Then([this] { ShowFixedRange(); });
    // The control type decides which of the fixed-range and control-bit items are visible.
    bindings.Choice(controlType, MemberOf(range, &RangeControl::ControlType)).Then([this] { ShowByControlType(); });
    bindings.Choice(assignType, MemberOf(range, &RangeControl::AssignType)).Then([this] { ShowAssignType(); });

    // Cleared, the override gives way to the box's voltage by the one rule
    // of the range record: only a value above 0.1 V is taken, else the
    // voltage stays as it was.
    bindings.CheckBox(vrefMod, MemberOf(range, &RangeControl::VrefModified)).Then([this] {
        // Only a cleared override adopts the device reading; setting the box keeps the record's
        // voltage until the entry changes it.
        if (!range->VrefModified)
            range->AdoptDeviceVref(live.GetDeviceConf().GetAref());
        // Shows the voltage the record now holds, adopted or kept. The pointer is set by the
        // assignment below, before any event can run this.
        vref->Show();
        ShowVrefEditable();
    });
    // Every valid voltage gives every row its derived values again.
    vref = &bindings.Entry(vrefEntry, MemberOf(range, &RangeControl::Vref), RangeEntryRules::ParseVref, VrefText)
                .Colours(live.GetEntryBackColour())
                .StoresWhatItShows()
                .Named(Text("基準電圧"))
                .Then([this](double) { UpdateRangeLabels(); });
}

// The scroller sizes the table to the given height first, then the page fits around it.
void ConfigRangePanel::FitHeight(int height) {
    scroller->FitPageHeight(*this, height);
    Fit();
}

// Every row gets the same definition pointer; it may be null, as may the record.
void ConfigRangePanel::SetData(RangeControl* rangeRecord, RangeControlDefs* defsRecord) {
    range = rangeRecord;
    defs = defsRecord;
    for (ConfigRangeElement* row : rows)
        row->SetData(defs);
    if (range)
        range->AdoptDeviceVref(live.GetDeviceConf().GetAref());
}

void ConfigRangePanel::ShowValues() {
    if (!range)
        return;
    if (defs)
        shownParts.Take(*defs);
    for (int p = 0; p < kRows; ++p) {
        // Every row is filled, hidden ones too, so a later rise in the position count shows record
        // values.
        rows[p]->Element().Assign(range->Elements[p]);
        rows[p]->ShowValues();
    }
    bindings.Show();
    // Run after bindings.Show, because these read the record fields just shown. The assign mode is
    // set before the separators, whose call decodes only rows in assign mode. Right after Take
    // above, the definition matches shownParts, so that call only redraws the separators.
    ShowByControlType();
    ShowVrefEditable();
    ShowAssignType();
    ShowPartSeparators();
}

void ConfigRangePanel::CollectValues() {
    if (!range)
        return;
    // All kRows rows are copied back, hidden ones included, so their values are kept in the
    // record.
    for (int p = 0; p < kRows; ++p)
        range->Elements[p].Assign(rows[p]->Element());
}

wxString ConfigRangePanel::RefusedEntry() const {
    // The page's own entries come first. After them comes the lowest row with a refused ratio,
    // named by its position from 1.
    const wxString own = bindings.RefusedEntry();
    if (!own.empty())
        return own;
    // A hidden row counts no more than a disabled entry: the collection
    // takes what its field keeps.
    for (int p = 0; p < kRows; ++p) {
        const wxString stage = rows[p]->RefusedEntry();
        if (!stage.empty())
            return Text("位置") + wxString::Format(" %d", p + 1) + Text("：") + stage;
    }
    return wxString();
}

void ConfigRangePanel::ShowPartSeparators() {
    DecodeAgainIfPartsChanged();
    for (ConfigRangeElement* row : rows)
        row->ShowPartSeparators();
}

void ConfigRangePanel::FollowChangedBitFields() {
    // When rows were decoded, their new values go into the record at once, without waiting for a
    // collection.
    if (DecodeAgainIfPartsChanged())
        CollectValues();
}

bool ConfigRangePanel::DecodeAgainIfPartsChanged() {
    // False when no record or definition exists, or when the definition still matches the one last
    // decoded against.
    if (!range || !defs || !shownParts.DiffersFrom(*defs))
        return false;
    const int visible = VisibleRows();
    bool decoded = false;
    // Only rows within the position count decode; hidden rows keep their values.
    for (int p = 0; p < visible; ++p) {
        if (rows[p]->IsAssignMode()) {
            rows[p]->DecodeControlByte();
            decoded = true;
        }
    }
    // Rows in manual mode have nothing to follow: they decode once assign
    // mode is chosen and the page is turned to again.
    if (decoded)
        shownParts.Take(*defs);
    return decoded;
}

// Requires a record. A count above kRows gives kRows, and a negative one gives 0.
int ConfigRangePanel::VisibleRows() const { return std::clamp(range->NumPosition, 0, kRows); }

void ConfigRangePanel::ShowVrefEditable() {
    const bool modified = range->VrefModified;
    vrefEntry->SetEditable(modified);
    // A refused text keeps its red.
    if (vref->IsAccepted()) {
        // An editable override shows the info colour; otherwise the entry is white.
        vrefEntry->SetBackgroundColour(modified ? live.GetInfoBackColour() : *wxWHITE);
        vrefEntry->Refresh();
    }
}

void ConfigRangePanel::ShowByControlType() {
    // Rows are renumbered, relabelled and shown first, even when the control type is unknown.
    NumberRows();
    bool fixedShown = false;
    bool assignLabelShown = false;
    switch (range->ControlType) {
    case kControlFixed:
        fixedShown = true;
        break;
    case kControlFromDevice:
        break;
    case kControlFromPc:
        assignLabelShown = true;
        break;
    default:
        // An unknown control type leaves the box's visibility and layout as they were.
        return;
    }
    fixedText->Show(fixedShown);
    fixedType->Show(fixedShown);
    assignText->Show(assignLabelShown);
    // The assign choice and every row's bit panel are shown for each known control type.
    assignType->Show(true);
    for (ConfigRangeElement* row : rows)
        row->ShowControlBitPanel(true);
    // The box is laid out again so that shown and hidden labels take or give back their space.
    controlType->GetParent()->Layout();
}

void ConfigRangePanel::NumberRows() {
    UpdateRangeLabels();
    for (int p = 0; p < kRows; ++p) {
        rows[p]->SetPositionLabel(wxString::Format("%d", p + 1));
        // The row is hidden before the drop, so DropRefusedTextsOutOfUse treats a hidden row's
        // entries as out of use.
        rows[p]->Show(p < range->NumPosition);
        rows[p]->DropRefusedTextsOutOfUse();
    }
    // Told after all rows are shown or hidden, so the scroller works from the final set.
    scroller->RowsChanged();
}

void ConfigRangePanel::UpdateRangeLabels() {
    // The fixed range items are rebuilt with one label per position in use, so an item index is a
    // position index.
    fixedType->Clear();
    for (int p = 0; p < kRows; ++p) {
        // Clamped to the table: never a row outside it, whatever the record holds.
        const RangeTypeParam& row = range->GetRangeParam(p);
        rows[p]->SetRangeLabel(row.Label);
        rows[p]->SetVref(range->GetVref());
        rows[p]->SetMicroVoltsPerDiv(row.MicroVolts);
        rows[p]->UpdateDerived();
        // Rows past the position count still get their labels and derived values, so showing them
        // later needs no update.
        if (p < range->NumPosition)
            fixedType->Append(rows[p]->GetRangeLabel());
    }
    // After Clear the choice has no selection; ShowFixedRange selects the record's fixed type
    // again.
    ShowFixedRange();
}

void ConfigRangePanel::ShowFixedRange() {
    fixedTypeChoice->Show();
    SetAllRowColours();
}

void ConfigRangePanel::ShowAssignType() {
    // Read from the choice rather than the record; the binding keeps the two equal.
    const bool assign = !IsManualSelected();
    for (ConfigRangeElement* row : rows)
        row->SetAssignMode(assign);
    SetAllRowColours();
}

void ConfigRangePanel::SetAllRowColours() {
    const bool manual = IsManualSelected();
    for (int p = 0; p < kRows; ++p)
        rows[p]->SetRowColours(manual, range->ControlType == kControlFixed && p == range->FixedType);
}

bool ConfigRangePanel::IsManualSelected() const { return assignType->GetSelection() == RangeControl::kManualAssign; }
