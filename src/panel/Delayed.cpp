/*
 * Builds the delayed-sweep panel, a caption over a vertical slider running from 0 to kDelayMax and
 * starting at kDelayInitial. Each step of a thumb drag and each finished move copies the slider
 * value into PanelState and asks the owner to erase and redraw. GetDelay scales the same value to
 * a fraction: 500 gives 0.5. Moving the mouse into the slider's panel gives the slider keyboard
 * focus.
 */
#include "panel/Delayed.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "store/PanelState.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_DELAY_TIME = wxWindow::NewControlId();

constexpr int kCaptionFontSize = 14;
constexpr int kSliderWidth = 22;
constexpr int kSliderHeight = 80;
constexpr int kSliderPageSize = 50;
constexpr double kDelayUnit = 0.001;
}

Delayed::Delayed(wxWindow* parent, PanelState& panelState, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxRAISED_BORDER | wxTAB_TRAVERSAL), state(panelState) {
    auto* caption = new wxStaticText(this, ID_STATICTEXT1, "DELAYED\nSWEEP", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE);
    caption->SetFont(PanelLook::CourierFont(kCaptionFontSize, true));
    PanelLook::FitCaption(caption);
    auto* inner = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    delaySlider = new wxSlider(inner, ID_DELAY_TIME, kDelayInitial, 0, kDelayMax, wxDefaultPosition,
                               wxSize(kSliderWidth, kSliderHeight), wxSL_VERTICAL | wxSL_INVERSE);
    PanelLook::GrowToContent(delaySlider);  // GTK's sliders are thicker than designed
    // The page keys move the slider 50 steps and the arrow keys move it 1.
    delaySlider->SetPageSize(kSliderPageSize);
    delaySlider->SetLineSize(1);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    innerSizer->Add(delaySlider, 1, wxALIGN_CENTER_HORIZONTAL);
    inner->SetSizer(innerSizer);
    innerSizer->SetSizeHints(inner);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(caption, 0, wxEXPAND | wxBOTTOM | wxLEFT | wxRIGHT, 2);
    top->Add(inner, 1, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);

    delaySlider->Bind(wxEVT_SCROLL_THUMBTRACK, &Delayed::OnDelayTrack, this);
    delaySlider->Bind(wxEVT_SCROLL_CHANGED, &Delayed::OnDelayChanged, this);
    inner->Bind(wxEVT_ENTER_WINDOW, &Delayed::OnPanelEnterWindow, this);
    // PanelState gets the starting value at once, before any scroll event.
    state.delaySlider = delaySlider->GetValue();
}

double Delayed::GetDelay() const { return delaySlider->GetValue() * kDelayUnit; }

void Delayed::DelayChanged() {
    state.delaySlider = delaySlider->GetValue();
    // With no owner, the state is still kept in step but nothing redraws.
    if (owner != nullptr)
        owner->RequestEraseRedraw();
}

void Delayed::OnDelayTrack(wxScrollEvent&) { DelayChanged(); }
void Delayed::OnDelayChanged(wxScrollEvent&) { DelayChanged(); }

void Delayed::OnPanelEnterWindow(wxMouseEvent& event) {
    delaySlider->SetFocus();
    // Skip lets the enter event reach other handlers as well.
    event.Skip();
}
