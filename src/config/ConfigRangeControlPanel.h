#pragma once
// Page 4 of the configuration editor: the bit fields (parts) of channel 1's
// range control byte and the states of each part. The part count, the bit
// counts (with the first bits and masks they give), the memos and the stage
// flags are stored as they change; the open part's states are edited by
// eight state editors, which store as they change too: nothing is left to
// collect. GUI thread.
#include "config/BitColumns.h"
#include "config/ConfigPage.h"
#include "config/PageBindings.h"
#include "settings/RangeControlElement.h"

#include <wx/colour.h>
#include <wx/panel.h>

#include <array>

class CommonVariables;
class ConfigControlBitAssign;
class RangeControlDefs;
class RowScroller;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class ConfigRangeControlPanel : public wxPanel, public ConfigPage {
public:
    static constexpr int kParts = 4;
    static constexpr int kBits = BitColumns::kBits;
    static constexpr int kSeparators = BitColumns::kSeparators;
    static constexpr int kStateEditors = 8;
    // Indicator rows 0..3 belong to the parts, row 4 to the edit area.
    static constexpr int kIndicatorRows = kParts + 1;
    static constexpr int kEditRow = kParts;
    // The colour of a bit in no part.
    static const wxColour kNoPartColour;

    using PartIds = std::array<wxWindowID, kParts>;
    static const wxWindowID ID_NUMDIVIDE;
    static const PartIds ID_PART;          // the part rows
    static const PartIds ID_NUMBIT;
    static const PartIds ID_ASSIGNPART;
    static const std::array<std::array<wxWindowID, kBits>, kParts> ID_BIT;  // [part][bit]
    static const PartIds ID_MEMO;          // "ID_MEMO1", "ID_MEMO2", "ID_MEMO3", "ID_MEMO4L1"
    static const wxWindowID ID_PARTASSIGNPANEL;
    static const wxWindowID ID_PARTTITLEPLATE;
    static const wxWindowID ID_PARTTITLE;
    static const std::array<wxWindowID, kSeparators> ID_BASEP;  // by bit boundary 0..8
    static const std::array<wxWindowID, kBits> ID_BITASSIGN;    // by bit 0..7
    static const wxWindowID ID_STATICTEXT19;
    static const std::array<wxWindowID, RangeControlElement::kStages> ID_STAGEENABLE;  // ID_ATTN1ENABLE..ID_AMP3ENABLE

    // live: the application's settings object (colours).
    ConfigRangeControlPanel(wxWindow* parent, CommonVariables& live);

    void SetData(RangeControlDefs& defs);
    // The definition into the part rows; closes the edit area, its editors
    // pointed at no state (so that nothing of theirs reaches contents that
    // replaced the working copy's since).
    void ShowValues() override;
    // A ratio of the open part's states, named by part, state and stage.
    wxString RefusedEntry() const override;

    void FitHeight(int height) override;

    int GetOpenPart() const { return openPart; }
    ConfigControlBitAssign& StateEditor(int state) { return *editors[state]; }

private:
    void BuildPartRows(wxWindow* parent, wxSizer* column);
    wxWindow* BuildEditArea(wxWindow* parent);
    void LineUpEditHeader();

    void BindControls();
    // Before the open part closes or another opens, on the same record: a
    // state's refused text leaves its ratio as the editor last showed it.
    void LeaveOpenPart();
    void ClosePart();
    void ShowPart(int part, bool visible);
    void ShowPartMask(int row, int mask, int colourIndex, bool clearOthers);
    void EditPart(int part);
    const wxColour& PartColour(int colourIndex) const;
    void Relayout();

    void OnAssignPartClick(int part);

    CommonVariables& live;
    RangeControlDefs* defs = nullptr;
    int openPart = -1;
    // Parts 1..4 in colours 0..3 of the live colour set.
    std::array<const wxColour*, kParts> partColours;

    wxPanel* box;
    wxChoice* numDivide;
    std::array<wxPanel*, kParts> partRows;
    std::array<wxChoice*, kParts> numBits;
    std::array<wxButton*, kParts> assignButtons;
    std::array<wxTextCtrl*, kParts> memos;
    std::array<std::array<wxPanel*, kBits>, kIndicatorRows> indicators;
    wxPanel* editArea;
    wxPanel* titlePlate;
    wxStaticText* partTitle;
    wxWindow* editLead;
    std::array<wxStaticLine*, kSeparators> editSeparators;
    std::array<wxSizer*, kBits> editIndicatorCells;
    wxStaticText* polarityHeading;
    wxStaticText* signHeading;
    std::array<wxWindow*, RangeControlElement::kStages> stageColumns;
    std::array<wxCheckBox*, RangeControlElement::kStages> stageEnables;
    RowScroller* scroller;
    std::array<ConfigControlBitAssign*, kStateEditors> editors;
    PageBindings bindings;
    // Of the open part, shown when it opens.
    std::array<BoundCheckBox<bool>*, RangeControlElement::kStages> stageFlags{};
};
