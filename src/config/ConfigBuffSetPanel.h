#pragma once
// The acquisition sizes of the display page: the bound between high-speed and
// low-speed sampling and the six sample counts of the DispControl record. The
// high-speed buffer and single counts are the box's and only shown; the X-Y
// count and the three low-speed counts are validated on every change and
// stored at once when valid (the entry turns red otherwise). GUI thread.
#include <wx/colour.h>
#include <wx/panel.h>

#include <atomic>

class CommonVariables;
class DispControl;
class wxChoice;
class wxComboBox;
class wxCommandEvent;
class wxTextCtrl;
struct CountRule;

class ConfigBuffSetPanel : public wxPanel {
public:
    static const wxWindowID ID_PANEL12;
    static const wxWindowID ID_PANEL2;
    static const wxWindowID ID_HIGHLOWBOUND;
    static const wxWindowID ID_PANEL3;
    static const wxWindowID ID_PANEL13;
    static const wxWindowID ID_HIGHBOUNF;
    static const wxWindowID ID_PANEL1;
    static const wxWindowID ID_HIGHBUFFSIZE;
    static const wxWindowID ID_HIGHSINGLESIZE;
    static const wxWindowID ID_HIGHXYSIZE;
    static const wxWindowID ID_PANEL14;
    static const wxWindowID ID_LOWBOUND;
    static const wxWindowID ID_PANEL4;
    static const wxWindowID ID_LOWBUFFSIZE;
    static const wxWindowID ID_LOWSINGLESIZE;
    static const wxWindowID ID_LOWXYSIZE;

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
    // Nothing is left to collect: every valid value is stored at once.
    void CollectValues() {}
    // The display settings dialog shows the bound but does not let it change.
    void EnableSpeedBoundChoice(bool enable);

    void OnSpeedBoundSelect(wxCommandEvent& event);
    void OnHighXYSizeChange(wxCommandEvent& event);
    void OnLowBuffSizeChange(wxCommandEvent& event);
    void OnLowSingleSizeChange(wxCommandEvent& event);
    void OnLowXYSizeChange(wxCommandEvent& event);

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
    void BuildControls(const wxColour& fieldBack);
    // Validates the entry's text: stores a valid value into field at once,
    // shows the entry red otherwise.
    void CheckCount(wxComboBox* entry, const wxString& text, const CountRule& rule, std::atomic<int>& field,
                    const wxColour& normal);
    CountRule LowSpeedRule() const;

    DispControl* record = nullptr;
    const int sampleCapacity;
    wxChoice* speedBound = nullptr;
    wxTextCtrl* highBound = nullptr;
    wxTextCtrl* highBuffSize = nullptr;
    wxTextCtrl* highSingleSize = nullptr;
    wxComboBox* highXYSize = nullptr;
    wxTextCtrl* lowBound = nullptr;
    wxComboBox* lowBuffSize = nullptr;
    wxComboBox* lowSingleSize = nullptr;
    wxComboBox* lowXYSize = nullptr;
    // Valid backgrounds, taken at the end of construction.
    wxColour highXYNormal;
    wxColour lowNormal;
};
