#pragma once
// A custom-drawn timebase knob ("TIMEBASE A" / "TIMEBASE B"): one page of the
// 1-2-5 period table laid out as sectors. It never changes its own value in
// answer to the user: clicks, centre clicks and wheel steps end in
// RequestValue, and the owner sets the value back through SetValue. Value and
// sample period are mirrored into PanelState as period codes for the worker
// threads. GUI thread only; drawn in the canvas's own paint handler, and a
// value found off the page there is corrected by a request posted to run
// after the paint.
#include "panel/KnobGeometry.h"
#include "panel/KnobPaging.h"
#include "settings/PeriodValue.h"

#include <wx/panel.h>

class CommonVariables;
class PanelOwner;
struct PanelState;
class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxStaticText;

class TimeControl : public wxPanel {
public:
    static constexpr int kKnobA = 0;
    static constexpr int kKnobB = 1;
    static constexpr int kCanvasWidth = 160;
    static constexpr int kCanvasHeight = 200;

    // knobIndex: kKnobA or kKnobB, the PanelState slot this knob mirrors into.
    // settings: the timebase definition and the period limits.
    TimeControl(wxWindow* parent, PanelState& state, const CommonVariables& settings, int knobIndex,
                wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner) { owner = newOwner; }
    void SetTitle(const wxString& title);
    int GetKnobIndex() const { return knobIndex; }

    const PeriodValue& GetValue() const { return value; }
    const PeriodValue& GetSamplePeriod() const { return samplePeriod; }
    void SetSamplePeriod(const PeriodValue& period);
    void UpdateSamplePeriod();
    // False, changing nothing, for the value already set or, in HISTORY, a
    // value below the held data's sample period.
    bool SetValue(const PeriodValue& newValue, bool redraw);
    void Redraw();
    void RequestValue(const PeriodValue& requested, bool redraw);
    void StepUp();
    void StepDown();
    // A click at canvas position (x, y).
    void OnClick(int x, int y);

    bool IsFastPage() const { return paging.IsFastPage(); }
    wxPanel* GetCanvas() const { return canvas; }
    KnobGeometry MakeGeometry() const;
    KnobPageSettings PageSettings() const;

    void DrawKnob(wxDC& dc);

    void OnPaint(wxPaintEvent& event);
    void OnCanvasLeftDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCanvasEnter(wxMouseEvent& event);

private:
    void Mirror();
    int DisplayMode() const;
    PeriodValue HeldPeriod() const;
    void DrawUnitArcs(wxDC& dc, const KnobGeometry& g, const wxFont& base);
    void DrawDial(wxDC& dc, const KnobGeometry& g, bool& havePointer, std::array<DialPoint, 5>& pointer);
    void DrawPointer(wxDC& dc, const KnobGeometry& g, bool havePointer, const std::array<DialPoint, 5>& pointer);
    void DrawScale(wxDC& dc, const KnobGeometry& g, const wxFont& base);
    void DrawCentre(wxDC& dc, const KnobGeometry& g, wxFont& font);
    void DrawPeriodTexts(wxDC& dc, const KnobGeometry& g, const wxFont& font);

    PanelState& state;
    const CommonVariables& settings;
    const int knobIndex;
    PanelOwner* owner = nullptr;
    wxStaticText* title = nullptr;
    wxPanel* canvas = nullptr;
    KnobPaging paging;
    PeriodValue value;
    PeriodValue samplePeriod;
    wxString samplePeriodText;
    wxString heldPeriodText;
    wxString shownPeriodText;
    bool correctionPending = false;
};
