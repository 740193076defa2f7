/*
 * Shows one channel's coupling on three buttons and, when the channel's input switch is under PC
 * control, lets a click change it. A click writes the code into the channel's Coupling in the
 * shared settings, highlights the matching button and asks the owner for a range switch.
 * SetCoupling only highlights. SetChannel and SetOwner belong before any click, since the channel
 * defaults to 0 and a null owner is skipped.
 */
#include "panel/DcAcSwitch.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {
const wxWindowID ID_AC = wxWindow::NewControlId();
const wxWindowID ID_GND = wxWindow::NewControlId();
const wxWindowID ID_DC = wxWindow::NewControlId();

constexpr int kButtonWidth = 32;
constexpr int kDcButtonHeight = 22;
constexpr int kButtonSideBorder = 5;
}

DcAcSwitch::DcAcSwitch(wxWindow* parent, CommonVariables& liveSettings, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), settings(liveSettings) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    dcButton = PanelLook::MakeButton(this, ID_DC, "DC", wxSize(kButtonWidth, kDcButtonHeight));
    dcButton->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTACTIVECAPTION));
    gndButton = PanelLook::MakeButton(this, ID_GND, "GND", wxSize(kButtonWidth, -1));
    acButton = PanelLook::MakeButton(this, ID_AC, "AC", wxSize(kButtonWidth, -1));
    for (wxButton* button : {dcButton, gndButton, acButton})
        row->Add(button, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, kButtonSideBorder);
    SetSizer(row);
    row->SetSizeHints(this);

    dcButton->Bind(wxEVT_BUTTON, &DcAcSwitch::OnDcClick, this);
    gndButton->Bind(wxEVT_BUTTON, &DcAcSwitch::OnGndClick, this);
    acButton->Bind(wxEVT_BUTTON, &DcAcSwitch::OnAcClick, this);
}

void DcAcSwitch::SetCoupling(int code) {
    HighlightButton(acButton, code == kCouplingAC);
    // Any code other than AC or DC lights GND, so exactly one button is selected for every code.
    HighlightButton(gndButton, code != kCouplingAC && code != kCouplingDC);
    HighlightButton(dcButton, code == kCouplingDC);
}

void DcAcSwitch::HighlightButton(wxButton* button, bool selected) { PanelLook::SetButtonSelected(button, selected, settings); }

void DcAcSwitch::OnDcClick(wxCommandEvent&) { ClickCoupling(kCouplingDC); }
void DcAcSwitch::OnGndClick(wxCommandEvent&) { ClickCoupling(kCouplingGND); }
void DcAcSwitch::OnAcClick(wxCommandEvent&) { ClickCoupling(kCouplingAC); }

void DcAcSwitch::ClickCoupling(int code) {
    // Under any other control type a click is ignored, and the buttons keep the last coupling
    // shown.
    if (settings.GetInputSwitchControl(channel).ControlType != kControlFromPc)
        return;
    // The new code is stored before the owner is asked for a range switch.
    settings.Coupling[channel] = code;
    SetCoupling(code);
    if (owner != nullptr)
        owner->SetRangeSwitchNeeded();
}
