#include "config/ConfigSwitchPanel.h"

ConfigSwitchPanel::ConfigSwitchPanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY), live(liveSettings) {}

void ConfigSwitchPanel::SetData(InputSwitchControl* firstOfPair) { records = firstOfPair; }

void ConfigSwitchPanel::ShowValues() {}

void ConfigSwitchPanel::CollectValues() {}
