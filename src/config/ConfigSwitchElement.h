#pragma once
// One channel's input switching on the editor's page 2: who controls the
// coupling, the coupling when it is fixed, and the DC / GND / AC control
// bytes (rows in that order) when the PC sets it. The control type reaches
// the record at once (and the element shows the record again); the fixed
// coupling and the bytes wait for CollectValues. GUI thread.
#include "config/PageBindings.h"

#include <wx/colour.h>
#include <wx/panel.h>

#include <array>

class ConfigHex;
class InputSwitchControl;
class wxChoice;
class wxStaticText;

class ConfigSwitchElement : public wxPanel {
public:
    // The rows of control bytes, top to bottom.
    enum Row { kRowDC = 0, kRowGND = 1, kRowAC = 2, kRows = 3 };

    // infoBack: the background of the choices and rows (the settings' colour 6).
    ConfigSwitchElement(wxWindow* parent, const wxColour& infoBack, wxWindowID id = wxID_ANY);

    void SetData(InputSwitchControl* record);
    void ShowValues();
    void CollectValues();

    wxChoice* GetControlTypeChoice() const { return controlType; }
    wxChoice* GetFixedTypeChoice() const { return fixedType; }
    wxStaticText* GetFixedTypeLabel() const { return fixedLabel; }
    wxStaticText* GetHeading() const { return heading; }
    ConfigHex* GetEditor(Row row) const { return editors[row]; }
    wxStaticText* GetNote(Row row) const { return notes[row]; }
    wxStaticText* GetRowLabel(Row row) const { return rowLabels[row]; }

private:
    void BuildRow(Row row, wxWindowID panelId, const char* panelName, wxWindowID labelId, const char* labelName,
                  const char* label, wxWindowID noteId, const char* noteName, const wxColour& infoBack);
    void ApplyVisibility(int type);

    InputSwitchControl* record = nullptr;
    PageBindings bindings;
    wxChoice* controlType = nullptr;
    wxStaticText* fixedLabel = nullptr;
    wxChoice* fixedType = nullptr;
    wxStaticText* heading = nullptr;
    std::array<wxPanel*, kRows> rows{};
    std::array<wxStaticText*, kRows> rowLabels{};
    std::array<wxStaticText*, kRows> notes{};
    std::array<ConfigHex*, kRows> editors{};
};
