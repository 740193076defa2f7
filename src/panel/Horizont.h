#pragma once
// The "HORIZONTAL" group: the horizontal mode (TIMEBASE A, A inten'd by B,
// TIMEBASE B), the HOLD and SINGLE buttons and the POSITION slider. Mode
// requests and the buttons go to the owner; the mode and the slider are
// mirrored into PanelState for the drawing and acquisition threads. GUI thread.
#include <wx/panel.h>

class PanelOwner;
struct PanelState;
class wxButton;
class wxCheckBox;
class wxMouseEvent;
class wxScrollEvent;
class wxSlider;

class Horizont : public wxPanel {
public:
    static constexpr int kModeA = 1;
    static constexpr int kModeAB = 2;
    static constexpr int kModeB = 3;

    Horizont(wxWindow* parent, PanelState& state, wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner) { owner = newOwner; }
    // Stores the mode (1..3, anything else 1) and ticks its box only.
    void SetTimebaseChecks(int mode);
    int GetTimebaseMode() const { return timebaseMode; }
    // Enables HOLD and SINGLE; HOLD reads "HOLD" in REALTIME, else "REALTIME".
    void UpdateHoldButton();
    // POSITION slider, 0..100; SetPosition also stores the value for the
    // drawing and acquisition threads (the owner sets 0 at each start).
    int GetPosition() const;
    void SetPosition(int value);

    wxCheckBox* GetCheckBox(int mode) const { return checks[mode - 1]; }
    wxPanel* GetModePanel(int mode) const { return modePanels[mode - 1]; }
    wxButton* GetHoldButton() const { return holdButton; }
    wxButton* GetSingleButton() const { return singleButton; }
    wxSlider* GetPositionSlider() const { return positionSlider; }

    void OnCheckA(wxCommandEvent& event);
    void OnCheckAB(wxCommandEvent& event);
    void OnCheckB(wxCommandEvent& event);
    void OnPanelAClick(wxMouseEvent& event);
    void OnPanelABClick(wxMouseEvent& event);
    void OnPanelBClick(wxMouseEvent& event);
    void OnHoldClick(wxCommandEvent& event);
    void OnSingleClick(wxCommandEvent& event);
    void OnPositionChanged(wxScrollEvent& event);
    void OnPanelEnterWindow(wxMouseEvent& event);

private:
    void RequestMode(int mode);

    PanelState& state;
    PanelOwner* owner = nullptr;
    int timebaseMode = kModeA;
    wxPanel* modePanels[3] = {nullptr, nullptr, nullptr};
    wxCheckBox* checks[3] = {nullptr, nullptr, nullptr};
    wxButton* holdButton = nullptr;
    wxButton* singleButton = nullptr;
    wxSlider* positionSlider = nullptr;
};
