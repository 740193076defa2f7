#pragma once
// Page 5 of the configuration editor: the timebase knobs' definition, with a
// preview of the slow and the fast dial. GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class CommonVariables;
class TimebaseControlDefs;

class ConfigTimebasePanel : public wxPanel, public ConfigPage {
public:
    // live: the application's settings object (the box's period limits).
    ConfigTimebasePanel(wxWindow* parent, CommonVariables& live);

    void SetData(TimebaseControlDefs* defs);
    void ShowValues() override;
    void CollectValues() override;
    // The display page's samples-per-division index (0..7), which the
    // preview uses to derive sample periods; the editor hands it over each
    // time the page is turned to.
    void SetSamplesPerDivIndex(int index);

private:
    CommonVariables& live;
    TimebaseControlDefs* defs = nullptr;
    int samplesPerDivIndex = 0;
};
