#pragma once
// Page 3 of the configuration editor: channel 1's range positions with their
// control bytes, ratios and gains, and the derived full scale, resolution and
// dynamic range. GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class CommonVariables;
class RangeControl;
class RangeControlDefs;

class ConfigRangePanel : public wxPanel, public ConfigPage {
public:
    // live: the application's settings object (colours, the box's reference
    // voltage).
    ConfigRangePanel(wxWindow* parent, CommonVariables& live);

    void SetData(RangeControl* range, RangeControlDefs* defs);
    void ShowValues() override;
    void CollectValues() override;
    // The rows show the part boundaries of the bit fields as they are now.
    void ShowPartSeparators();

private:
    CommonVariables& live;
    RangeControl* range = nullptr;
    RangeControlDefs* defs = nullptr;
};
