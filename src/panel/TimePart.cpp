/*
 * Builds the time strip's widget tree and passes owner and mode changes on to its children. The
 * constructor nests the trigger group and a sunken inner panel holding Horizont, both TimeControl
 * knobs and Delayed inside an outer panel, with the optional settings panel to the left of that
 * column. SetOwner gives the owner to every child, and each timebase step goes through ActiveKnob.
 */
#include "panel/TimePart.h"

#include "panel/Delayed.h"
#include "panel/Horizont.h"
#include "panel/TimeControl.h"
#include "panel/TriggerControl.h"

#include <wx/sizer.h>

namespace {
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();

constexpr int kInnerWidth = 116;
constexpr int kInnerHeight = 143;
}

TimePart::TimePart(wxWindow* parent, PanelState& state, CommonVariables& settings,
                   const SettingsPanelFactory& makeSettingsPanel, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    outerPanel = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // An empty factory leaves settingsPanel null, so the settings row later holds only the column.
    if (makeSettingsPanel)
        settingsPanel = makeSettingsPanel(outerPanel);
    trigger = new TriggerControl(outerPanel, state, settings);
    innerPanel = new wxPanel(outerPanel, ID_PANEL2, wxDefaultPosition, wxSize(kInnerWidth, kInnerHeight),
                             wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
    horizont = new Horizont(innerPanel, state);
    timebaseA = new TimeControl(innerPanel, state, settings, TimeControl::kKnobA);
    delayed = new Delayed(innerPanel, state);
    timebaseB = new TimeControl(innerPanel, state, settings, TimeControl::kKnobB);

    auto* innerRow = new wxBoxSizer(wxHORIZONTAL);
    innerRow->Add(horizont, 0, wxALL, 2);
    innerRow->Add(timebaseA, 0, wxALL | wxEXPAND, 2);
    innerRow->Add(delayed, 0, wxTOP | wxBOTTOM | wxEXPAND, 2);
    innerRow->Add(timebaseB, 0, wxALL | wxEXPAND, 2);
    innerPanel->SetSizer(innerRow);
    innerRow->SetSizeHints(innerPanel);

    auto* triggerRow = new wxBoxSizer(wxHORIZONTAL);
    triggerRow->Add(trigger, 0, wxALL | wxEXPAND, 2);
    triggerRow->Add(innerPanel, 0, wxALL | wxEXPAND, 2);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(triggerRow, 0, wxEXPAND);
    auto* settingsRow = new wxBoxSizer(wxHORIZONTAL);
    if (settingsPanel != nullptr)
        settingsRow->Add(settingsPanel, 0, wxALL | wxEXPAND, 2);
    settingsRow->Add(column, 0, wxEXPAND);
    auto* outerRow = new wxBoxSizer(wxHORIZONTAL);
    outerRow->Add(settingsRow, 0, wxEXPAND);
    outerPanel->SetSizer(outerRow);
    // Fit sizes outerPanel to its content before SetSizeHints makes that its minimum, so the top
    // sizer below starts from the full strip's size.
    outerRow->Fit(outerPanel);
    outerRow->SetSizeHints(outerPanel);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(outerPanel, 1, wxEXPAND);
    SetSizer(top);
    top->SetSizeHints(this);

    timebaseA->SetTitle("TIMEBASE A");
    timebaseB->SetTitle("TIMEBASE B");
}

void TimePart::SetOwner(PanelOwner* newOwner) {
    owner = newOwner;
    trigger->SetOwner(newOwner);
    horizont->SetOwner(newOwner);
    delayed->SetOwner(newOwner);
    timebaseA->SetOwner(newOwner);
    timebaseB->SetOwner(newOwner);
}

// Only Horizont receives the mode; Delayed and timebase B are enabled in every mode, and nothing
// here disables them.
void TimePart::SetTimebaseMode(int mode) {
    horizont->SetTimebaseChecks(mode);
    delayed->Enable();
    timebaseB->Enable();
}

// Reads the mode from Horizont on each call rather than keeping its own copy; only kModeB selects
// B.
TimeControl* TimePart::ActiveKnob() const {
    return horizont->GetTimebaseMode() == Horizont::kModeB ? timebaseB : timebaseA;
}

void TimePart::StepTimebaseUp() { ActiveKnob()->StepUp(); }
void TimePart::StepTimebaseDown() { ActiveKnob()->StepDown(); }
