#pragma once
// Page 3 of the configuration editor: channel 1's range positions with their
// control bytes, ratios and gains, and the derived full scale, resolution and
// dynamic range. The settings area edits the RangeControl record at once;
// the twelve rows edit copies of the position records, which CollectValues
// takes back. GUI thread.
#include "config/ConfigPage.h"
#include "config/ConfigRangeElement.h"
#include "config/PageBindings.h"
#include "config/PartDecodingSnapshot.h"
#include "settings/RangeControl.h"

#include <wx/panel.h>

#include <array>

class CommonVariables;
class ConfigRangeTitle;
class RangeControl;
class RangeControlDefs;
class RowScroller;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class ConfigRangePanel : public wxPanel, public ConfigPage {
public:
    static constexpr int kRows = RangeControl::kMaxPositions;

    static const wxWindowID ID_CONTROLTYPE;
    static const wxWindowID ID_RANGETYPE;
    static const wxWindowID ID_FIXEDTEXT;
    static const wxWindowID ID_FIXEDTYPE;
    static const wxWindowID ID_NUMPOSITION;
    static const wxWindowID ID_ASSIGNTEXT;
    static const wxWindowID ID_ASSIGNTYPE;
    static const wxWindowID ID_VREFMOD;
    static const wxWindowID ID_VREF;
    static const wxWindowID ID_VREFAUTO;
    static const wxWindowID ID_PANEL4;

    // live: the application's settings object (colours, the box's reference
    // voltage).
    ConfigRangePanel(wxWindow* parent, CommonVariables& live);

    // Also brings the box's reference voltage into the record when the user
    // has not overridden it (the one rule of RangeControl::AdoptDeviceVref).
    void SetData(RangeControl* range, RangeControlDefs* defs);
    void ShowValues() override;
    void CollectValues() override;
    // The reference voltage, or a row's ratio named by its position.
    wxString RefusedEntry() const override;
    // The rows show the part boundaries of the bit fields as they are now;
    // rows in assign mode first decode their bytes again when the bit fields
    // changed since the rows last decoded them.
    void ShowPartSeparators();
    // Once every page is collected, before the editor applies or writes:
    // rows in assign mode follow bit fields changed since they were shown,
    // and the record takes them.
    void FollowChangedBitFields();

    void FitHeight(int height) override;

    ConfigRangeElement& Row(int index) { return *rows[index]; }

private:
    void BindControls();
    // The reference voltage's entry editable, and its colours, as the
    // override says.
    void ShowVrefEditable();
    void ShowByControlType();
    void NumberRows();
    void UpdateRangeLabels();
    void ShowFixedRange();
    void ShowAssignType();
    void SetAllRowColours();
    bool IsManualSelected() const;
    int VisibleRows() const;
    bool DecodeAgainIfPartsChanged();

    CommonVariables& live;
    RangeControl* range = nullptr;
    RangeControlDefs* defs = nullptr;
    // The bit fields as the rows last decoded (or showed) their bytes.
    PartDecodingSnapshot shownParts;

    wxChoice* controlType;
    wxChoice* rangeType;
    wxStaticText* fixedText;
    wxChoice* fixedType;
    wxChoice* numPosition;
    wxStaticText* assignText;
    wxChoice* assignType;
    wxCheckBox* vrefMod;
    wxTextCtrl* vrefEntry;
    wxTextCtrl* vrefAuto;
    ConfigRangeTitle* title;
    RowScroller* scroller;
    std::array<ConfigRangeElement*, kRows> rows{};

    // The settings area, shown in this order: the five choices, the override
    // of the reference voltage, the voltage.
    PageBindings bindings;
    BoundChoice<int>* rangeTypeChoice = nullptr;
    BoundChoice<int>* fixedTypeChoice = nullptr;
    BoundEntry<std::atomic<double>>* vref = nullptr;
};
