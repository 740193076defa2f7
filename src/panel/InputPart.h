#pragma once
// One channel's vertical front panel: the channel name, the register-position
// slider (the box applies it: written to VerticalPosition, range switch
// requested), the display-position slider (only shifts the drawn trace:
// mirrored into PanelState, scope redrawn), the range dial and the coupling
// buttons. GUI thread; the acquisition side reaches Get/SetRegPosition and
// the coupling buttons only through GuiHop.
#include <wx/panel.h>

class ChannelControl;
class CommonVariables;
class DcAcSwitch;
class InputRange;
class PanelOwner;
struct PanelState;
class wxButton;
class wxMouseEvent;
class wxScrollEvent;
class wxSlider;
class wxStaticText;

class InputPart : public wxPanel {
public:
    static constexpr int kRegPosCentre = 128;
    static constexpr int kRegPosMax = 255;
    static constexpr int kDisplayPosLimit = 200;

    // settings: the live settings the channel's controls read and write.
    InputPart(wxWindow* parent, PanelState& state, CommonVariables& settings, wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner);
    int GetChannel() const;
    void SetChannel(int channel);
    void SetChannelControl(ChannelControl* control) { channelControl = control; }
    ChannelControl* GetChannelControl() const { return channelControl; }
    // The display-position slider, -200..200.
    double GetDisplayPosition() const;
    void SetChannelName(const wxString& name);
    void SetCoupling(int code);
    int GetRegPosition() const;
    // Moves the slider only: no settings, no range switch, no redraw.
    void SetRegPosition(int value);
    void SetTraceColour(const wxColour& colour);

    InputRange* GetRange() const { return range; }
    DcAcSwitch* GetCouplingSwitch() const { return couplingSwitch; }
    wxSlider* GetRegPositionSlider() const { return regPosSlider; }
    wxSlider* GetDisplayPositionSlider() const { return positionSlider; }
    wxButton* GetZeroButton() const { return zeroButton; }
    wxButton* GetResetButton() const { return resetButton; }
    wxWindow* GetInnerPanel() const { return innerPanel; }
    wxStaticText* GetChannelLabel() const { return channelLabel; }

    void OnRegPosTrack(wxScrollEvent& event);
    void OnRegPosChanged(wxScrollEvent& event);
    void OnZeroPositionClick(wxCommandEvent& event);
    void OnPositionTrack(wxScrollEvent& event);
    void OnPositionChanged(wxScrollEvent& event);
    void OnInitPosClick(wxCommandEvent& event);
    void OnEnterWindow(wxMouseEvent& event);

private:
    void StoreRegPosition(int value);
    void DisplayPositionChanged();

    PanelState& state;
    CommonVariables& settings;
    PanelOwner* owner = nullptr;
    ChannelControl* channelControl = nullptr;
    wxPanel* innerPanel = nullptr;
    wxStaticText* channelLabel = nullptr;
    wxSlider* regPosSlider = nullptr;
    wxButton* zeroButton = nullptr;
    InputRange* range = nullptr;
    DcAcSwitch* couplingSwitch = nullptr;
    wxSlider* positionSlider = nullptr;
    wxButton* resetButton = nullptr;
};
