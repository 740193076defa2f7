#pragma once
// The "VERTICAL" group: display mode NORM / ADD / X-Y and each channel's
// "ON" and "INV". Every change is mirrored into PanelState and asks for an
// erase-and-redraw; nothing goes to the box. GUI thread only.
#include "panel/VerticalModeState.h"

#include <wx/panel.h>

class CommonVariables;
class PanelOwner;
struct PanelState;
class wxButton;

class Vertical : public wxPanel {
public:
    // settings: the button colours.
    Vertical(wxWindow* parent, PanelState& state, const CommonVariables& settings, wxWindowID id = wxID_ANY);

    // Owner, then NORM with both channels on and not inverted.
    void Init(PanelOwner* newOwner);

    int GetMode() const { return model.Mode(); }
    bool IsChannelOn(int channel) const { return model.IsOn(channel); }
    bool IsChannelInverted(int channel) const { return model.IsInverted(channel); }

    wxButton* GetOnButton(int channel) const { return onButton[channel]; }
    wxButton* GetInvButton(int channel) const { return invButton[channel]; }
    wxButton* GetNormButton() const { return normButton; }
    wxButton* GetAddButton() const { return addButton; }
    wxButton* GetXyButton() const { return xyButton; }

    void OnCh1OnClick(wxCommandEvent& event);
    void OnCh2OnClick(wxCommandEvent& event);
    void OnCh1InvClick(wxCommandEvent& event);
    void OnCh2InvClick(wxCommandEvent& event);
    void OnNormClick(wxCommandEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnXyClick(wxCommandEvent& event);

private:
    void ToggleOn(int channel);
    void ToggleInverted(int channel);
    // Colours, enabled states and mirrors from the model; then a redraw.
    void ShowState();
    void Changed();

    PanelState& state;
    const CommonVariables& settings;
    PanelOwner* owner = nullptr;
    VerticalModeState model;
    wxButton* onButton[2] = {nullptr, nullptr};
    wxButton* invButton[2] = {nullptr, nullptr};
    wxButton* normButton = nullptr;
    wxButton* addButton = nullptr;
    wxButton* xyButton = nullptr;
};
