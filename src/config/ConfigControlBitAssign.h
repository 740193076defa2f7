#pragma once
// One state of an open part on the bit assignment page: the bit pattern that
// selects it in the control byte (display only), its polarity, data sign,
// the ratios of the stages the part switches, and its memo. Edits the state
// record of the working copy in place, each control the moment it changes;
// the page points it at the record. GUI thread.
#include "config/BitColumns.h"
#include "config/PageBindings.h"
#include "settings/RangeControlElement.h"

#include <wx/panel.h>

#include <array>

class CommonVariables;
class RangeControlElement;
class wxCheckBox;
class wxChoice;
class wxSizerItem;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class ConfigControlBitAssign : public wxPanel {
public:
    static constexpr int kBits = BitColumns::kBits;
    static constexpr int kSeparators = BitColumns::kSeparators;
    // Separators and bit cells alternate, bit 7 leftmost: 8 | 7 | 7 | 6 ... 0 | 0.
    static constexpr int kBitItems = BitColumns::kItems;
    // Margin around the bit panel.
    static constexpr int kBitPanelMargin = 5;

    // Widths (margins included) of the editor's columns up to its gain
    // entries, for the page's heading line to stand over them.
    struct Lineup {
        int lead = 0;                           // border and state number
        std::array<int, kBitItems> bitItems{};  // left to right
        int polarity = 0;
        int sign = 0;
        std::array<int, 3> attn{};
        std::array<int, 3> gain{};
        int stagePanelBorder = 0;               // each side of a stage panel
    };

    using SeparatorIds = std::array<wxWindowID, kSeparators>;
    using BitIds = std::array<wxWindowID, kBits>;
    using RatioIds = std::array<wxWindowID, RangeControlElement::kStages>;
    // Shared by the eight editors; each handles the events of its own controls.
    static const SeparatorIds ID_DIGITSEP;  // by bit boundary 0..8
    static const BitIds ID_HEXDIGIT;        // by bit 0..7
    static const wxWindowID ID_POLARITY;
    static const wxWindowID ID_SIGNEDDATA;
    static const RatioIds ID_RATIO;         // ID_ATTN1..3, ID_GAIN1..3

    // live: the application's settings object (colours).
    ConfigControlBitAssign(wxWindow* parent, CommonVariables& live, wxWindowID id = wxID_ANY);

    // The state record edited; nullptr leaves every control without effect.
    void SetElement(RangeControlElement* state) { element = state; }
    RangeControlElement* GetElement() const { return element; }
    void SetPositionLabel(const wxString& text);

    // The record into the controls; the ratios are checked and stored back as
    // shown (two decimals).
    void ShowValues();
    // Shows the part's bits of the control byte (mask) holding state.
    void ShowControlBits(int firstBit, int state, int mask);
    // Stage 0..5: the entry can be edited; a disabled entry keeps its value,
    // and a refused text in it gives way to the ratio last shown.
    void EnableRatio(int stage, bool enabled);
    // Boundary 0..8; there is no separator outside the byte.
    void ShowSeparator(int boundary, bool shown);
    // The stage of a ratio entry that shows a refused text, or empty.
    wxString RefusedEntry() const;
    // Before the editor leaves its state record: a refused text leaves the
    // stage's ratio as the editor last showed it.
    void DropRefusedTexts() { bindings.DropRefusedTexts(); }

    Lineup GetLineup() const;

private:
    RangeControlElement* element = nullptr;
    PageBindings bindings;

    wxStaticText* positionLabel;
    std::array<wxCheckBox*, kBits> bitCells;
    std::array<wxStaticLine*, kSeparators> separators;
    std::array<wxTextCtrl*, RangeControlElement::kStages> ratioEntries;
    wxChoice* polarity;
    wxChoice* signedData;
    wxTextCtrl* memo;
    wxPanel* attnPanel;

    wxSizerItem* positionItem;
    std::array<wxSizerItem*, kBitItems> bitItems;
    wxSizerItem* polarityItem;
    wxSizerItem* signItem;
    std::array<wxSizerItem*, RangeControlElement::kStages> ratioItems;
};
