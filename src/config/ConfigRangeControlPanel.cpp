/*
 * Assigns the range control bits of up to kParts parts within one control byte, and edits each
 * part's states. The top rows show the part count, and for each part its bit count, an edit
 * button, a row of coloured bit indicators and a memo; rows beyond the part count are hidden.
 * Clicking a part's button opens the edit area: a title plate in the part's colour, a heading line
 * lined up with the state editors, six stage flags, and a scrolled column of kStateEditors
 * editors, each bound to one element of the open part. Controls store their values through the
 * bindings as they change. A new part count or bit count closes the open part and shows the page
 * again, and openPart is -1 whenever no part is open.
 */
#include "config/ConfigRangeControlPanel.h"

#include "config/BitColumns.h"
#include "config/ConfigChoice.h"
#include "config/ConfigControlBitAssign.h"
#include "config/EditorLook.h"
#include "config/ControlIds.h"
#include "config/PartLayout.h"
#include "config/RowScroller.h"
#include "settings/CommonVariables.h"
#include "settings/RangeControlDefs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kMargin = 5;
constexpr int kChoiceMargin = 2;
constexpr int kIndicatorMargin = 2;
constexpr int kHeadingPoints = 16;
constexpr int kTitlePoints = 12;
constexpr int kBitSpacerWidth = 32;
constexpr int kButtonSpacerWidth = 16;
constexpr int kSpacerHeight = 20;
constexpr int kPartIndicatorSize = 16;
constexpr int kEditIndicatorSize = 14;
constexpr int kMemoWidth = 240;
constexpr int kMemoHeight = 22;
constexpr int kEditLeadWidth = 27;
constexpr int kStageNumberWidth = 40;
constexpr int kStageNumberHeight = 14;

// Each of these arrays holds one entry per part and is indexed like the part rows.
const char* const kPartNames[] = {"ID_PART1", "ID_PART2", "ID_PART3", "ID_PART4"};
const char* const kPartLabelNames[] = {"ID_STATICTEXT3", "ID_STATICTEXT4", "ID_STATICTEXT5", "ID_STATICTEXT6"};
const char* const kPartLabels[] = {"　パート１　ビット数", "　パート２　ビット数", "　パート３　ビット数",
                                   "　パート４　ビット数"};
const char* const kNumBitNames[] = {"ID_NUMBIT1", "ID_NUMBIT2", "ID_NUMBIT3", "ID_NUMBIT4"};
const char* const kBitSpacerNames[] = {"ID_PANEL11", "ID_PANEL8", "ID_PANEL9", "ID_PANEL10"};
const char* const kAssignPartNames[] = {"ID_ASSIGNPART1", "ID_ASSIGNPART2", "ID_ASSIGNPART3", "ID_ASSIGNPART4"};
const char* const kButtonSpacerNames[] = {"ID_PANEL12", "ID_PANEL13", "ID_PANEL14", "ID_PANEL15"};
const char* const kIndicatorPanelNames[] = {"ID_PANEL5", "ID_PANEL16", "ID_PANEL25", "ID_PANEL34"};
const char* const kMemoLabelNames[] = {"ID_STATICTEXT18", "ID_STATICTEXT16", "ID_STATICTEXT17", "ID_STATICTEXT8"};
const char* const kMemoNames[] = {"ID_MEMO1", "ID_MEMO2", "ID_MEMO3", "ID_MEMO4L1"};
const char* const kPartNumbers[] = {"パート１", "パート２", "パート３", "パート４"};
const char* const kPartTitles[] = {"パート１　制御ビット割当", "パート２　制御ビット割当", "パート３　制御ビット割当",
                                   "パート４　制御ビット割当"};
const char* const kAttnNumberNames[] = {"ID_STATICTEXT7", "ID_STATICTEXT10", "ID_STATICTEXT9"};
const char* const kAmpNumberNames[] = {"ID_STATICTEXT11", "ID_STATICTEXT12", "ID_STATICTEXT13"};
// The stage order is the three attenuator stages, then the three amplifier stages, matching stage
// = group * 3 + k in BuildEditArea.
const char* const kStageEnableNames[] = {"ID_ATTN1ENABLE", "ID_ATTN2ENABLE", "ID_ATTN3ENABLE",
                                         "ID_AMP1ENABLE",  "ID_AMP2ENABLE",  "ID_AMP3ENABLE"};

using EditorLook::Text;

// Gives the texts "0" to count - 1; for example, Numbers(kParts + 1) lists 0 to kParts, so a
// count's text sits at its own index.
wxArrayString Numbers(int count) {
    wxArrayString items;
    for (int n = 0; n < count; ++n)
        items.Add(wxString::Format("%d", n));
    return items;
}

// Each part gets its own set of kBits fresh identifiers, indexed by bit number.
std::array<std::array<wxWindowID, ConfigRangeControlPanel::kBits>, ConfigRangeControlPanel::kParts> NewBitIds() {
    std::array<std::array<wxWindowID, ConfigRangeControlPanel::kBits>, ConfigRangeControlPanel::kParts> ids{};
    for (auto& part : ids)
        part = NewControlIds<ConfigRangeControlPanel::kBits>();
    return ids;
}

}  // namespace

const wxColour ConfigRangeControlPanel::kNoPartColour(192, 192, 192);

namespace {

const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const ConfigRangeControlPanel::PartIds ID_PARTLABEL = NewControlIds<ConfigRangeControlPanel::kParts>();
const ConfigRangeControlPanel::PartIds ID_BITSPACER = NewControlIds<ConfigRangeControlPanel::kParts>();
const ConfigRangeControlPanel::PartIds ID_BUTTONSPACER = NewControlIds<ConfigRangeControlPanel::kParts>();
const ConfigRangeControlPanel::PartIds ID_INDICATORPANEL = NewControlIds<ConfigRangeControlPanel::kParts>();
const ConfigRangeControlPanel::PartIds ID_MEMOLABEL = NewControlIds<ConfigRangeControlPanel::kParts>();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT20 = wxWindow::NewControlId();
const wxWindowID ID_ATTNPANEL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT14 = wxWindow::NewControlId();
const std::array<wxWindowID, 3> ID_ATTNNUMBER = NewControlIds<3>();
const wxWindowID ID_AMPPANEL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT15 = wxWindow::NewControlId();
const std::array<wxWindowID, 3> ID_AMPNUMBER = NewControlIds<3>();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const std::array<wxWindowID, ConfigRangeControlPanel::kStateEditors> ID_STATEEDITOR =
    NewControlIds<ConfigRangeControlPanel::kStateEditors>();

}  // namespace

const wxWindowID ConfigRangeControlPanel::ID_NUMDIVIDE = wxWindow::NewControlId();
const ConfigRangeControlPanel::PartIds ConfigRangeControlPanel::ID_PART = NewControlIds<kParts>();
const ConfigRangeControlPanel::PartIds ConfigRangeControlPanel::ID_NUMBIT = NewControlIds<kParts>();
const ConfigRangeControlPanel::PartIds ConfigRangeControlPanel::ID_ASSIGNPART = NewControlIds<kParts>();
const std::array<std::array<wxWindowID, ConfigRangeControlPanel::kBits>, ConfigRangeControlPanel::kParts>
    ConfigRangeControlPanel::ID_BIT = NewBitIds();
const ConfigRangeControlPanel::PartIds ConfigRangeControlPanel::ID_MEMO = NewControlIds<kParts>();
const wxWindowID ConfigRangeControlPanel::ID_PARTASSIGNPANEL = wxWindow::NewControlId();
const wxWindowID ConfigRangeControlPanel::ID_PARTTITLEPLATE = wxWindow::NewControlId();
const wxWindowID ConfigRangeControlPanel::ID_PARTTITLE = wxWindow::NewControlId();
const std::array<wxWindowID, ConfigRangeControlPanel::kSeparators> ConfigRangeControlPanel::ID_BASEP =
    NewControlIds<kSeparators>();
const std::array<wxWindowID, ConfigRangeControlPanel::kBits> ConfigRangeControlPanel::ID_BITASSIGN =
    NewControlIds<kBits>();
const wxWindowID ConfigRangeControlPanel::ID_STATICTEXT19 = wxWindow::NewControlId();
const std::array<wxWindowID, RangeControlElement::kStages> ConfigRangeControlPanel::ID_STAGEENABLE =
    NewControlIds<RangeControlElement::kStages>();

// partColours keeps pointers into the live settings, so each paint of an indicator reads the
// colour as it stands at that moment.
ConfigRangeControlPanel::ConfigRangeControlPanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY"),
      live(liveSettings),
      partColours{&live.GetTraceColour1(), &live.GetTraceColour2(), &live.GetPartColour3(), &live.GetPartColour4()} {
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, ID_STATICTEXT1, Text("レンジ制御ビットの割当"), wxDefaultPosition,
                                     wxDefaultSize, 0, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::SwissFont(kHeadingPoints));
    page->Add(heading, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);

    box = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                      "ID_PANEL1");
    auto* boxColumn = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(box, ID_STATICTEXT2, Text("分割数"), wxDefaultPosition, wxDefaultSize, 0,
                              "ID_STATICTEXT2"),
             0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    numDivide = new wxChoice(box, ID_NUMDIVIDE, wxDefaultPosition, wxDefaultSize, Numbers(kParts + 1), 0,
                             wxDefaultValidator, "ID_NUMDIVIDE");
    top->Add(numDivide, 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    auto* partsColumn = new wxBoxSizer(wxVERTICAL);
    // The part rows come before the edit area, so the rows stay at the top while the area below
    // opens and closes.
    BuildPartRows(box, partsColumn);
    top->Add(partsColumn, 1, wxALL, kMargin);
    boxColumn->Add(top, 0, wxEXPAND);
    // The closed edit area keeps its room: opening a part never needs a wider page.
    boxColumn->Add(BuildEditArea(box), 1, wxALL | wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN, kMargin);
    box->SetSizer(boxColumn);
    page->Add(box, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kMargin);
    SetSizer(page);

    // This needs the editors that BuildEditArea created, because it sizes the heading line from
    // the first editor's lineup; FitAllRows then measures the scroller with the header already
    // sized.
    LineUpEditHeader();
    scroller->FitAllRows();

    // Each button's lambda captures its own part index, so one handler serves every part.
    for (int part = 0; part < kParts; ++part)
        Bind(wxEVT_BUTTON, [this, part](wxCommandEvent&) { OnAssignPartClick(part); }, ID_ASSIGNPART[part]);
    // Bound last, because the bindings refer to controls that the build steps above created.
    BindControls();
}

void ConfigRangeControlPanel::BindControls() {
    // A new part count or bit count shows the page again (closing the open part).
    bindings.Choice(numDivide, MemberOf(defs, &RangeControlDefs::NumControlDevide)).Then([this] {
        // The editors' refused texts are dropped first, so that a red entry from the open part
        // does not outlive it; ShowValues then closes that part.
        LeaveOpenPart();
        ShowValues();
    });
    for (int part = 0; part < kParts; ++part) {
        // The getter returns null while there is no record, so the binding has nothing to store
        // into or show before SetData.
        bindings.Choice(numBits[part], [this, part] { return defs ? &defs->Segments[part].numControlBits : nullptr; })
            .Then([this] {
                LeaveOpenPart();
                // This runs on the whole record after the new count is stored and before
                // ShowValues repaints each row from its part's controlBitMask.
                PartLayout::AssignPartBits(*defs);
                ShowValues();
            });
        bindings.FreeText(memos[part], [this, part] { return defs ? &defs->Segments[part].memo : nullptr; });
    }
    // A stage flag of the open part enables or disables its ratio in every editor.
    for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
        stageFlags[stage] =
            &bindings
                 .CheckBox(stageEnables[stage],
                           [this, stage] { return defs && openPart >= 0 ? &defs->Segments[openPart].StageFlag(stage) : nullptr; })
                 .Then([this, stage] {
                     // All editors follow the flag, including the ones hidden beyond the part's
                     // state count.
                     for (ConfigControlBitAssign* editor : editors)
                         editor->EnableRatio(stage, stageEnables[stage]->GetValue());
                 });
}

void ConfigRangeControlPanel::BuildPartRows(wxWindow* parent, wxSizer* column) {
    const int itemFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    for (int part = 0; part < kParts; ++part) {
        auto* row = new wxPanel(parent, ID_PART[part], wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                kPartNames[part]);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(row, ID_PARTLABEL[part], Text(kPartLabels[part]), wxDefaultPosition,
                                   wxDefaultSize, 0, kPartLabelNames[part]),
                  0, itemFlags, kMargin);
        numBits[part] = new wxChoice(row, ID_NUMBIT[part], wxDefaultPosition, wxDefaultSize,
                                     Numbers(PartLayout::kMaxBitsPerPart + 1), 0, wxDefaultValidator,
                                     kNumBitNames[part]);
        line->Add(numBits[part], 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kChoiceMargin);
        line->Add(new wxPanel(row, ID_BITSPACER[part], wxDefaultPosition, wxSize(kBitSpacerWidth, kSpacerHeight),
                              wxTAB_TRAVERSAL, kBitSpacerNames[part]),
                  0, itemFlags, kMargin);
        assignButtons[part] = new wxButton(row, ID_ASSIGNPART[part], Text("ビット割当編集"), wxDefaultPosition,
                                           wxDefaultSize, 0, wxDefaultValidator, kAssignPartNames[part]);
        line->Add(assignButtons[part], 0, itemFlags, kMargin);
        line->Add(new wxPanel(row, ID_BUTTONSPACER[part], wxDefaultPosition,
                              wxSize(kButtonSpacerWidth, kSpacerHeight), wxTAB_TRAVERSAL, kButtonSpacerNames[part]),
                  0, itemFlags, kMargin);

        auto* indicatorPanel = new wxPanel(row, ID_INDICATORPANEL[part], wxDefaultPosition, wxDefaultSize,
                                           wxTAB_TRAVERSAL, kIndicatorPanelNames[part]);
        auto* indicatorLine = new wxBoxSizer(wxHORIZONTAL);
        // The loop runs from the top bit down, so the indicators read left to right from bit 7,
        // while indicators[part][bit] stays indexed by bit number.
        for (int bit = kBits - 1; bit >= 0; --bit) {
            auto* indicator = new wxPanel(indicatorPanel, ID_BIT[part][bit], wxDefaultPosition,
                                          wxSize(kPartIndicatorSize, kPartIndicatorSize), wxBORDER_SUNKEN,
                                          wxString::Format("ID_BIT%d%d", part + 1, bit));
            // The minimum size keeps the designed square in the sizer, which lays out by minimum
            // size.
            indicator->SetMinSize(wxSize(kPartIndicatorSize, kPartIndicatorSize));
            indicators[part][bit] = indicator;
            indicatorLine->Add(indicator, 0, wxALL | wxALIGN_CENTER_VERTICAL, kIndicatorMargin);
        }
        indicatorLine->Add(new wxStaticText(indicatorPanel, ID_MEMOLABEL[part], Text("メモ"), wxDefaultPosition,
                                            wxDefaultSize, 0, kMemoLabelNames[part]),
                           0, itemFlags, kMargin);
        memos[part] = new wxTextCtrl(indicatorPanel, ID_MEMO[part], wxEmptyString, wxDefaultPosition,
                                     wxSize(kMemoWidth, kMemoHeight), wxTE_PROCESS_ENTER, wxDefaultValidator,
                                     kMemoNames[part]);
        // Only the width is fixed; the height is left to the control.
        memos[part]->SetMinSize(wxSize(kMemoWidth, -1));
        indicatorLine->Add(memos[part], 0, itemFlags, kMargin);
        indicatorPanel->SetSizer(indicatorLine);
        // The indicator panel takes whatever width is left in the row.
        line->Add(indicatorPanel, 1, wxEXPAND);
        row->SetSizer(line);
        // The rows are kept so ShowPart can hide those beyond the part count.
        partRows[part] = row;
        column->Add(row, 0, wxEXPAND);
    }
}

wxWindow* ConfigRangeControlPanel::BuildEditArea(wxWindow* parent) {
    editArea = new wxPanel(parent, ID_PARTASSIGNPANEL, wxDefaultPosition, wxDefaultSize,
                           wxBORDER_SUNKEN | wxTAB_TRAVERSAL, "ID_PARTASSIGNPANEL");
    auto* areaColumn = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);

    auto* titleColumn = new wxBoxSizer(wxVERTICAL);
    titlePlate = new wxPanel(editArea, ID_PARTTITLEPLATE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             "ID_PARTTITLEPLATE");
    // The title starts as the first part's; OnAssignPartClick sets the chosen part's title, and
    // wxST_NO_AUTORESIZE stops a new label from resizing the control.
    partTitle = new wxStaticText(titlePlate, ID_PARTTITLE, Text(kPartTitles[0]), wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE, "ID_PARTTITLE");
    EditorLook::SetHeadingFont(partTitle, EditorLook::ArialFont(kTitlePoints));
    auto* plateLine = new wxBoxSizer(wxHORIZONTAL);
    plateLine->Add(partTitle, 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    titlePlate->SetSizer(plateLine);
    titleColumn->Add(titlePlate, 0, wxEXPAND);

    // The heading line stands over the state editors' columns (lined up
    // once they stand).
    auto* headLine = new wxBoxSizer(wxHORIZONTAL);
    editLead = new wxPanel(editArea, ID_PANEL3, wxDefaultPosition, wxSize(kEditLeadWidth, kSpacerHeight),
                           wxTAB_TRAVERSAL, "ID_PANEL3");
    headLine->Add(editLead, 0, wxALIGN_CENTER_VERTICAL);
    auto* indicatorLine = new wxBoxSizer(wxHORIZONTAL);
    // The separators that are returned are kept in editSeparators, so EditPart can show each part
    // boundary on this line.
    editSeparators = BitColumns::Add(editArea, indicatorLine, ID_BASEP, "ID_BASEP", [&](int bit) {
        auto* indicator = new wxPanel(editArea, ID_BITASSIGN[bit], wxDefaultPosition,
                                      wxSize(kEditIndicatorSize, kEditIndicatorSize), wxBORDER_SUNKEN,
                                      wxString::Format("ID_BITASSIGN%d", bit));
        indicator->SetMinSize(wxSize(kEditIndicatorSize, kEditIndicatorSize));
        // The edit line shares the indicators array with the part rows, under row kEditRow, so
        // ShowPartMask paints either one by row index.
        indicators[kEditRow][bit] = indicator;
        // Centred in a cell as wide as the editors' bit cells.
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->AddStretchSpacer();
        cell->Add(indicator, 0, wxALIGN_CENTER_VERTICAL);
        cell->AddStretchSpacer();
        // The cells are kept so LineUpEditHeader can widen each one to the width of the editors'
        // bit cell.
        editIndicatorCells[bit] = cell;
        indicatorLine->Add(cell, 0, wxEXPAND);
    });
    // This uses the same margin as the editors' bit panels, so the indicator columns line up with
    // theirs.
    headLine->Add(indicatorLine, 0, wxLEFT | wxRIGHT | wxEXPAND, ConfigControlBitAssign::kBitPanelMargin);
    polarityHeading = new wxStaticText(editArea, ID_STATICTEXT19, Text("信号極性"), wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_STATICTEXT19");
    headLine->Add(polarityHeading, 0, wxALIGN_CENTER_VERTICAL);
    signHeading = new wxStaticText(editArea, ID_STATICTEXT20, Text("データ符号"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_STATICTEXT20");
    headLine->Add(signHeading, 0, wxALIGN_CENTER_VERTICAL);
    titleColumn->Add(headLine, 0);
    header->Add(titleColumn, 0);

    // Group 0 builds the attenuator panel and group 1 the amplifier panel.
    for (int group = 0; group < 2; ++group) {
        const bool attn = group == 0;
        auto* panel = new wxPanel(editArea, attn ? ID_ATTNPANEL : ID_AMPPANEL, wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_STATIC | wxTAB_TRAVERSAL, attn ? "ID_ATTNPANEL" : "ID_AMPPANEL");
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(panel, attn ? ID_STATICTEXT14 : ID_STATICTEXT15,
                                     Text(attn ? "アッテネータ倍率" : "増幅率"), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL, attn ? "ID_STATICTEXT14" : "ID_STATICTEXT15"),
                    0, wxALL | wxEXPAND, kMargin);
        auto* numbers = new wxBoxSizer(wxHORIZONTAL);
        for (int k = 0; k < 3; ++k) {
            // Attenuator stages are 0..2 and amplifier stages 3..5; for example, group 1 with k =
            // 1 gives stage 4.
            const int stage = group * 3 + k;
            auto* stageColumn = new wxBoxSizer(wxVERTICAL);
            auto* number = new wxStaticText(panel, attn ? ID_ATTNNUMBER[k] : ID_AMPNUMBER[k],
                                            wxString::Format("%d", k + 1), wxDefaultPosition,
                                            wxSize(kStageNumberWidth, kStageNumberHeight),
                                            wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE,
                                            attn ? kAttnNumberNames[k] : kAmpNumberNames[k]);
            // The number labels are kept so LineUpEditHeader can set their widths to the editors'
            // ratio columns.
            stageColumns[stage] = number;
            stageColumn->Add(number, 0, wxEXPAND);
            stageEnables[stage] = new wxCheckBox(panel, ID_STAGEENABLE[stage], wxEmptyString, wxDefaultPosition,
                                                 wxDefaultSize, 0, wxDefaultValidator, kStageEnableNames[stage]);
            stageColumn->Add(stageEnables[stage], 0, wxALIGN_CENTER_HORIZONTAL);
            numbers->Add(stageColumn, 0);
        }
        column->Add(numbers, 0);
        panel->SetSizer(column);
        header->Add(panel, 0, wxEXPAND);
    }
    // The stretching panel takes the rest of the width, so the header stays on the left.
    header->Add(new wxPanel(editArea, ID_PANEL4, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL4"), 1,
                wxEXPAND);
    areaColumn->Add(header, 0, wxEXPAND);

    scroller = new RowScroller(editArea);
    for (int state = 0; state < kStateEditors; ++state) {
        // All kStateEditors editors are built once; EditPart shows only those below the open
        // part's state count.
        editors[state] = new ConfigControlBitAssign(scroller, live, ID_STATEEDITOR[state]);
        scroller->Column()->Add(editors[state], 0);
    }
    areaColumn->Add(scroller, 1);
    editArea->SetSizer(areaColumn);
    return editArea;
}

void ConfigRangeControlPanel::LineUpEditHeader() {
    // The first editor's lineup serves every editor.
    const ConfigControlBitAssign::Lineup lineup = editors[0]->GetLineup();
    editLead->SetMinSize(wxSize(lineup.lead, kSpacerHeight));
    // Items alternate separator, bit cell, ... from bit 7 down; the separators
    // are alike on both sides, the cells take the editors' widths.
    for (int item = 1; item < ConfigControlBitAssign::kBitItems; item += 2) {
        // Item 1 gives bit 7, item 3 gives bit 6, and so on down.
        const int bit = kBits - 1 - item / 2;
        editIndicatorCells[bit]->SetMinSize(wxSize(lineup.bitItems[item], kEditIndicatorSize));
    }
    polarityHeading->SetMinSize(wxSize(lineup.polarity, -1));
    signHeading->SetMinSize(wxSize(lineup.sign, -1));
    for (int k = 0; k < 3; ++k) {
        stageColumns[k]->SetMinSize(wxSize(lineup.attn[k], kStageNumberHeight));
        stageColumns[3 + k]->SetMinSize(wxSize(lineup.gain[k], kStageNumberHeight));
    }
    // The minimum sizes just changed, so the cached best size is dropped before the new layout.
    editArea->InvalidateBestSize();
    Relayout();
}

// The scroller limits its rows to the height, and Fit then shrinks the page to the result.
void ConfigRangeControlPanel::FitHeight(int height) {
    scroller->FitPageHeight(*this, height);
    Fit();
}

// The record is only pointed at, never owned; nothing is shown until ShowValues.
void ConfigRangeControlPanel::SetData(RangeControlDefs& defsRecord) { defs = &defsRecord; }

void ConfigRangeControlPanel::ShowValues() {
    // Without a record there is nothing to show.
    if (!defs)
        return;
    // ClosePart sets openPart to -1 before bindings.Show, so the stage flags' getters return null.
    ClosePart();
    // The part count, each part's bit count and memo; no part is open, so no stage flag.
    bindings.Show();
    for (int part = 0; part < kParts; ++part)
        ShowPart(part, part < defs->NumControlDevide);
    Relayout();
}

// Only the open part's editors count, since a closed edit area is out of reach.
wxString ConfigRangeControlPanel::RefusedEntry() const {
    if (openPart < 0)
        return wxString();
    for (int state = 0; state < kStateEditors; ++state) {
        // The first editor in state order that has a refused text gives the label: the part's
        // name, a fixed text, the state number and the editor's own label.
        const wxString stage = editors[state]->RefusedEntry();
        if (!stage.empty())
            return Text(kPartNumbers[openPart]) + Text("　状態") + wxString::Format(" %d", state) + Text("：") + stage;
    }
    return wxString();
}

// Called before the open part changes or the page is shown again, so that no editor carries a
// refused text over.
void ConfigRangeControlPanel::LeaveOpenPart() {
    for (ConfigControlBitAssign* editor : editors)
        editor->DropRefusedTexts();
}

void ConfigRangeControlPanel::ClosePart() {
    openPart = -1;
    // The editors are detached from the record, so while the area is closed none of them points
    // into a segment.
    for (ConfigControlBitAssign* editor : editors)
        editor->SetElement(nullptr);
    for (wxButton* button : assignButtons) {
        button->SetBackgroundColour(live.GetButtonColour());
        button->Refresh();
    }
    editArea->Hide();
}

void ConfigRangeControlPanel::ShowPart(int part, bool visible) {
    // The row is painted in its own part's colour, and clearOthers greys the bits outside its
    // mask.
    ShowPartMask(part, defs->Segments[part].controlBitMask, part, true);
    partRows[part]->Show(visible);
}

// row picks an indicator line (a part row or kEditRow) and colourIndex picks the colour; with
// clearOthers false, bits outside the mask keep their paint, so several parts can overlay one
// line. For example, mask 0x0C paints bits 2 and 3.
void ConfigRangeControlPanel::ShowPartMask(int row, int mask, int colourIndex, bool clearOthers) {
    for (int bit = 0; bit < kBits; ++bit) {
        wxPanel* indicator = indicators[row][bit];
        if ((mask >> bit) & 1)
            indicator->SetBackgroundColour(PartColour(colourIndex));
        else if (clearOthers)
            indicator->SetBackgroundColour(kNoPartColour);
        indicator->Refresh(true);
    }
}

void ConfigRangeControlPanel::EditPart(int part) {
    titlePlate->SetBackgroundColour(PartColour(part));
    titlePlate->Refresh(true);
    openPart = part;

    // The layout of every part in use, each part's low edge marked; a part
    // that starts outside the byte has neither bits nor a separator here.
    ShowPartMask(kEditRow, 0, 0, true);
    const int partsInUse = PartLayout::PartsInUse(*defs);
    for (int other = 0; other < partsInUse; ++other)
        ShowPartMask(kEditRow, defs->Segments[other].controlBitMask, other, false);
    const PartLayout::Boundaries boundaries = PartLayout::VisibleBoundaries(*defs);
    // Each boundary is shown or hidden the same way on the heading line and in every editor, so
    // the columns stay matched.
    for (int boundary = 0; boundary < kSeparators; ++boundary) {
        editSeparators[boundary]->Show(boundaries[boundary]);
        for (ConfigControlBitAssign* editor : editors)
            editor->ShowSeparator(boundary, boundaries[boundary]);
    }

    RangeControlSeg& segment = defs->Segments[part];
    // The states on show follow the part's stored bit count, never a choice's selection.
    const int states = PartLayout::StateCount(segment.numControlBits);
    for (BoundCheckBox<bool>* flag : stageFlags)
        flag->Show();
    for (int state = 0; state < kStateEditors; ++state) {
        ConfigControlBitAssign* editor = editors[state];
        // Each editor is labelled with its state number.
        editor->SetPositionLabel(wxString::Format("%d", state));
        editor->SetElement(&segment.Elements[state]);
        editor->ShowControlBits(segment.controlBitPosition, state, segment.controlBitMask);
        // Shown before a stage is disabled: a refused text the editor still
        // shows from the state it showed before (the page was shown again
        // meanwhile) gives way to this state's ratio, never to that state's.
        editor->ShowValues();
        for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
            editor->EnableRatio(stage, segment.StageFlag(stage));
        // Editors from the state count upward stay built but hidden.
        editor->Show(state < states);
    }
    editArea->Show();
    Relayout();
}

const wxColour& ConfigRangeControlPanel::PartColour(int colourIndex) const {
    // Any other index, such as an unused slot, falls back to grey.
    if (colourIndex >= 0 && colourIndex < kParts)
        return *partColours[colourIndex];
    return kNoPartColour;
}

// The scroller is updated first, then the layout runs from inner to outer, so each parent sees its
// children's new sizes.
void ConfigRangeControlPanel::Relayout() {
    scroller->RowsChanged();
    editArea->Layout();
    box->Layout();
    Layout();
}

void ConfigRangeControlPanel::OnAssignPartClick(int part) {
    // Clicks before SetData are ignored.
    if (!defs)
        return;
    // The refused texts are dropped before openPart changes, while they still belong to the part
    // that was open.
    LeaveOpenPart();
    partTitle->SetLabel(Text(kPartTitles[part]));
    for (int other = 0; other < kParts; ++other) {
        wxButton* button = assignButtons[other];
        // Only the chosen part's button takes the selected colour; all the others go back to the
        // normal button colour.
        button->SetBackgroundColour(other == part ? live.GetSelectedButtonColour() : live.GetButtonColour());
        button->Refresh();
    }
    EditPart(part);
}
