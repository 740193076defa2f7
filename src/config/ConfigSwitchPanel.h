#pragma once
// Page 2 of the configuration editor: how the input coupling of each channel
// is switched (both channels' InputSwitchControl), one element per channel.
// GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class CommonVariables;
class ConfigSwitchElement;
class InputSwitchControl;

class ConfigSwitchPanel : public wxPanel, public ConfigPage {
public:
    // live: the application's settings object (colours); read, never written.
    ConfigSwitchPanel(wxWindow* parent, CommonVariables& live);

    // The first of the two consecutive records, channel 1 then channel 2.
    void SetData(InputSwitchControl* firstOfPair);
    void ShowValues() override;
    void CollectValues() override;

    // channel: 0 for channel 1, 1 for channel 2.
    ConfigSwitchElement* GetElement(int channel) const { return elements[channel]; }

private:
    CommonVariables& live;
    InputSwitchControl* records = nullptr;
    ConfigSwitchElement* elements[2] = {nullptr, nullptr};
};
