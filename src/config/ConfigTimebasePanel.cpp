#include "config/ConfigTimebasePanel.h"

ConfigTimebasePanel::ConfigTimebasePanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY), live(liveSettings) {}

void ConfigTimebasePanel::SetData(TimebaseControlDefs* defsRecord) { defs = defsRecord; }

void ConfigTimebasePanel::ShowValues() {}

void ConfigTimebasePanel::CollectValues() {}

void ConfigTimebasePanel::SetSamplesPerDivIndex(int index) { samplesPerDivIndex = index; }
