#pragma once
// The three coupling buttons "DC", "GND" and "AC" of one channel. They show
// the channel's Coupling; when the PC sets the coupling (input switch control
// type 2) a click also changes it and asks for a range switch. GUI thread;
// the acquisition side reaches SetCoupling only through GuiHop.
#include <wx/panel.h>

class CommonVariables;
class PanelOwner;
class wxButton;

class DcAcSwitch : public wxPanel {
public:
    // settings: the channel's Coupling and input switching, the button colours.
    DcAcSwitch(wxWindow* parent, CommonVariables& settings, wxWindowID id = wxID_ANY);

    void SetOwner(PanelOwner* newOwner) { owner = newOwner; }
    void SetChannel(int channel) { this->channel = static_cast<unsigned char>(channel); }
    int GetChannel() const { return channel; }

    // Shows a coupling: 0 DC, 1 AC, anything else GND. Stores and sends nothing.
    void SetCoupling(int code);
    void HighlightButton(wxButton* button, bool selected);

    wxButton* GetDcButton() const { return dcButton; }
    wxButton* GetGndButton() const { return gndButton; }
    wxButton* GetAcButton() const { return acButton; }

    void OnDcClick(wxCommandEvent& event);
    void OnGndClick(wxCommandEvent& event);
    void OnAcClick(wxCommandEvent& event);

private:
    void ClickCoupling(int code);

    CommonVariables& settings;
    PanelOwner* owner = nullptr;
    unsigned char channel = 0;
    wxButton* acButton = nullptr;
    wxButton* gndButton = nullptr;
    wxButton* dcButton = nullptr;
};
