#pragma once
// The "DELAYED SWEEP" slider: where timebase B's window starts within the A
// screen, 0..1000 thousandths of its width. Mirrored into PanelState; a move
// only redraws the screen. GUI thread.
#include <wx/panel.h>

class PanelOwner;
struct PanelState;
class wxMouseEvent;
class wxScrollEvent;
class wxSlider;

class Delayed : public wxPanel {
public:
    static constexpr int kDelayMax = 1000;
    static constexpr int kDelayInitial = 500;

    Delayed(wxWindow* parent, PanelState& state, wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner) { owner = newOwner; }
    // The delay as a fraction of the A screen, 0.0 .. 1.0.
    double GetDelay() const;
    wxSlider* GetDelaySlider() const { return delaySlider; }

    void OnDelayTrack(wxScrollEvent& event);
    void OnDelayChanged(wxScrollEvent& event);
    void OnPanelEnterWindow(wxMouseEvent& event);

private:
    void DelayChanged();

    PanelState& state;
    PanelOwner* owner = nullptr;
    wxSlider* delaySlider = nullptr;
};
