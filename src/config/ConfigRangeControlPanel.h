#pragma once
// Page 4 of the configuration editor: the bit fields (parts) of channel 1's
// range control byte and the states of each part. GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class CommonVariables;
class RangeControlDefs;

class ConfigRangeControlPanel : public wxPanel, public ConfigPage {
public:
    // live: the application's settings object (colours).
    ConfigRangeControlPanel(wxWindow* parent, CommonVariables& live);

    void SetData(RangeControlDefs& defs);
    void ShowValues() override;
    void CollectValues() override;

private:
    CommonVariables& live;
    RangeControlDefs* defs = nullptr;
};
