#pragma once
// One row of the range settings page: a range position's control bits,
// polarity, data sign, attenuator ratios and amplifier gains, edited on the
// row's own copy of the position's record, and the full scale, resolution
// and dynamic range they give. In assign mode the control bits decide the
// rest through the bit-field definition of page 4. The page copies the
// record in and out and sets what the row cannot know (reference voltage,
// volts per division, mode, labels). GUI thread.
#include "config/BitColumns.h"
#include "config/PageBindings.h"
#include "settings/RangeControlElement.h"

#include <wx/panel.h>

#include <array>

class CommonVariables;
class RangeControlDefs;
class wxCheckBox;
class wxChoice;
class wxSizerItem;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class ConfigRangeElement : public wxPanel {
public:
    static constexpr int kBits = BitColumns::kBits;
    static constexpr int kSeparators = BitColumns::kSeparators;

    // The row's columns, left to right, for the header row to line up with.
    enum Column {
        kPositionColumn, kRangeColumn, kBitsColumn, kPolarityColumn, kSignColumn,
        kAttn1Column, kAttn2Column, kAttn3Column, kGain1Column, kGain2Column, kGain3Column,
        kFullScaleColumn, kResolutionColumn, kDynamicRangeColumn, kColumnCount
    };
    using ColumnWidths = std::array<int, kColumnCount>;

    // Shared by the twelve rows; each row handles the events of its own controls.
    static const wxWindowID ID_RANGEPOSITION;
    static const wxWindowID ID_PANEL1;
    using SeparatorIds = std::array<wxWindowID, kSeparators>;
    using BitIds = std::array<wxWindowID, kBits>;
    using RatioIds = std::array<wxWindowID, RangeControlElement::kStages>;
    static const SeparatorIds ID_BASEP;  // by bit boundary 0..8
    static const BitIds ID_BITASSIGN;    // by bit 0..7
    static const wxWindowID ID_ENTRYPANEL;
    static const wxWindowID ID_POLARITY;
    static const wxWindowID ID_SIGNEDDATA;
    static const RatioIds ID_RATIO;      // ID_ATTN1..3, ID_GAIN1..3
    static const wxWindowID ID_BACKPANEL;
    static const wxWindowID ID_FULLSCALE;
    static const wxWindowID ID_RESOLUTION;
    static const wxWindowID ID_DYNAMICRANGE;

    // live: the application's settings object, whose colours the row reads.
    ConfigRangeElement(wxWindow* parent, CommonVariables& live, wxWindowID id = wxID_ANY);

    void SetData(const RangeControlDefs* defs);
    // The copy into the controls; the ratio entries are checked and stored
    // back as shown (two decimals), the derived values recomputed. The
    // controls keep the copy current as they change; the page copies it out.
    void ShowValues();
    // Separators at the boundaries of the parts in use (0 and 8 always).
    void ShowPartSeparators();
    // manual: entries enabled (a refused text in a disabled one gives way to
    // the ratio last shown); fixed: this row is the fixed range position.
    void SetRowColours(bool manual, bool fixedPosition);
    // Full scale, resolution and dynamic range from the copy, Vref and volts per division.
    void UpdateDerived();
    // In assign mode: polarity, sign and ratios from the control byte through
    // the bit fields, then shown (and stored back as shown).
    void DecodeControlByte();
    // The stage of a ratio entry in use that shows a refused text, or empty.
    wxString RefusedEntry() const;
    // Once the page has hidden the row or the row disabled its entries: a
    // refused text gives way to the ratio last shown (PageBindings).
    void DropRefusedTextsOutOfUse();

    RangeControlElement& Element() { return element; }
    const RangeControlElement& Element() const { return element; }
    void SetVref(double volts) { vref = volts; }
    double GetVref() const { return vref; }
    void SetMicroVoltsPerDiv(double microVolts) { microVoltsPerDiv = microVolts; }
    void SetAssignMode(bool assign) { assignMode = assign; }
    bool IsAssignMode() const { return assignMode; }
    void SetPositionLabel(const wxString& text);
    void SetRangeLabel(const wxString& text);
    wxString GetRangeLabel() const;
    void ShowControlBitPanel(bool shown);

    // Width of each column, margins included, and of the border before the first.
    ColumnWidths GetColumnWidths() const;
    int GetLeadingWidth() const;

private:
    CommonVariables& live;
    double vref = 2.495;
    double microVoltsPerDiv = 0.005;
    RangeControlElement element;
    bool assignMode = false;
    const RangeControlDefs* defs = nullptr;
    PageBindings bindings;

    wxStaticText* positionLabel;
    wxTextCtrl* rangeLabel;
    wxPanel* bitPanel;
    std::array<wxStaticLine*, kSeparators> separators;
    std::array<wxCheckBox*, kBits> bitBoxes;
    wxPanel* entryPanel;
    wxChoice* polarity;
    wxChoice* signedData;
    std::array<wxTextCtrl*, RangeControlElement::kStages> ratioEntries;
    wxPanel* backPanel;
    wxTextCtrl* fullScale;
    wxTextCtrl* resolution;
    wxTextCtrl* dynamicRange;
    std::array<wxSizerItem*, kColumnCount> columnItems;
};
