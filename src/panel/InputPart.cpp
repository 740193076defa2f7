/*
 * Builds one channel's vertical column and connects each control to where it takes effect. The
 * register-position slider writes the channel's VerticalPosition entry in the live settings and
 * asks the owner for a range switch, on every thumb move and on release. The display-position
 * slider writes only PanelState.displayPosition and asks for an erase-and-redraw. The range dial
 * and the coupling switch are child panels that receive the owner and channel handed in through
 * SetOwner and SetChannel, and GetChannel reads the channel back from the dial. Entering the panel
 * moves keyboard focus to one of the two sliders, chosen by the x position.
 */
#include "panel/InputPart.h"

#include "panel/DcAcSwitch.h"
#include "panel/InputRange.h"
#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "settings/CommonVariables.h"
#include "store/PanelState.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
const wxWindowID ID_INPUT_CONTROL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_REGPOS = wxWindow::NewControlId();
const wxWindowID ID_ZEROPOSITION = wxWindow::NewControlId();
const wxWindowID ID_POSITION = wxWindow::NewControlId();
const wxWindowID ID_INIT_POS = wxWindow::NewControlId();

constexpr int kPanelSize = 160;
constexpr int kLabelWidth = 141;
constexpr int kLabelHeight = 20;
constexpr int kLabelFontSize = 12;
constexpr int kRegSliderWidth = 21;
constexpr int kPosSliderWidth = 22;
constexpr int kSliderHeight = 140;
constexpr int kZButtonSize = 18;
constexpr int kSliderPageSize = 10;
constexpr int kZButtonBorder = 3;
constexpr int kLabelBorder = 3;
// Entering the panel left of this x focuses the register-position slider.
constexpr int kFocusSplitX = 50;

// Both Z buttons are 18 x 18 pixels and are built through PanelLook's common button helper.
wxButton* MakeZButton(wxWindow* parent, wxWindowID id) {
    return PanelLook::MakeButton(parent, id, "Z", wxSize(kZButtonSize, kZButtonSize));
}
}  // namespace

InputPart::InputPart(wxWindow* parent, PanelState& panelState, CommonVariables& liveSettings, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(kPanelSize, kPanelSize), wxTAB_TRAVERSAL),
      state(panelState),
      settings(liveSettings) {
    innerPanel = new wxPanel(this, ID_INPUT_CONTROL, wxDefaultPosition, wxDefaultSize, wxRAISED_BORDER | wxTAB_TRAVERSAL);

    channelLabel = new wxStaticText(innerPanel, ID_STATICTEXT1, "CH.1", wxDefaultPosition,
                                    wxSize(kLabelWidth, kLabelHeight), wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    channelLabel->SetFont(PanelLook::CourierFont(kLabelFontSize, true));
    channelLabel->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUHILIGHT));
    PanelLook::FitCaption(channelLabel);

    // The register position runs 0..255 and starts at the 128 centre; wxSL_INVERSE swaps the
    // slider's minimum and maximum ends.
    regPosSlider = new wxSlider(innerPanel, ID_REGPOS, kRegPosCentre, 0, kRegPosMax, wxDefaultPosition,
                                wxSize(kRegSliderWidth, kSliderHeight), wxSL_VERTICAL | wxSL_INVERSE);
    PanelLook::GrowToContent(regPosSlider);  // GTK's sliders are thicker than designed
    regPosSlider->SetPageSize(kSliderPageSize);
    regPosSlider->SetLineSize(1);
    zeroButton = MakeZButton(innerPanel, ID_ZEROPOSITION);
    range = new InputRange(innerPanel, state, settings);
    couplingSwitch = new DcAcSwitch(innerPanel, settings);
    // The display-position slider runs from -200 to 200, starts at 0, and also has its ends
    // swapped.
    positionSlider = new wxSlider(innerPanel, ID_POSITION, 0, -kDisplayPosLimit, kDisplayPosLimit, wxDefaultPosition,
                                  wxSize(kPosSliderWidth, kSliderHeight), wxSL_VERTICAL | wxSL_INVERSE);
    PanelLook::GrowToContent(positionSlider);
    positionSlider->SetPageSize(kSliderPageSize);
    positionSlider->SetLineSize(1);
    resetButton = MakeZButton(innerPanel, ID_INIT_POS);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(regPosSlider, 1, wxALIGN_CENTER_HORIZONTAL);
    left->Add(zeroButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kZButtonBorder);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(range, 1, wxALIGN_CENTER_HORIZONTAL);
    middle->Add(couplingSwitch, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(positionSlider, 1, wxALIGN_CENTER_HORIZONTAL);
    right->Add(resetButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kZButtonBorder);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The two slider columns keep their own width, while the middle column with the dial and the
    // coupling switch takes any extra width.
    row->Add(left, 0, wxEXPAND);
    row->Add(middle, 1, wxEXPAND);
    row->Add(right, 0, wxEXPAND);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(channelLabel, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, kLabelBorder);
    inner->Add(row, 1, wxEXPAND);
    innerPanel->SetSizer(inner);
    inner->SetSizeHints(innerPanel);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(innerPanel, 1, wxEXPAND | wxALL, 1);
    SetSizer(outer);
    outer->SetSizeHints(this);

    // Enter is bound on the inner panel, so the x that OnEnterWindow tests is measured from the
    // inner panel's left edge.
    innerPanel->Bind(wxEVT_ENTER_WINDOW, &InputPart::OnEnterWindow, this);
    regPosSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &InputPart::OnRegPosTrack, this);
    // THUMBRELEASE and SCROLL_CHANGED both store the value, so the final position is written
    // however the drag ends; THUMBTRACK writes every step on the way.
    regPosSlider->Bind(wxEVT_SCROLL_THUMBRELEASE, &InputPart::OnRegPosChanged, this);
    regPosSlider->Bind(wxEVT_SCROLL_CHANGED, &InputPart::OnRegPosChanged, this);
    zeroButton->Bind(wxEVT_BUTTON, &InputPart::OnZeroPositionClick, this);
    positionSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &InputPart::OnPositionTrack, this);
    positionSlider->Bind(wxEVT_SCROLL_CHANGED, &InputPart::OnPositionChanged, this);
    resetButton->Bind(wxEVT_BUTTON, &InputPart::OnInitPosClick, this);

    // The dial hands focus to these sliders when the mouse leaves it: the first argument is the
    // display-position slider and the second the register-position slider. Redraw then paints the
    // dial once with its initial state.
    range->SetFocusTargets(positionSlider, regPosSlider);
    range->Redraw();
}

void InputPart::SetOwner(PanelOwner* newOwner) {
    // The owner is also passed to the child dial and switch, so that their clicks can reach it.
    owner = newOwner;
    range->SetOwner(newOwner);
    couplingSwitch->SetOwner(newOwner);
}

int InputPart::GetChannel() const { return range->GetChannel(); }

void InputPart::SetChannel(int channel) {
    // The children learn the channel first. GetChannel then reads it back from the range dial, so
    // the current slider value is stored under the new channel's display position.
    range->SetChannel(channel);
    couplingSwitch->SetChannel(channel);
    state.displayPosition[GetChannel()] = positionSlider->GetValue();
}

double InputPart::GetDisplayPosition() const { return positionSlider->GetValue(); }

void InputPart::SetChannelName(const wxString& name) { channelLabel->SetLabel(name); }

void InputPart::SetCoupling(int code) { couplingSwitch->SetCoupling(code); }

int InputPart::GetRegPosition() const { return regPosSlider->GetValue(); }

void InputPart::SetRegPosition(int value) { regPosSlider->SetValue(value); }

void InputPart::SetTraceColour(const wxColour& colour) {
    channelLabel->SetForegroundColour(colour);
    channelLabel->Refresh();
}

void InputPart::StoreRegPosition(int value) {
    // The settings are written whether or not there is an owner; only the range-switch request
    // needs one.
    settings.VerticalPosition[GetChannel()] = value;
    if (owner != nullptr)
        owner->SetRangeSwitchNeeded();
}

void InputPart::OnRegPosTrack(wxScrollEvent&) { StoreRegPosition(regPosSlider->GetValue()); }
void InputPart::OnRegPosChanged(wxScrollEvent&) { StoreRegPosition(regPosSlider->GetValue()); }

void InputPart::OnZeroPositionClick(wxCommandEvent&) {
    // SetValue on a wxSlider raises no scroll event, so after the thumb moves to 128 the value is
    // stored explicitly.
    regPosSlider->SetValue(kRegPosCentre);
    StoreRegPosition(kRegPosCentre);
}

void InputPart::DisplayPositionChanged() {
    // The entry is indexed by the dial's channel, so SetChannel must have run for the right
    // channel's position to change.
    state.displayPosition[GetChannel()] = positionSlider->GetValue();
    if (owner != nullptr)
        owner->RequestEraseRedraw();
}

void InputPart::OnPositionTrack(wxScrollEvent&) { DisplayPositionChanged(); }
void InputPart::OnPositionChanged(wxScrollEvent&) { DisplayPositionChanged(); }

void InputPart::OnInitPosClick(wxCommandEvent&) {
    // As with the zero button, SetValue raises no event, so DisplayPositionChanged runs by hand to
    // store 0 and request the redraw.
    positionSlider->SetValue(0);
    DisplayPositionChanged();
}

void InputPart::OnEnterWindow(wxMouseEvent& event) {
    // The left column holds the register-position slider. Entering at x 30 focuses that slider,
    // and entering at x 120 focuses the display-position slider.
    if (event.GetX() < kFocusSplitX)
        regPosSlider->SetFocus();
    else
        positionSlider->SetFocus();
    // Skip lets the enter event reach other handlers too.
    event.Skip();
}
