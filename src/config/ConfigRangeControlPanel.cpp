#include "config/ConfigRangeControlPanel.h"

ConfigRangeControlPanel::ConfigRangeControlPanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY), live(liveSettings) {}

void ConfigRangeControlPanel::SetData(RangeControlDefs& defsRecord) { defs = &defsRecord; }

void ConfigRangeControlPanel::ShowValues() {}

void ConfigRangeControlPanel::CollectValues() {}
