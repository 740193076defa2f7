/*
 * Builds one row of the range table as a single horizontal line of columns: a position label, a
 * read-only range label, a panel of control-bit check boxes with separators, an entry panel
 * (polarity, sign, one ratio entry per stage) and a back panel of read-only derived texts. Each
 * column's sizer item is kept in columnItems so GetColumnWidths can report it to the header. The
 * bindings tie the controls to the row's own element copy. A bit change decodes the control byte
 * only in assign mode, and a sign or accepted ratio change recomputes the derived texts through
 * UpdateDerived. Part separators and decoding use the definition given by SetData; without one,
 * only the outer separators show and nothing decodes.
 */
#include "config/ConfigRangeElement.h"

#include "config/BitColumns.h"
#include "config/BoundBits.h"
#include "config/ConfigChoice.h"
#include "config/ControlIds.h"
#include "config/EditorLook.h"
#include "config/PartLayout.h"
#include "config/RangeDerivedValues.h"
#include "config/RatioEntry.h"
#include "settings/CommonVariables.h"
#include "settings/RangeControlDefs.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kLabelMargin = 5;
constexpr int kChoiceMargin = 5;
constexpr int kRatioMargin = 6;
constexpr int kDerivedMargin = 5;
constexpr int kPositionWidth = 30;
constexpr int kPositionHeight = 14;
constexpr int kRangeWidth = 60;
constexpr int kFullScaleWidth = 80;
constexpr int kResolutionWidth = 60;
constexpr int kDynamicRangeWidth = 70;
constexpr int kEntryHeight = 22;

// Kept local to this file, unlike the other IDs, which are members of the class.
const wxWindowID ID_DISPRANGE = wxWindow::NewControlId();

}  // namespace

const wxWindowID ConfigRangeElement::ID_RANGEPOSITION = wxWindow::NewControlId();

const wxWindowID ConfigRangeElement::ID_PANEL1 = wxWindow::NewControlId();
const ConfigRangeElement::SeparatorIds ConfigRangeElement::ID_BASEP = NewControlIds<kSeparators>();
const ConfigRangeElement::BitIds ConfigRangeElement::ID_BITASSIGN = NewControlIds<kBits>();
const wxWindowID ConfigRangeElement::ID_ENTRYPANEL = wxWindow::NewControlId();
const wxWindowID ConfigRangeElement::ID_POLARITY = wxWindow::NewControlId();
const wxWindowID ConfigRangeElement::ID_SIGNEDDATA = wxWindow::NewControlId();
const ConfigRangeElement::RatioIds ConfigRangeElement::ID_RATIO = NewControlIds<RangeControlElement::kStages>();
const wxWindowID ConfigRangeElement::ID_BACKPANEL = wxWindow::NewControlId();
const wxWindowID ConfigRangeElement::ID_FULLSCALE = wxWindow::NewControlId();
const wxWindowID ConfigRangeElement::ID_RESOLUTION = wxWindow::NewControlId();
const wxWindowID ConfigRangeElement::ID_DYNAMICRANGE = wxWindow::NewControlId();

ConfigRangeElement::ConfigRangeElement(wxWindow* parent, CommonVariables& liveSettings, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL),
      live(liveSettings) {
    // Read once here. SetRowColours later repaints the row and its panels with the colours current
    // at that call.
    const wxColour info = live.GetInfoBackColour();
    SetBackgroundColour(info);
    auto* line = new wxBoxSizer(wxHORIZONTAL);

    // The "n" is a placeholder until the page calls SetPositionLabel. wxST_NO_AUTORESIZE keeps the
    // designed width, so a one-digit and a two-digit position leave the columns to its right in
    // the same place.
    positionLabel = new wxStaticText(this, ID_RANGEPOSITION, "n", wxDefaultPosition,
                                     wxSize(kPositionWidth, kPositionHeight),
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_RANGEPOSITION");
    // The sizer item, not the control, is stored: its CalcMin includes the margins, which
    // GetColumnWidths must report.
    columnItems[kPositionColumn] =
        line->Add(positionLabel, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);
    rangeLabel = new wxTextCtrl(this, ID_DISPRANGE, "DispRange", wxDefaultPosition,
                                wxSize(kRangeWidth, kEntryHeight), wxTE_READONLY | wxTE_CENTRE,
                                wxDefaultValidator, "ID_DISPRANGE");
    EditorLook::KeepDesignedWidth(rangeLabel, kRangeWidth, "0.5mV");
    columnItems[kRangeColumn] = line->Add(rangeLabel, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);

    bitPanel = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL1");
    bitPanel->SetBackgroundColour(info);
    auto* bits = new wxBoxSizer(wxHORIZONTAL);
    // BitColumns::Add creates the separators it returns and calls back once per bit, so each check
    // box goes into the same sizer as the separators.
    separators = BitColumns::Add(bitPanel, bits, ID_BASEP, "ID_BASEP", [&](int bit) {
        bitBoxes[bit] = new wxCheckBox(bitPanel, ID_BITASSIGN[bit], wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, wxString::Format("ID_BITASSIGN%d", bit));
        bits->Add(bitBoxes[bit], 0, wxALIGN_CENTER_VERTICAL);
    });
    bitPanel->SetSizer(bits);
    // Reserving the space means a row whose bit panel ShowControlBitPanel hides keeps its width,
    // so the later columns stay lined up with the header and the other rows.
    columnItems[kBitsColumn] = line->Add(bitPanel, 0, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);

    entryPanel = new wxPanel(this, ID_ENTRYPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             "ID_ENTRYPANEL");
    entryPanel->SetBackgroundColour(info);
    auto* entries = new wxBoxSizer(wxHORIZONTAL);
    polarity = ConfigChoice::Create(entryPanel, ID_POLARITY, ConfigChoice::PolarityItems(), 0, info, "ID_POLARITY");
    columnItems[kPolarityColumn] = entries->Add(polarity, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kChoiceMargin);
    signedData =
        ConfigChoice::Create(entryPanel, ID_SIGNEDDATA, ConfigChoice::SignedDataItems(), 0, info, "ID_SIGNEDDATA");
    columnItems[kSignColumn] = entries->Add(signedData, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kChoiceMargin);
    // The column index kAttn1Column + stage relies on the enum listing the ratio columns in stage
    // order straight after kAttn1Column.
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage) {
        wxTextCtrl* entry = RatioEntry::Create(entryPanel, ID_RATIO[stage], stage, info);
        ratioEntries[stage] = entry;
        columnItems[kAttn1Column + stage] =
            entries->Add(entry, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kRatioMargin);
    }
    entryPanel->SetSizer(entries);
    // The entry panel itself has no column item; its children's items stand for the polarity, sign
    // and ratio columns.
    line->Add(entryPanel, 0, wxEXPAND);

    backPanel = new wxPanel(this, ID_BACKPANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_BACKPANEL");
    // Starts in the button-face colour; the first SetRowColours call replaces it with the live
    // panel colour or the highlight.
    backPanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* derived = new wxBoxSizer(wxHORIZONTAL);
    fullScale = new wxTextCtrl(backPanel, ID_FULLSCALE, wxEmptyString, wxDefaultPosition,
                               wxSize(kFullScaleWidth, kEntryHeight), wxTE_READONLY | wxTE_RIGHT,
                               wxDefaultValidator, "ID_FULLSCALE");
    EditorLook::KeepDesignedWidth(fullScale, kFullScaleWidth, wxString::FromUTF8("±999.99 V  "));
    columnItems[kFullScaleColumn] =
        derived->Add(fullScale, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kDerivedMargin);
    resolution = new wxTextCtrl(backPanel, ID_RESOLUTION, wxEmptyString, wxDefaultPosition,
                                wxSize(kResolutionWidth, kEntryHeight), wxTE_READONLY | wxTE_RIGHT,
                                wxDefaultValidator, "ID_RESOLUTION");
    EditorLook::KeepDesignedWidth(resolution, kResolutionWidth, "99.999 mV ");
    columnItems[kResolutionColumn] = derived->Add(resolution, 0, wxALIGN_CENTER_VERTICAL);
    dynamicRange = new wxTextCtrl(backPanel, ID_DYNAMICRANGE, "10 DIV", wxDefaultPosition,
                                  wxSize(kDynamicRangeWidth, kEntryHeight), wxTE_READONLY | wxTE_RIGHT,
                                  wxDefaultValidator, "ID_DYNAMICRANGE");
    EditorLook::KeepDesignedWidth(dynamicRange, kDynamicRangeWidth, wxString::FromUTF8("±9999.9 DIV "));
    columnItems[kDynamicRangeColumn] =
        derived->Add(dynamicRange, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kDerivedMargin);
    backPanel->SetSizer(derived);
    line->Add(backPanel, 0, wxEXPAND);

    // Fits the row to its minimum size, which is the width the header later reads column by
    // column.
    SetSizerAndFit(line);

    // In assign mode the bits decide the rest of the row.
    bindings.Add(std::make_unique<BoundBits<int, kBits>>(bitBoxes, [this] { return &element.ControlByte; }))
        .Then([this] {
            // In manual mode the byte is only stored. In assign mode decoding rewrites polarity,
            // sign and ratios from it.
            if (assignMode)
                DecodeControlByte();
        });
    // Polarity has no follow-up here: it does not enter the derived values.
    bindings.Choice(polarity, [this] { return &element.Polarity; });
    // The sign and every valid ratio change the derived texts: shown at once.
    bindings.Choice(signedData, [this] { return &element.SignedData; }).Then([this] { UpdateDerived(); });
    // The accepted value passed to the callback is ignored: UpdateDerived reads everything again
    // from the element, which already holds it.
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        RatioEntry::Bind(bindings, ratioEntries[stage], [this] { return &element; }, stage, live.GetEntryBackColour())
            .Then([this](double) { UpdateDerived(); });
}

// The definition is not owned and may be null. DecodeControlByte and ShowPartSeparators both check
// for that.
void ConfigRangeElement::SetData(const RangeControlDefs* bitFields) { defs = bitFields; }

void ConfigRangeElement::ShowValues() {
    // The controls are shown first; the separators then follow the definition, which no binding
    // covers.
    bindings.Show();
    ShowPartSeparators();
}

void ConfigRangeElement::ShowPartSeparators() {
    // Without a definition, only boundary 0 and the byte's last boundary are shown.
    PartLayout::Boundaries shown{};
    shown[0] = shown[PartLayout::kByteBits] = true;
    if (defs)
        shown = PartLayout::VisibleBoundaries(*defs);
    for (int boundary = 0; boundary < kSeparators; ++boundary)
        separators[boundary]->Show(shown[boundary]);
}

void ConfigRangeElement::SetRowColours(bool manual, bool fixedPosition) {
    // Entries are disabled before the drop, because DropRefusedTextsOutOfUse acts on entries
    // already out of use; in the other order, a refused text in a newly disabled entry would stay.
    entryPanel->Enable(manual);
    DropRefusedTextsOutOfUse();
    const wxColour info = live.GetInfoBackColour();
    const wxColour highlight = live.GetHighlightColour();
    const wxColour panelBack = live.GetPanelBackColour();
    // The row's own background shows around its panels, so the fixed position gets a blue frame.
    SetBackgroundColour(fixedPosition ? *wxBLUE : info);
    bitPanel->SetBackgroundColour(fixedPosition ? highlight : info);
    // A fixed row is highlighted whatever the mode. Otherwise the entries show the info colour
    // when editable and the panel colour when disabled.
    entryPanel->SetBackgroundColour(fixedPosition ? highlight : manual ? info : panelBack);
    backPanel->SetBackgroundColour(fixedPosition ? highlight : panelBack);
    // Refresh with erase, so each window repaints its new background at once.
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(bitPanel),
                             static_cast<wxWindow*>(entryPanel), static_cast<wxWindow*>(backPanel)})
        window->Refresh(true);
}

void ConfigRangeElement::UpdateDerived() {
    // Worked from the row's Vref, micro-volts per division and the element as it now stands.
    // ChangeValue sets the texts without raising text events.
    const RangeDerivedValues values = RangeDerivedValues::Compute(vref, microVoltsPerDiv, element);
    fullScale->ChangeValue(values.fullScaleText);
    resolution->ChangeValue(values.resolutionText);
    dynamicRange->ChangeValue(values.dynamicRangeText);
}

void ConfigRangeElement::DecodeControlByte() {
    // With no definition the control byte cannot be decoded; the row keeps its current values.
    if (!defs)
        return;
    // The definition writes polarity, sign and ratios into the element. ShowValues then puts them
    // into the controls and shows the separators.
    defs->DecodeControlByte(element.ControlByte, element);
    ShowValues();
}

wxString ConfigRangeElement::RefusedEntry() const {
    return bindings.RefusedEntry();
}

void ConfigRangeElement::DropRefusedTextsOutOfUse() { bindings.DropRefusedTextsOutOfUse(); }

void ConfigRangeElement::SetPositionLabel(const wxString& text) { positionLabel->SetLabel(text); }

void ConfigRangeElement::SetRangeLabel(const wxString& text) { rangeLabel->ChangeValue(text); }

wxString ConfigRangeElement::GetRangeLabel() const { return rangeLabel->GetValue(); }

void ConfigRangeElement::ShowControlBitPanel(bool shown) { bitPanel->Show(shown); }

ConfigRangeElement::ColumnWidths ConfigRangeElement::GetColumnWidths() const {
    ColumnWidths widths{};
    for (int column = 0; column < kColumnCount; ++column)
        widths[column] = columnItems[column]->CalcMin().x;
    return widths;
}

// The border size counts both sides, so half of it is the left border before the first column.
int ConfigRangeElement::GetLeadingWidth() const { return GetWindowBorderSize().x / 2; }
