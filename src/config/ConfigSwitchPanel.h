#pragma once
// Page 2 of the configuration editor: how the input coupling of each channel
// is switched (both channels' InputSwitchControl). GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class CommonVariables;
class InputSwitchControl;

class ConfigSwitchPanel : public wxPanel, public ConfigPage {
public:
    // live: the application's settings object (colours); read, never written.
    ConfigSwitchPanel(wxWindow* parent, CommonVariables& live);

    // The first of the two consecutive records, channel 1 then channel 2.
    void SetData(InputSwitchControl* firstOfPair);
    void ShowValues() override;
    void CollectValues() override;

private:
    CommonVariables& live;
    InputSwitchControl* records = nullptr;
};
