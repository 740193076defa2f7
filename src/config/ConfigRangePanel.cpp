#include "config/ConfigRangePanel.h"

ConfigRangePanel::ConfigRangePanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY), live(liveSettings) {}

void ConfigRangePanel::SetData(RangeControl* rangeRecord, RangeControlDefs* defsRecord) {
    range = rangeRecord;
    defs = defsRecord;
}

void ConfigRangePanel::ShowValues() {}

void ConfigRangePanel::CollectValues() {}

void ConfigRangePanel::ShowPartSeparators() {}
