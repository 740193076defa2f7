#pragma once
// The oscilloscope's run state that the link's workers, the display and the
// front panel share: the panel's atomic mirrors (with the display mode), the
// start-pending flag and the sample store. The main dialog owns one for the
// whole run and hands it by reference to the scope, its drawing thread and
// the acquisition engine (the panels get its PanelState) when it builds
// them; tests build their own. Every field is safe to read from any thread.
#include "store/GraphControl.h"
#include "store/PanelState.h"

#include <atomic>

struct ScopeState {
    static constexpr double kChannelPositionScale = 0.01;

    // Channel 0 or 1: its display POSITION slider (-200..200) x 0.01; 0.0 for
    // any other channel.
    double ChannelPosition(int channel) const
    {
        if (channel != 0 && channel != 1)
            return 0.0;
        return panel.displayPosition[channel].load() * kChannelPositionScale;
    }

    PanelState panel;
    // Set by the main window when it asks for a run, cleared by the collector
    // when the run starts; the scope draws nothing meanwhile.
    std::atomic<bool> startPending{false};
    GraphControl sampleStore;
};
