/*
 * Builds one row of the bit assignment page: a state number, a panel of eight read-only
 * three-state bit cells between separators, the polarity and sign choices, two bordered panels of
 * three ratio entries each, and a memo. The ratio entries ask for element through a callback, so
 * SetElement points the editor at another record without new bindings. The sizer items kept while
 * building let GetLineup report column widths. ShowControlBits and ShowSeparator change only what
 * is displayed, never the record.
 */
#include "config/ConfigControlBitAssign.h"

#include "config/BitColumns.h"
#include "config/ConfigChoice.h"
#include "config/EditorLook.h"
#include "config/ControlIds.h"
#include "config/PartLayout.h"
#include "config/RatioEntry.h"
#include "settings/CommonVariables.h"
#include "settings/RangeControlElement.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kLabelMargin = 5;
constexpr int kEntryMargin = 5;
constexpr int kPositionWidth = 30;
constexpr int kPositionHeight = 14;
constexpr int kBitPanelWidth = 236;
constexpr int kBitPanelHeight = 27;
constexpr int kEntryHeight = 22;
constexpr int kSpacerWidth = 16;
constexpr int kSpacerHeight = 20;
constexpr int kMemoWidth = 224;

// These IDs stay within this file; the IDs other code uses are the class statics below.
const wxWindowID ID_RANGEPOSITION = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_ATTNPANEL = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_MEMO = wxWindow::NewControlId();

}  // namespace

// NewControlIds<N> draws N IDs at static initialisation, one per separator, bit or stage, shared
// by every editor in the run.
const ConfigControlBitAssign::SeparatorIds ConfigControlBitAssign::ID_DIGITSEP = NewControlIds<kSeparators>();
const ConfigControlBitAssign::BitIds ConfigControlBitAssign::ID_HEXDIGIT = NewControlIds<kBits>();
const wxWindowID ConfigControlBitAssign::ID_POLARITY = wxWindow::NewControlId();
const wxWindowID ConfigControlBitAssign::ID_SIGNEDDATA = wxWindow::NewControlId();
const ConfigControlBitAssign::RatioIds ConfigControlBitAssign::ID_RATIO = NewControlIds<RangeControlElement::kStages>();

ConfigControlBitAssign::ConfigControlBitAssign(wxWindow* parent, CommonVariables& live, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL) {
    const wxColour info = live.GetInfoBackColour();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);

    positionLabel = new wxStaticText(this, ID_RANGEPOSITION, "n", wxDefaultPosition,
                                     wxSize(kPositionWidth, kPositionHeight),
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_RANGEPOSITION");
    // The sizer item is kept as well as the label, because GetLineup measures items including
    // their margins.
    positionItem = inner->Add(positionLabel, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);

    auto* bitPanel = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxSize(kBitPanelWidth, kBitPanelHeight),
                                 wxTAB_TRAVERSAL, "ID_PANEL2");
    auto* bits = new wxBoxSizer(wxHORIZONTAL);
    // The callback runs once per bit and creates that bit's cell. BitColumns::Add places the
    // separators around the cells and returns them for ShowSeparator.
    separators = BitColumns::Add(bitPanel, bits, ID_DIGITSEP, "ID_DIGITSEP", [&](int bit) {
        bitCells[bit] = new wxCheckBox(bitPanel, ID_HEXDIGIT[bit], wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxCHK_3STATE, wxDefaultValidator, wxString::Format("ID_HEXDIGIT%d", bit));
        bitCells[bit]->Disable();  // display only
        // Hidden cells keep their space, so hiding bits outside a part's mask leaves the columns
        // aligned.
        bits->Add(bitCells[bit], 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    });
    // Records every child of bits in order, separators and cells alike; this relies on bits
    // holding exactly kBitItems children after BitColumns::Add.
    int item = 0;
    for (wxSizerItem* added : bits->GetChildren())
        bitItems[item++] = added;
    bitPanel->SetSizer(bits);
    // The panel's minimum follows its content rather than the fixed size it was created with.
    bitPanel->SetMinSize(bits->CalcMin());
    inner->Add(bitPanel, 0, wxALL | wxEXPAND, kBitPanelMargin);

    polarity = ConfigChoice::Create(this, ID_POLARITY, ConfigChoice::PolarityItems(), 0, info, "ID_POLARITY");
    polarityItem = inner->Add(polarity, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);
    signedData = ConfigChoice::Create(this, ID_SIGNEDDATA, ConfigChoice::SignedDataItems(), 0, info, "ID_SIGNEDDATA");
    signItem = inner->Add(signedData, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);

    wxPanel* stagePanels[2];
    // Group 0 (attnPanel) holds stages 0..2 and group 1 holds stages 3..5, since stage = group * 3
    // + k; for example, group 1 with k 2 is stage 5.
    for (int group = 0; group < 2; ++group) {
        const wxWindowID panelId = group == 0 ? ID_ATTNPANEL : ID_PANEL4;
        auto* panel = new wxPanel(this, panelId, wxDefaultPosition, wxDefaultSize, wxBORDER_STATIC | wxTAB_TRAVERSAL,
                                  group == 0 ? "ID_ATTNPANEL" : "ID_PANEL4");
        auto* entries = new wxBoxSizer(wxHORIZONTAL);
        for (int k = 0; k < 3; ++k) {
            const int stage = group * 3 + k;
            wxTextCtrl* entry = RatioEntry::Create(panel, ID_RATIO[stage], stage, info);
            ratioEntries[stage] = entry;
            ratioItems[stage] = entries->Add(entry, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kEntryMargin);
        }
        panel->SetSizer(entries);
        inner->Add(panel, 0, wxEXPAND);
        stagePanels[group] = panel;
    }
    // Only the first panel is kept, because GetLineup takes the stage-panel border from it for
    // both.
    attnPanel = stagePanels[0];
    line->Add(inner, 0, wxEXPAND);

    // A spacer with proportion 1 pushes the memo label and the memo to the right end of the line.
    line->Add(new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxSize(kSpacerWidth, kSpacerHeight), wxTAB_TRAVERSAL,
                          "ID_PANEL1"),
              1, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);
    line->Add(new wxStaticText(this, ID_STATICTEXT1, EditorLook::Text("メモ"), wxDefaultPosition,
                               wxDefaultSize, 0, "ID_STATICTEXT1"),
              0, wxALL | wxALIGN_CENTER_VERTICAL, kLabelMargin);
    memo = new wxTextCtrl(this, ID_MEMO, "Text", wxDefaultPosition, wxSize(kMemoWidth, kEntryHeight), 0,
                          wxDefaultValidator, "ID_MEMO");
    // The memo keeps its designed width; its height is left to the platform.
    memo->SetMinSize(wxSize(kMemoWidth, -1));
    line->Add(memo, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kLabelMargin);
    SetSizerAndFit(line);

    // Each ratio entry gets a callback that returns element, so each check reads the record
    // current at that moment. The ratios use the entry colour; the choices were built with the
    // input-field colour.
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        RatioEntry::Bind(bindings, ratioEntries[stage], [this] { return element; }, stage, live.GetEntryBackColour());
    bindings.Choice(signedData, MemberOf(element, &RangeControlElement::SignedData));
    bindings.Choice(polarity, MemberOf(element, &RangeControlElement::Polarity));
    bindings.FreeText(memo, MemberOf(element, &RangeControlElement::memo));
}

void ConfigControlBitAssign::SetPositionLabel(const wxString& text) { positionLabel->SetLabel(text); }

void ConfigControlBitAssign::ShowValues() {
    // With no element, the bindings would have no record to read.
    if (element)
        bindings.Show();
}

void ConfigControlBitAssign::ShowControlBits(int firstBit, int state, int mask) {
    // A cell is checked where that bit of pattern is set, and shown only where the same bit of
    // mask is set; with mask 0x30, only cells 4 and 5 are visible.
    const int pattern = PartLayout::StatePattern(firstBit, state);
    for (int bit = 0; bit < kBits; ++bit) {
        bitCells[bit]->Set3StateValue((pattern >> bit) & 1 ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        bitCells[bit]->Show(((mask >> bit) & 1) != 0);
    }
}

void ConfigControlBitAssign::EnableRatio(int stage, bool enabled) {
    // A stage outside 0..5 is ignored.
    if (stage < 0 || stage >= RangeControlElement::kStages)
        return;
    ratioEntries[stage]->Enable(enabled);
    // Runs after every enable change, so a refused text left in an entry that is no longer in use
    // gives way.
    bindings.DropRefusedTextsOutOfUse();
}

void ConfigControlBitAssign::ShowSeparator(int boundary, bool shown) {
    // A boundary outside 0..8 is ignored.
    if (boundary >= 0 && boundary < kSeparators)
        separators[boundary]->Show(shown);
}

wxString ConfigControlBitAssign::RefusedEntry() const {
    return bindings.RefusedEntry();
}

ConfigControlBitAssign::Lineup ConfigControlBitAssign::GetLineup() const {
    Lineup lineup;
    // Half the window border is one side of it. For a border size of 4, the lead starts 2 pixels
    // in, plus the state number's item and its margins.
    lineup.lead = GetWindowBorderSize().x / 2 + positionItem->CalcMin().x;
    for (int item = 0; item < kBitItems; ++item)
        lineup.bitItems[item] = bitItems[item]->CalcMin().x;
    lineup.polarity = polarityItem->CalcMin().x;
    lineup.sign = signItem->CalcMin().x;
    // attn takes ratio items 0..2 and gain takes items 3..5, matching the two stage panels.
    for (int k = 0; k < 3; ++k) {
        lineup.attn[k] = ratioItems[k]->CalcMin().x;
        lineup.gain[k] = ratioItems[3 + k]->CalcMin().x;
    }
    lineup.stagePanelBorder = attnPanel->GetWindowBorderSize().x / 2;
    return lineup;
}
