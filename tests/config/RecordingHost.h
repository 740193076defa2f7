#pragma once
// A stand-in for the main window: its own live settings object and a record
// of every call the editor makes after applying, in order.
#include "config/ConfigHost.h"
#include "settings/ApplTitle.h"
#include "settings/CommonVariables.h"

#include <string>
#include <vector>

class RecordingHost : public ConfigHost {
public:
    static constexpr int kCapacity = 1048576;

    // As the application makes its live settings (the toolkit runs).
    RecordingHost() { live.SetEntryAndPanelColours(); }

    CommonVariables& GetLiveSettings() override { return live; }
    int GetSampleCapacity() const override { return kCapacity; }
    void ApplyTitles(const ApplTitle& titles) override {
        calls.push_back("ApplyTitles");
        shownTitle = titles.TitleChangeEnable ? titles.Title : wxString("built-in");
    }
    void ShowCoupling(int channel, int coupling) override {
        calls.push_back("ShowCoupling " + std::to_string(channel) + " " + std::to_string(coupling));
    }
    void RedrawRangeDials() override { calls.push_back("RedrawRangeDials"); }
    void UpdateSamplePeriods() override { calls.push_back("UpdateSamplePeriods"); }
    void SetRangeSwitchNeeded() override { calls.push_back("SetRangeSwitchNeeded"); }
    void RequestEraseRedraw() override { calls.push_back("RequestEraseRedraw"); }

    CommonVariables live;
    std::vector<std::string> calls;
    wxString shownTitle;
};
