/*
 * Builds the TRIGGER group and keeps its mode, source and slope in three places: the member
 * fields, the PanelState slots written by every setter, and the button colours, which are painted
 * only once an owner exists. The constructor lays out the slider, the zero button and the mode,
 * source and slope buttons, binds each event, then writes the starting values into PanelState.
 * SetOwner re-runs the three setters to paint them, while level changes go straight into
 * settings.TriggerLevel.
 */
#include "panel/TriggerControl.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "settings/CommonVariables.h"
#include "store/PanelState.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_SLIDER1 = wxWindow::NewControlId();
const wxWindowID ID_CLEAR_LEVEL = wxWindow::NewControlId();
const wxWindowID ID_TRG_AUTO = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_TRG_CH1 = wxWindow::NewControlId();
const wxWindowID ID_TRG_CH2 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_RAISE = wxWindow::NewControlId();
const wxWindowID ID_FALL = wxWindow::NewControlId();

constexpr int kPanelWidth = 163;
constexpr int kPanelHeight = 140;
constexpr int kCaptionFontSize = 14;
constexpr int kGroupFontSize = 11;
constexpr int kSliderWidth = 20;
constexpr int kSliderHeight = 140;
const wxSize kZButtonSize(18, 18);
const wxSize kWideButtonSize(60, 24);
const wxSize kSlopeButtonSize(24, 24);
}  // namespace

// Unknown values pass through unchanged: NextMode(5) returns 5, and SetMode(5) then keeps the
// button's current label.
int TriggerControl::NextMode(int current) {
    switch (current) {
    case kFreeRun: return kAuto;
    case kAuto: return kNorm;
    case kNorm: return kFreeRun;
    default: return current;
    }
}

TriggerControl::TriggerControl(wxWindow* parent, PanelState& panelState, CommonVariables& liveSettings,
                               wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(kPanelWidth, kPanelHeight), wxSUNKEN_BORDER | wxTAB_TRAVERSAL),
      state(panelState),
      settings(liveSettings) {
    auto* caption = new wxStaticText(this, ID_STATICTEXT1, "TRIGGER");
    caption->SetFont(PanelLook::CourierFont(kCaptionFontSize, true));
    PanelLook::FitCaption(caption);
    auto* levelArea = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);

    // Range 0..kLevelMax, starting at kLevelCentre (128 of 255); wxSL_INVERSE swaps which end of
    // the vertical slider holds the minimum.
    levelSlider = new wxSlider(levelArea, ID_SLIDER1, kLevelCentre, 0, kLevelMax, wxDefaultPosition,
                               wxSize(kSliderWidth, kSliderHeight), wxSL_VERTICAL | wxSL_INVERSE);
    PanelLook::GrowToContent(levelSlider);  // GTK's sliders are thicker than designed
    zeroButton = PanelLook::MakeButton(levelArea, ID_CLEAR_LEVEL, "Z", kZButtonSize);
    // Starting label only; SetMode, first run from SetOwner, replaces it with the label for the
    // current mode.
    modeButton = PanelLook::MakeButton(levelArea, ID_TRG_AUTO, wxString::FromUTF8("フリーラン"), kWideButtonSize);

    auto* sourceGroup = new wxPanel(levelArea, ID_PANEL4, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    auto* sourceCaption = new wxStaticText(sourceGroup, ID_STATICTEXT3, "SOURCE");
    sourceCaption->SetFont(PanelLook::CourierFont(kGroupFontSize, true));
    PanelLook::FitCaption(sourceCaption);
    ch1Button = PanelLook::MakeButton(sourceGroup, ID_TRG_CH1, "CH. 1", kWideButtonSize);
    ch2Button = PanelLook::MakeButton(sourceGroup, ID_TRG_CH2, "CH. 2", kWideButtonSize);
    auto* sourceSizer = new wxBoxSizer(wxVERTICAL);
    sourceSizer->Add(sourceCaption, 0, wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    sourceSizer->Add(ch1Button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    sourceSizer->Add(ch2Button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    sourceGroup->SetSizer(sourceSizer);
    sourceSizer->SetSizeHints(sourceGroup);

    auto* slopeGroup = new wxPanel(levelArea, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    auto* slopeCaption = new wxStaticText(slopeGroup, ID_STATICTEXT2, "SLOPE");
    slopeCaption->SetFont(PanelLook::CourierFont(kGroupFontSize, true));
    PanelLook::FitCaption(slopeCaption);
    auto* slopeButtons = new wxPanel(slopeGroup, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    riseButton = PanelLook::MakeButton(slopeButtons, ID_RAISE, wxString::FromUTF8("↑"), kSlopeButtonSize);
    fallButton = PanelLook::MakeButton(slopeButtons, ID_FALL, wxString::FromUTF8("↓"), kSlopeButtonSize);
    // SetDefault makes the rise button the default item of its top-level window.
    riseButton->SetDefault();
    auto* slopeRow = new wxBoxSizer(wxHORIZONTAL);
    slopeRow->Add(riseButton, 1, wxALL, 2);
    slopeRow->Add(fallButton, 1, wxALL, 2);
    slopeButtons->SetSizer(slopeRow);
    slopeRow->SetSizeHints(slopeButtons);
    auto* slopeSizer = new wxBoxSizer(wxVERTICAL);
    slopeSizer->Add(slopeCaption, 0, wxALIGN_CENTER_HORIZONTAL);
    slopeSizer->Add(slopeButtons, 0, wxALIGN_CENTER_HORIZONTAL);
    slopeGroup->SetSizer(slopeSizer);
    slopeSizer->SetSizeHints(slopeGroup);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(levelSlider, 1, wxEXPAND);
    left->Add(zeroButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(modeButton, 0, wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    right->Add(sourceGroup, 1, wxEXPAND | wxALL, 3);
    right->Add(slopeGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
    levelRow->Add(left, 0, wxEXPAND | wxALL, 5);
    levelRow->Add(right, 1, wxEXPAND);
    levelArea->SetSizer(levelRow);
    levelRow->SetSizeHints(levelArea);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(caption, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 4);
    top->Add(levelArea, 1, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);
    // Keyboard focus starts on the source group; the slider takes focus when the mouse enters the
    // level area.
    sourceGroup->SetFocus();

    levelArea->Bind(wxEVT_ENTER_WINDOW, &TriggerControl::OnPanelEnterWindow, this);
    // Dragging stores the level on every thumb step, and a release or any finished change, such as
    // a key or page step, stores it again, so settings.TriggerLevel matches the slider after every
    // path.
    levelSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &TriggerControl::OnLevelTrack, this);
    levelSlider->Bind(wxEVT_SCROLL_THUMBRELEASE, &TriggerControl::OnLevelChanged, this);
    levelSlider->Bind(wxEVT_SCROLL_CHANGED, &TriggerControl::OnLevelChanged, this);
    zeroButton->Bind(wxEVT_BUTTON, &TriggerControl::OnZeroLevelClick, this);
    modeButton->Bind(wxEVT_BUTTON, &TriggerControl::OnModeClick, this);
    ch1Button->Bind(wxEVT_BUTTON, &TriggerControl::OnCh1Click, this);
    ch2Button->Bind(wxEVT_BUTTON, &TriggerControl::OnCh2Click, this);
    riseButton->Bind(wxEVT_BUTTON, &TriggerControl::OnRiseClick, this);
    fallButton->Bind(wxEVT_BUTTON, &TriggerControl::OnFallClick, this);

    // The starting mode, source and slope reach PanelState here without touching button labels or
    // colours; SetOwner later applies them through the setters.
    owner = nullptr;
    mode = kAuto;
    source = kSourceCh1;
    slope = kRising;
    state.triggerMode = mode;
    state.triggerSource = source;
    state.triggerSlope = slope;
}

void TriggerControl::SetOwner(PanelOwner* newOwner) {
    owner = newOwner;
    SetMode(mode);
    SetSource(source);
    SetSlope(slope);
}

// state.triggerMode is written even without an owner, and the label is set on every call; only the
// colour waits for an owner. The button shows as selected just in AUTO, so free run and NORM
// differ only by their label.
void TriggerControl::SetMode(int newMode) {
    mode = newMode;
    state.triggerMode = mode;
    if (owner != nullptr)
        PanelLook::SetButtonSelected(modeButton, mode == kAuto, settings);
    switch (mode) {
    case kFreeRun: modeButton->SetLabel(wxString::FromUTF8("フリーラン")); break;
    case kNorm: modeButton->SetLabel("NORM"); break;
    case kAuto: modeButton->SetLabel("AUTO"); break;
    default: break;
    }
}

// Any source other than kSourceCh1 shows CH. 2 as selected, so exactly one source button is
// highlighted whatever the value; the stored value itself is not checked.
void TriggerControl::SetSource(int newSource) {
    source = newSource;
    state.triggerSource = source;
    if (owner == nullptr)
        return;
    PanelLook::SetButtonSelected(ch1Button, source == kSourceCh1, settings);
    PanelLook::SetButtonSelected(ch2Button, source != kSourceCh1, settings);
}

// As with the source, any slope other than kRising shows the fall button as selected.
void TriggerControl::SetSlope(int newSlope) {
    slope = newSlope;
    state.triggerSlope = slope;
    if (owner == nullptr)
        return;
    PanelLook::SetButtonSelected(riseButton, slope == kRising, settings);
    PanelLook::SetButtonSelected(fallButton, slope != kRising, settings);
}

int TriggerControl::GetLevelPosition() const { return levelSlider->GetValue(); }

// Leaves settings.TriggerLevel as it was; only the slider handlers and the zero button write it.
void TriggerControl::SetLevelPosition(int level) { levelSlider->SetValue(level); }

void TriggerControl::OnModeClick(wxCommandEvent&) { SetMode(NextMode(mode)); }
void TriggerControl::OnCh1Click(wxCommandEvent&) { SetSource(kSourceCh1); }
void TriggerControl::OnCh2Click(wxCommandEvent&) { SetSource(kSourceCh2); }
void TriggerControl::OnRiseClick(wxCommandEvent&) { SetSlope(kRising); }
void TriggerControl::OnFallClick(wxCommandEvent&) { SetSlope(kFalling); }

// Used by both thumb tracking and finished changes; the level is stored either way, but a range
// switch is asked for only once an owner is set.
void TriggerControl::StoreLevel() {
    settings.TriggerLevel = levelSlider->GetValue();
    if (owner != nullptr)
        owner->SetRangeSwitchNeeded();
}

void TriggerControl::OnLevelTrack(wxScrollEvent&) { StoreLevel(); }
void TriggerControl::OnLevelChanged(wxScrollEvent&) { StoreLevel(); }

// Resetting to kLevelCentre stores the level without asking the owner for a range switch, and
// wxSlider::SetValue raises no scroll event that would do so.
void TriggerControl::OnZeroLevelClick(wxCommandEvent&) {
    levelSlider->SetValue(kLevelCentre);
    settings.TriggerLevel = kLevelCentre;
}

// Skip passes the enter event on to any other handlers as well.
void TriggerControl::OnPanelEnterWindow(wxMouseEvent& event) {
    levelSlider->SetFocus();
    event.Skip();
}
