#pragma once
// The acquisition sizes of the display page: the bound between high-speed and
// low-speed sampling and the six sample counts of the DispControl record. The
// high-speed buffer and single counts are the box's and only shown; the X-Y
// count and the three low-speed counts are validated on every change and
// stored at once when valid (the entry turns red otherwise). GUI thread.
#include "config/PageBindings.h"

#include <wx/colour.h>
#include <wx/panel.h>

class CommonVariables;
class DispControl;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

class ConfigBuffSetPanel : public wxPanel {
public:
    // Smallest count any entry accepts.
    static constexpr int kSmallestCount = 240;

    // live: the application's settings object (the input-field colour);
    // sampleCapacity: samples per channel of the sample store, the largest
    // low-speed count.
    ConfigBuffSetPanel(wxWindow* parent, CommonVariables& live, int sampleCapacity, wxWindowID id = wxID_ANY);

    void SetData(DispControl* record);
    // Puts the record into the controls. Not an edit: no validation, nothing
    // stored, no background changes.
    void ShowValues();
    // The display settings dialog shows the bound but does not let it change.
    void EnableSpeedBoundChoice(bool enable);
    // The label of a count entry that shows a refused text (with its speed
    // class), or empty.
    wxString RefusedEntry() const;

    wxChoice* GetSpeedBoundChoice() const { return speedBound; }
    wxTextCtrl* GetHighBoundText() const { return highBound; }
    wxTextCtrl* GetLowBoundText() const { return lowBound; }
    wxTextCtrl* GetHighBuffSizeText() const { return highBuffSize; }
    wxTextCtrl* GetHighSingleSizeText() const { return highSingleSize; }
    wxComboBox* GetHighXYSizeEntry() const { return highXYSize; }
    wxComboBox* GetLowBuffSizeEntry() const { return lowBuffSize; }
    wxComboBox* GetLowSingleSizeEntry() const { return lowSingleSize; }
    wxComboBox* GetLowXYSizeEntry() const { return lowXYSize; }

private:
    void BuildControls();
    void BindControls();

    DispControl* record = nullptr;
    const int sampleCapacity;
    // The count entries' background while valid (the settings' input-field colour).
    const wxColour fieldBack;
    PageBindings bindings;
    wxChoice* speedBound = nullptr;
    wxTextCtrl* highBound = nullptr;
    wxTextCtrl* highBuffSize = nullptr;
    wxTextCtrl* highSingleSize = nullptr;
    wxComboBox* highXYSize = nullptr;
    wxTextCtrl* lowBound = nullptr;
    wxComboBox* lowBuffSize = nullptr;
    wxComboBox* lowSingleSize = nullptr;
    wxComboBox* lowXYSize = nullptr;
};
