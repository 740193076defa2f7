#pragma once
// The "TRIGGER" group: mode (free run, NORM, AUTO), source channel, slope
// and the level slider. Mode, source and slope are mirrored into PanelState
// for SampleRequest::Build; the level is the settings' TriggerLevel, and a
// slider move asks for a range switch. GUI thread; the acquisition side moves
// the level slider only through GuiHop.
#include <wx/panel.h>

class CommonVariables;
class PanelOwner;
struct PanelState;
class wxButton;
class wxMouseEvent;
class wxScrollEvent;
class wxSlider;

class TriggerControl : public wxPanel {
public:
    static constexpr int kFreeRun = 0;
    static constexpr int kNorm = 1;
    static constexpr int kAuto = 2;
    static constexpr int kSourceCh1 = 1;
    static constexpr int kSourceCh2 = 2;
    static constexpr int kRising = 1;
    static constexpr int kFalling = 2;
    static constexpr int kLevelCentre = 128;
    static constexpr int kLevelMax = 255;

    // The mode button's cycle: free run -> AUTO -> NORM -> free run.
    static int NextMode(int mode);

    // settings: the trigger level and the button colours.
    TriggerControl(wxWindow* parent, PanelState& state, CommonVariables& settings, wxWindowID id = wxID_ANY);

    // Owner, then re-applies mode, source and slope with their colours.
    void SetOwner(PanelOwner* newOwner);
    void SetMode(int mode);
    void SetSource(int source);
    void SetSlope(int slope);
    int GetMode() const { return mode; }
    int GetSource() const { return source; }
    int GetSlope() const { return slope; }
    // The level slider; setting it runs no handler.
    int GetLevelPosition() const;
    void SetLevelPosition(int level);

    wxButton* GetModeButton() const { return modeButton; }
    wxButton* GetCh1Button() const { return ch1Button; }
    wxButton* GetCh2Button() const { return ch2Button; }
    wxButton* GetRiseButton() const { return riseButton; }
    wxButton* GetFallButton() const { return fallButton; }
    wxSlider* GetLevelSlider() const { return levelSlider; }
    wxButton* GetZeroButton() const { return zeroButton; }

    void OnModeClick(wxCommandEvent& event);
    void OnCh1Click(wxCommandEvent& event);
    void OnCh2Click(wxCommandEvent& event);
    void OnRiseClick(wxCommandEvent& event);
    void OnFallClick(wxCommandEvent& event);
    void OnLevelTrack(wxScrollEvent& event);
    void OnLevelChanged(wxScrollEvent& event);
    void OnZeroLevelClick(wxCommandEvent& event);
    void OnPanelEnterWindow(wxMouseEvent& event);

private:
    void StoreLevel();

    PanelState& state;
    CommonVariables& settings;
    PanelOwner* owner = nullptr;
    int mode = kAuto;
    int source = kSourceCh1;
    int slope = kRising;
    wxSlider* levelSlider = nullptr;
    wxButton* zeroButton = nullptr;
    wxButton* modeButton = nullptr;
    wxButton* ch1Button = nullptr;
    wxButton* ch2Button = nullptr;
    wxButton* riseButton = nullptr;
    wxButton* fallButton = nullptr;
};
