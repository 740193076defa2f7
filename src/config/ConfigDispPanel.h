#pragma once
// The display settings page: the hold-off count (stored at every valid change
// of its entry; its spin button steps the entry and takes no typed text,
// SpinArrows), the samples per division (stored only when the page
// is collected), and the two hosted sub-panels for the graticule and the
// acquisition sizes. Page 1 of the configuration editor on its working copy,
// and the whole content of the display settings dialog on a copy of the live
// record. GUI thread.
#include "config/ConfigPage.h"
#include "config/PageBindings.h"
#include "settings/DispControl.h"

#include <wx/panel.h>

class CommonVariables;
class ConfigAxisPanel;
class ConfigBuffSetPanel;
class wxChoice;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class ConfigDispPanel : public wxPanel, public ConfigPage {
public:
    // Largest hold-off count the entry and the spin button accept (the
    // settings file loads the same 0..200).
    static constexpr int kHoldOffMax = DispControl::kHoldOffMax;

    // live: the application's settings object (the input-field colour);
    // sampleCapacity: samples per channel of the sample store.
    ConfigDispPanel(wxWindow* parent, CommonVariables& live, int sampleCapacity, wxWindowID id = wxID_ANY);

    // Hands the record on to both sub-panels; shows nothing.
    void SetData(DispControl* record);
    void ShowValues() override;
    void CollectValues() override;
    // The hold-off count or an acquisition size.
    wxString RefusedEntry() const override;

    void OnHoldOffSpin(wxSpinEvent& event);

    ConfigAxisPanel* GetAxisPanel() const { return axisPanel; }
    ConfigBuffSetPanel* GetBuffSetPanel() const { return buffSetPanel; }
    wxTextCtrl* GetHoldOffEntry() const { return holdOffEntry; }
    wxSpinButton* GetHoldOffSpin() const { return holdOffSpin; }
    wxChoice* GetSamplesPerDivChoice() const { return samplesPerDiv; }

private:
    DispControl* record = nullptr;
    PageBindings bindings;
    // A valid count is stored and moves the spin button.
    BoundEntry<std::atomic<int>>* holdOff = nullptr;
    ConfigAxisPanel* axisPanel = nullptr;
    ConfigBuffSetPanel* buffSetPanel = nullptr;
    wxTextCtrl* holdOffEntry = nullptr;
    wxSpinButton* holdOffSpin = nullptr;
    wxChoice* samplesPerDiv = nullptr;
};
