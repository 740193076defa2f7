/*
 * Builds the VERTICAL group: a caption, a sunken area with one name, ON and INV row per channel,
 * and a column of NORM, ADD and X-Y buttons. Each click goes to a handler that changes the
 * VerticalModeState model and then calls Changed(). Changed() runs ShowState(), which repaints and
 * enables the buttons from the model and copies its flags into PanelState, and then asks the owner
 * for an erase-and-redraw. Until Init() sets the owner, changes only reach the buttons and
 * PanelState.
 */
#include "panel/Vertical.h"

#include "panel/PanelLook.h"
#include "panel/PanelOwner.h"
#include "store/PanelState.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Each id is taken from wxWidgets' pool of new control ids when the program starts, so it cannot
// clash with ids handed out elsewhere.
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_CHAN_ON1 = wxWindow::NewControlId();
const wxWindowID ID_CHAN_INV1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_CHAN_ON2 = wxWindow::NewControlId();
const wxWindowID ID_CHAN_INV2 = wxWindow::NewControlId();
const wxWindowID ID_VERT_NORM = wxWindow::NewControlId();
const wxWindowID ID_VERT_ADD = wxWindow::NewControlId();
const wxWindowID ID_VERT_XY = wxWindow::NewControlId();

constexpr int kCaptionFontSize = 14;
const wxSize kChannelButtonSize(32, 24);
const wxSize kModeButtonSize(40, 24);
constexpr int kBorder5 = 5;
}  // namespace

// state and settings are held as references, so both must outlive this panel.
Vertical::Vertical(wxWindow* parent, PanelState& panelState, const CommonVariables& liveSettings, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), state(panelState), settings(liveSettings) {
    auto* caption = new wxStaticText(this, ID_STATICTEXT1, "VERTICAL", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);
    caption->SetFont(PanelLook::CourierFont(kCaptionFontSize, true));
    PanelLook::FitCaption(caption);
    // channelArea is a child of buttonArea, not of this panel, so that areaRow can lay it beside
    // the mode column.
    auto* buttonArea = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* channelArea = new wxPanel(buttonArea, ID_PANEL2, wxDefaultPosition, wxDefaultSize,
                                    wxSUNKEN_BORDER | wxTAB_TRAVERSAL);

    // Parallel arrays indexed by channel, so one loop builds both rows; the index c is also the
    // channel number the model takes.
    const wxWindowID onIds[2] = {ID_CHAN_ON1, ID_CHAN_ON2};
    const wxWindowID invIds[2] = {ID_CHAN_INV1, ID_CHAN_INV2};
    const wxWindowID captionIds[2] = {ID_STATICTEXT2, ID_STATICTEXT3};
    const char* const names[2] = {"CH.1", "CH.2"};
    auto* channelColumn = new wxBoxSizer(wxVERTICAL);
    for (int c = 0; c < 2; ++c) {
        auto* name = new wxStaticText(channelArea, captionIds[c], names[c]);
        PanelLook::FitCaption(name);
        onButton[c] = PanelLook::MakeButton(channelArea, onIds[c], "ON", kChannelButtonSize);
        invButton[c] = PanelLook::MakeButton(channelArea, invIds[c], "INV", kChannelButtonSize);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(name, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder5);
        row->Add(onButton[c], 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder5);
        // INV alone gets proportion 1 and no left border, so it takes the row's spare width and
        // sits close to ON.
        row->Add(invButton[c], 1, wxRIGHT | wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, kBorder5);
        channelColumn->Add(row, 0, wxEXPAND);
    }
    channelArea->SetSizer(channelColumn);
    // The size hints make channelArea at least as large as its two rows before areaRow measures
    // it.
    channelColumn->SetSizeHints(channelArea);

    normButton = PanelLook::MakeButton(buttonArea, ID_VERT_NORM, "NORM", kModeButtonSize);
    addButton = PanelLook::MakeButton(buttonArea, ID_VERT_ADD, "ADD", kModeButtonSize);
    xyButton = PanelLook::MakeButton(buttonArea, ID_VERT_XY, "X-Y", kModeButtonSize);
    auto* modeColumn = new wxBoxSizer(wxVERTICAL);
    // NORM and X-Y get proportion 1 and ADD gets 0, so any extra height in the column goes to the
    // outer two buttons.
    modeColumn->Add(normButton, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 1);
    modeColumn->Add(addButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 1);
    modeColumn->Add(xyButton, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 1);
    auto* areaRow = new wxBoxSizer(wxHORIZONTAL);
    areaRow->Add(channelArea, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder5);
    areaRow->Add(modeColumn, 0, wxALIGN_CENTER_VERTICAL);
    buttonArea->SetSizer(areaRow);
    areaRow->SetSizeHints(buttonArea);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(caption, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder5);
    top->Add(buttonArea, 0, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);

    // Handlers are bound on each button object, so a handler runs only for its own button's
    // clicks.
    onButton[0]->Bind(wxEVT_BUTTON, &Vertical::OnCh1OnClick, this);
    onButton[1]->Bind(wxEVT_BUTTON, &Vertical::OnCh2OnClick, this);
    invButton[0]->Bind(wxEVT_BUTTON, &Vertical::OnCh1InvClick, this);
    invButton[1]->Bind(wxEVT_BUTTON, &Vertical::OnCh2InvClick, this);
    normButton->Bind(wxEVT_BUTTON, &Vertical::OnNormClick, this);
    addButton->Bind(wxEVT_BUTTON, &Vertical::OnAddClick, this);
    xyButton->Bind(wxEVT_BUTTON, &Vertical::OnXyClick, this);
}

// The model is reset before ShowState(), so the buttons and PanelState start in NORM with both
// channels on and neither inverted; no redraw is requested here.
void Vertical::Init(PanelOwner* newOwner) {
    owner = newOwner;
    model.Reset();
    ShowState();
}

// This is the only place that writes this panel's flags into PanelState, so any change made
// without it leaves PanelState stale.
void Vertical::ShowState() {
    PanelLook::SetButtonSelected(normButton, model.Mode() == VerticalModeState::kNorm, settings);
    PanelLook::SetButtonSelected(addButton, model.Mode() == VerticalModeState::kAdd, settings);
    PanelLook::SetButtonSelected(xyButton, model.Mode() == VerticalModeState::kXy, settings);
    for (int c = 0; c < 2; ++c) {
        PanelLook::SetButtonSelected(onButton[c], model.IsOn(c), settings);
        PanelLook::SetButtonSelected(invButton[c], model.IsInverted(c), settings);
        // ON is enabled only in NORM, INV only while its channel is on, and ADD and X-Y only while
        // both channels are on.
        onButton[c]->Enable(model.OnButtonEnabled(c));
        invButton[c]->Enable(model.InvButtonEnabled(c));
        state.channelOn[c] = model.IsOn(c);
        state.inverted[c] = model.IsInverted(c);
    }
    addButton->Enable(model.AddXyEnabled());
    xyButton->Enable(model.AddXyEnabled());
    state.verticalMode = model.Mode();
}

// While owner is null (before Init), only the buttons and PanelState change.
void Vertical::Changed() {
    ShowState();
    if (owner != nullptr)
        owner->RequestEraseRedraw();
}

void Vertical::ToggleOn(int channel) {
    model.ToggleOn(channel);
    Changed();
}

void Vertical::ToggleInverted(int channel) {
    model.ToggleInverted(channel);
    Changed();
}

// CH.1 is channel index 0 and CH.2 is index 1.
void Vertical::OnCh1OnClick(wxCommandEvent&) { ToggleOn(0); }
void Vertical::OnCh2OnClick(wxCommandEvent&) { ToggleOn(1); }
void Vertical::OnCh1InvClick(wxCommandEvent&) { ToggleInverted(0); }
void Vertical::OnCh2InvClick(wxCommandEvent&) { ToggleInverted(1); }

// SelectNorm always succeeds, so a redraw follows even when the mode was already NORM.
void Vertical::OnNormClick(wxCommandEvent&) {
    model.SelectNorm();
    Changed();
}

// When a channel is off, SelectAdd changes nothing and returns false, so no redraw is requested.
void Vertical::OnAddClick(wxCommandEvent&) {
    if (model.SelectAdd())
        Changed();
}

void Vertical::OnXyClick(wxCommandEvent&) {
    if (model.SelectXy())
        Changed();
}
