#pragma once
// Page 5 of the configuration editor: the timebase knobs' definition (number
// of positions, the slow and the fast page, the sample-period limits), with
// a preview of the slow and the fast dial as these settings make the front
// panel's knob. Every control is bound to its field (PageBindings) and
// stores into the working copy the moment it changes; the number of
// positions as soon as its text is a whole number that kPositionsRule
// accepts. Another text turns red and stores nothing, and the spin control's
// own reading of it (on leaving it, Enter, an arrow) gives the last valid
// number, so the toolkit never makes a value of a typing mistake. The spin
// shows the record's number as it is: the settings file keeps it within the
// spin's range. The dials draw in their paint handlers only; a change
// repaints the dial it affects at once (Refresh + Update). GUI thread.
#include "config/ConfigPage.h"
#include "config/CountRule.h"
#include "config/PageBindings.h"
#include "config/TimebaseDialModel.h"
#include "settings/TimebaseControlDefs.h"

#include <wx/panel.h>

class BoundPositions;
class CommonVariables;
class PeriodChoiceTable;
class wxCheckBox;
class wxChoice;
class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxSpinCtrl;

class ConfigTimebasePanel : public wxPanel, public ConfigPage {
public:
    static constexpr int kDialWidth = 160;
    static constexpr int kDialHeight = 200;
    // The texts the positions spin control takes: the numbers it offers,
    // which are those the settings file keeps.
    static constexpr CountRule kPositionsRule{TimebaseControlDefs::kMinPositions, TimebaseControlDefs::kMaxPositions};

    // live: the application's settings object (the box's period limits).
    ConfigTimebasePanel(wxWindow* parent, CommonVariables& live);

    void SetData(TimebaseControlDefs* defs);
    void ShowValues() override;
    // The number of positions.
    wxString RefusedEntry() const override;
    // The display page's samples-per-division index (0..7), which the
    // preview uses to derive sample periods; the editor hands it over each
    // time the page is turned to.
    void SetSamplesPerDivIndex(int index);
    int GetSamplesPerDivIndex() const { return samplesPerDivIndex; }

    // The index of the first of the first count codes that equals code, or -1.
    static int FindCodeIndex(int code, const int* table, int count);

    // What the slow (fast = false) or fast dial shows now.
    TimebaseDialModel MakeDialModel(bool fast) const;
    // Draws one dial completely on dc (the paint handlers call it).
    void DrawDial(wxDC& dc, bool fast);
    // Repaints one dial at once; the other is not touched.
    void RedrawDial(bool fast);
    // The position of a dial under a point of its panel, or -1.
    int HitTestDial(bool fast, const wxPoint& point) const;

    int GetCursor(bool fast) const { return fast ? fastCursor : slowCursor; }
    wxPanel* GetDial(bool fast) const { return fast ? fastDial : slowDial; }
    // How often each dial was asked to repaint, and how often it painted.
    int GetDialRedrawCount(bool fast) const { return redraws[fast ? 1 : 0]; }
    int GetDialPaintCount(bool fast) const { return paints[fast ? 1 : 0]; }

    wxSpinCtrl* GetNumPositions() const { return numPositions; }
    wxChoice* GetSlowestTimebase() const { return slowestTimebase; }
    wxChoice* GetFastestTimebase() const { return fastestTimebase; }
    wxChoice* GetSlowestPeriod() const { return slowestPeriod; }
    wxChoice* GetFastestPeriod() const { return fastestPeriod; }
    wxCheckBox* GetEnableChange() const { return enableChange; }
    wxCheckBox* GetEnableWheel() const { return enableWheel; }

private:
    wxPanel* BuildGeneralGroup();
    wxPanel* BuildDialGroup(bool fast);
    static wxChoice* MakePeriodChoice(wxWindow* parent, wxWindowID id, const char* name,
                                      const PeriodChoiceTable& table, int initialCode);
    static void SelectCode(wxChoice* choice, const PeriodChoiceTable& table, int code);
    void BindControls();
    int& Cursor(bool fast) { return fast ? fastCursor : slowCursor; }
    void ClickDial(bool fast, const wxPoint& point);
    void TurnDial(bool fast, wxMouseEvent& event);

    void OnSlowerDialPaint(wxPaintEvent& event);
    void OnFasterDialPaint(wxPaintEvent& event);
    void OnSlowerDialLeftDown(wxMouseEvent& event);
    void OnFasterDialLeftDown(wxMouseEvent& event);
    void OnSlowerDialWheel(wxMouseEvent& event);
    void OnFasterDialWheel(wxMouseEvent& event);
    void OnSlowerDialEnter(wxMouseEvent& event);
    void OnFasterDialEnter(wxMouseEvent& event);
    void OnSlowPanelEnter(wxMouseEvent& event);
    void OnFastPanelEnter(wxMouseEvent& event);

    CommonVariables& live;
    TimebaseControlDefs* defs = nullptr;
    // The number of positions, the four period choices and the two check boxes.
    PageBindings bindings;
    BoundPositions* positions = nullptr;
    int samplesPerDivIndex = 0;
    int slowCursor = 0;
    int fastCursor = 0;
    int redraws[2] = {0, 0};
    int paints[2] = {0, 0};

    wxSpinCtrl* numPositions = nullptr;
    wxChoice* slowestPeriod = nullptr;
    wxChoice* fastestPeriod = nullptr;
    wxCheckBox* enableChange = nullptr;
    wxCheckBox* enableWheel = nullptr;
    wxPanel* slowPanel = nullptr;
    wxPanel* slowDial = nullptr;
    wxChoice* slowestTimebase = nullptr;
    wxPanel* fastPanel = nullptr;
    wxPanel* fastDial = nullptr;
    wxChoice* fastestTimebase = nullptr;
};
