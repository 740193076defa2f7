#pragma once
// One channel's volts-per-division control: the custom-drawn range dial and
// the variable-gain slider with its "x5" and "x1" buttons. Selecting a range
// writes the channel's range position into the settings (and asks for a
// range switch when the PC sets the range); the gain only scales the drawing
// and is mirrored into PanelState::gainRatio. GUI thread only; the dial is
// drawn in its own paint handler.
#include "panel/RangeDialGeometry.h"

#include <wx/panel.h>

class CommonVariables;
class PanelOwner;
struct PanelState;
class wxButton;
class wxDC;
class wxMouseEvent;
class wxPaintEvent;
class wxScrollEvent;
class wxSlider;

class InputRange : public wxPanel {
public:
    static constexpr int kDialWidth = 140;
    static constexpr int kDialHeight = 120;
    static constexpr int kGainMin = 100;
    static constexpr int kGainMax = 500;

    // settings: the channel's range records and position.
    InputRange(wxWindow* parent, PanelState& state, CommonVariables& settings, wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner) { owner = newOwner; }
    void SetChannel(int channel);
    int GetChannel() const { return channel; }
    // The InputPart's sliders that get the focus when the mouse leaves the dial.
    void SetFocusTargets(wxWindow* displayPositionSlider, wxWindow* regPositionSlider);

    // Stores the position (and asks for a range switch when the PC sets the
    // range); false, changing nothing, for a position off the dial.
    bool SelectRange(int position);
    void SelectRangeByValue(int microVolts);
    // Draws the dial at once.
    void Redraw();

    // A click at (x, y) in the dial area; true when it changed something.
    bool HitTestDial(int x, int y);
    // A wheel rotation over the dial; true when the range changed.
    bool WheelStep(int rotation);

    int GetPositionMicroVolts(int position) const;
    wxString GetPositionText(int position) const;
    double GetGainRatio() const;
    wxSlider* GetGainSlider() const { return gainSlider; }
    wxButton* GetX1Button() const { return x1Button; }
    wxButton* GetX5Button() const { return x5Button; }
    wxWindow* GetDialArea() const { return dialArea; }
    // The dial geometry for the dial area's size and the channel's settings.
    RangeDialGeometry MakeGeometry() const;

    void DrawDial(wxDC& dc);

    void OnPaint(wxPaintEvent& event);
    void OnDialClick(wxMouseEvent& event);
    void OnDialEnterWindow(wxMouseEvent& event);
    void OnDialLeaveWindow(wxMouseEvent& event);
    void OnDialWheel(wxMouseEvent& event);
    void OnX1Click(wxCommandEvent& event);
    void OnX5Click(wxCommandEvent& event);
    void OnGainTrack(wxScrollEvent& event);
    void OnGainChanged(wxScrollEvent& event);

private:
    void DrawDialBody(wxDC& dc, const RangeDialGeometry& geometry);
    void DrawPositionLabels(wxDC& dc, const RangeDialGeometry& geometry);
    // Mirrors the gain, redraws the dial and the scope.
    void GainChanged();
    void RequestEraseRedraw();
    bool MayChangeRange() const;

    PanelState& state;
    CommonVariables& settings;
    PanelOwner* owner = nullptr;
    unsigned char channel = 0;
    wxPanel* dialArea = nullptr;
    wxButton* x5Button = nullptr;
    wxSlider* gainSlider = nullptr;
    wxButton* x1Button = nullptr;
    wxWindow* displayPositionTarget = nullptr;
    wxWindow* regPositionTarget = nullptr;
};
