/*
 * Builds the HORIZONTAL group and routes its input. A mode click, on a check box or on the panel
 * around it, goes through RequestMode to the owner; with no owner, the stored mode is ticked
 * again. HOLD and SINGLE ask the owner for a display-mode change and do nothing without one. The
 * POSITION slider and the mode are copied into the shared PanelState, and a slider change also
 * asks the owner for an erase-and-redraw. SetOwner must run before any of this reaches the owner.
 */
#include "panel/Horizont.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "store/PanelState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
// Each NewControlId call returns a distinct automatically allocated id, so these ids never collide
// with one another.
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_TIMEBASE_PANELA = wxWindow::NewControlId();
const wxWindowID ID_CHECKBOX1 = wxWindow::NewControlId();
const wxWindowID ID_TIMEBASE_PANELAB = wxWindow::NewControlId();
const wxWindowID ID_CHECKBOX2 = wxWindow::NewControlId();
const wxWindowID ID_TIMEBASE_PANELB = wxWindow::NewControlId();
const wxWindowID ID_CHECKBOX3 = wxWindow::NewControlId();
const wxWindowID ID_HOLD = wxWindow::NewControlId();
const wxWindowID ID_CAPTURE = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
const wxWindowID ID_SLIDER1 = wxWindow::NewControlId();

constexpr int kCaptionFontSize = 14;
constexpr int kBodyWidth = 130;
constexpr int kBodyHeight = 147;
constexpr int kSliderPageSize = 10;
// HOLD and SINGLE start a run with the display settings' single-shot count.
constexpr int kSingleShotLength = -1;
}

Horizont::Horizont(wxWindow* parent, PanelState& panelState, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), state(panelState) {
    auto* caption = new wxStaticText(this, ID_STATICTEXT1, "HORIZONTAL", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);
    caption->SetFont(PanelLook::CourierFont(kCaptionFontSize, true));
    PanelLook::FitCaption(caption);
    auto* body = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxSize(kBodyWidth, kBodyHeight), wxTAB_TRAVERSAL);
    auto* bodySizer = new wxBoxSizer(wxVERTICAL);

    // The three arrays are indexed together: entry i is the row for mode i + 1, which is why
    // SetTimebaseChecks ticks checks[i] when i + 1 equals the mode.
    const wxWindowID panelIds[3] = {ID_TIMEBASE_PANELA, ID_TIMEBASE_PANELAB, ID_TIMEBASE_PANELB};
    const wxWindowID checkIds[3] = {ID_CHECKBOX1, ID_CHECKBOX2, ID_CHECKBOX3};
    const char* const labels[3] = {"TIMEBASE A", "A inten'd by B", "TIMEBASE B"};
    for (int i = 0; i < 3; ++i) {
        // Each check box sits in its own panel, so a click on the panel area beside the box also
        // selects the mode through the LEFT_DOWN bindings below.
        modePanels[i] = new wxPanel(body, panelIds[i], wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        checks[i] = new wxCheckBox(modePanels[i], checkIds[i], labels[i]);
        // Every box starts unticked; a tick appears only once SetTimebaseChecks runs.
        checks[i]->SetValue(false);
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        s->Add(checks[i], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        modePanels[i]->SetSizer(s);
        s->SetSizeHints(modePanels[i]);
        bodySizer->Add(modePanels[i], 0, wxEXPAND | wxALL, 2);
    }

    holdButton = new wxButton(body, ID_HOLD, "HOLD");
    singleButton = new wxButton(body, ID_CAPTURE, "SINGLE");
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(holdButton, 0, wxEXPAND);
    buttons->Add(singleButton, 0, wxEXPAND);
    bodySizer->Add(buttons, 0, wxEXPAND | wxALL, 3);

    auto* positionPanel = new wxPanel(body, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* positionCaption = new wxStaticText(positionPanel, ID_STATICTEXT5, "POSITION");
    PanelLook::FitCaption(positionCaption);
    // The slider runs from 0 to PanelState::kHorizontalPositionMax and starts at 0. Page steps
    // move it by 10 and arrow keys by 1.
    positionSlider = new wxSlider(positionPanel, ID_SLIDER1, 0, 0, PanelState::kHorizontalPositionMax);
    PanelLook::GrowToContent(positionSlider);
    positionSlider->SetPageSize(kSliderPageSize);
    positionSlider->SetLineSize(1);
    auto* positionSizer = new wxBoxSizer(wxVERTICAL);
    positionSizer->Add(positionCaption, 0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    positionSizer->Add(positionSlider, 0, wxEXPAND | wxALL, 3);
    positionPanel->SetSizer(positionSizer);
    positionSizer->SetSizeHints(positionPanel);
    bodySizer->Add(positionPanel, 0, wxEXPAND);

    body->SetSizer(bodySizer);
    bodySizer->SetSizeHints(body);
    // The sizer's minimum is raised, never lowered, to the designed 130 x 147. IncTo keeps the
    // larger value of each dimension, so a sizer minimum of 120 x 160 becomes 130 x 160.
    wxSize bodyMin = body->GetMinSize();
    bodyMin.IncTo(wxSize(kBodyWidth, kBodyHeight));
    body->SetMinSize(bodyMin);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(caption, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 3);
    top->Add(body, 1, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);

    checks[0]->Bind(wxEVT_CHECKBOX, &Horizont::OnCheckA, this);
    checks[1]->Bind(wxEVT_CHECKBOX, &Horizont::OnCheckAB, this);
    checks[2]->Bind(wxEVT_CHECKBOX, &Horizont::OnCheckB, this);
    modePanels[0]->Bind(wxEVT_LEFT_DOWN, &Horizont::OnPanelAClick, this);
    modePanels[1]->Bind(wxEVT_LEFT_DOWN, &Horizont::OnPanelABClick, this);
    modePanels[2]->Bind(wxEVT_LEFT_DOWN, &Horizont::OnPanelBClick, this);
    holdButton->Bind(wxEVT_BUTTON, &Horizont::OnHoldClick, this);
    singleButton->Bind(wxEVT_BUTTON, &Horizont::OnSingleClick, this);
    // Only SCROLL_CHANGED is bound, so the stored position and the redraw follow when a drag ends,
    // not while the thumb is tracking.
    positionSlider->Bind(wxEVT_SCROLL_CHANGED, &Horizont::OnPositionChanged, this);
    positionPanel->Bind(wxEVT_ENTER_WINDOW, &Horizont::OnPanelEnterWindow, this);
}

void Horizont::SetTimebaseChecks(int mode) {
    // Modes outside 1..3 fall back to TIMEBASE A: a mode of 0 or 5 stores 1 and ticks only the
    // first box.
    if (mode < kModeA || mode > kModeB)
        mode = kModeA;
    timebaseMode = mode;
    // The local copy returned by GetTimebaseMode and the shared copy in PanelState are updated
    // together, so they never disagree after this call.
    state.horizontalMode = mode;
    for (int i = 0; i < 3; ++i)
        checks[i]->SetValue(i + 1 == mode);
}

void Horizont::UpdateHoldButton() {
    holdButton->Enable();
    singleButton->Enable();
    // The label reads "HOLD" only when there is an owner and the display is in realtime. Without
    // an owner it always reads "REALTIME".
    const bool realtime = owner != nullptr && state.displayMode.load() == DisplayMode::kRealtime;
    holdButton->SetLabel(realtime ? "HOLD" : "REALTIME");
}

int Horizont::GetPosition() const { return positionSlider->GetValue(); }

void Horizont::SetPosition(int value) {
    // The value is read back after setting it, so PanelState stores what the slider actually holds
    // and matches the shown thumb.
    positionSlider->SetValue(value);
    state.horizontalPosition = positionSlider->GetValue();
}

void Horizont::RequestMode(int mode) {
    // With an owner, the request is only passed on, and this method leaves the boxes as the click
    // made them.
    if (owner != nullptr)
        owner->ChangeTimebaseMode(static_cast<unsigned int>(mode));
    else
        SetTimebaseChecks(timebaseMode);  // a click toggled the box; nobody decided yet
}

void Horizont::OnCheckA(wxCommandEvent&) { RequestMode(kModeA); }
void Horizont::OnCheckAB(wxCommandEvent&) { RequestMode(kModeAB); }
void Horizont::OnCheckB(wxCommandEvent&) { RequestMode(kModeB); }
void Horizont::OnPanelAClick(wxMouseEvent&) { RequestMode(kModeA); }
void Horizont::OnPanelABClick(wxMouseEvent&) { RequestMode(kModeAB); }
void Horizont::OnPanelBClick(wxMouseEvent&) { RequestMode(kModeB); }

void Horizont::OnHoldClick(wxCommandEvent&) {
    // Without an owner, HOLD does nothing. SINGLE below differs only in the display mode and its
    // last flag.
    if (owner != nullptr)
        owner->ChangeMode(DisplayMode::kHoldRequest, kSingleShotLength, true, false);
}

void Horizont::OnSingleClick(wxCommandEvent&) {
    if (owner != nullptr)
        owner->ChangeMode(DisplayMode::kSingle, kSingleShotLength, true, true);
}

void Horizont::OnPositionChanged(wxScrollEvent&) {
    // The position is stored before the redraw request so that the redraw reads the new value.
    state.horizontalPosition = positionSlider->GetValue();
    if (owner != nullptr)
        owner->RequestEraseRedraw();
}

void Horizont::OnPanelEnterWindow(wxMouseEvent& event) {
    // Hovering over the POSITION area gives the slider the keyboard focus, so keys act on it
    // without a click. Skip lets the enter event continue to other handlers.
    positionSlider->SetFocus();
    event.Skip();
}
