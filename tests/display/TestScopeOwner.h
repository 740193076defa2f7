#pragma once
// A main-window stand-in for the display tests: its own front-panel mirrors,
// sample store and display mode, all atomic like the real dialog's.
#include "display/GraphControl.h"
#include "display/ScopeOwner.h"
#include "panel/PanelState.h"

#include <atomic>

class TestScopeOwner : public ScopeOwner {
public:
    int GetDisplayMode() const override { return displayMode.load(); }
    bool IsStartPending() const override { return startPending.load(); }
    const PanelState& GetPanelState() const override { return panel; }
    GraphControl& GetSampleStore() override { return store; }
    double GetChannelPosition(int channel) const override {
        return channel == 0 || channel == 1 ? panel.displayPosition[channel].load() * 0.01 : 0.0;
    }
    void StepTimebase(bool up) override { (up ? stepsUp : stepsDown).fetch_add(1); }

    PanelState panel;
    GraphControl store;
    std::atomic<int> displayMode{DisplayMode::kHistory};
    std::atomic<bool> startPending{false};
    std::atomic<int> stepsUp{0};
    std::atomic<int> stepsDown{0};
};
