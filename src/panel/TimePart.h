#pragma once
// The strip below the scope: the settings buttons, TRIGGER, and on a sunken
// panel HORIZONTAL, TIMEBASE A, DELAYED SWEEP and TIMEBASE B. It builds the
// layout, passes the horizontal mode to Horizont and routes a timebase step
// to the knob the mode makes active. GUI thread only.
#include <wx/panel.h>

#include <functional>

class CommonVariables;
class Delayed;
class Horizont;
class PanelOwner;
struct PanelState;
class TimeControl;
class TriggerControl;

class TimePart : public wxPanel {
public:
    // Builds the settings button panel (it lives with the main window's code)
    // as a child of the given parent; may be empty, leaving its place out.
    using SettingsPanelFactory = std::function<wxWindow*(wxWindow* parent)>;

    // settings: the live settings the trigger and the knobs read and write.
    TimePart(wxWindow* parent, PanelState& state, CommonVariables& settings,
             const SettingsPanelFactory& makeSettingsPanel = {}, wxWindowID id = wxID_ANY);

    // Hands the owner to the trigger, horizontal and delayed panels and both
    // knobs (the trigger panel then shows its colours).
    void SetOwner(PanelOwner* newOwner);
    PanelOwner* GetOwner() const { return owner; }

    wxWindow* GetSettingsPanel() const { return settingsPanel; }
    TriggerControl* GetTrigger() const { return trigger; }
    Horizont* GetHorizont() const { return horizont; }
    TimeControl* GetTimebaseA() const { return timebaseA; }
    TimeControl* GetTimebaseB() const { return timebaseB; }
    Delayed* GetDelayed() const { return delayed; }

    void SetTimebaseMode(int mode);
    // Steps the knob that the horizontal mode makes active (B in mode 3, else A).
    void StepTimebaseUp();
    void StepTimebaseDown();

private:
    TimeControl* ActiveKnob() const;

    PanelOwner* owner = nullptr;
    wxWindow* settingsPanel = nullptr;
    TriggerControl* trigger = nullptr;
    Horizont* horizont = nullptr;
    TimeControl* timebaseA = nullptr;
    TimeControl* timebaseB = nullptr;
    Delayed* delayed = nullptr;
    wxPanel* innerPanel = nullptr;
    wxPanel* outerPanel = nullptr;
};
