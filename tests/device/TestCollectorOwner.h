#pragma once
// What the acquisition engine runs with in a test, without a window: the live
// settings, the ScopeState (a real sample store and panel mirrors), a closing
// flag, an owner that counts what the engine asked of the controls, and a
// display that records the draw requests and counts the port's frames.
#include "device/CollectorOwner.h"
#include "platform/ClosingFlag.h"
#include "settings/CommonVariables.h"
#include "store/DisplayFeed.h"
#include "store/ScopeState.h"
#include "support/LogCapture.h"
#include "support/ThreadHold.h"

#include <atomic>
#include <mutex>
#include <vector>

class TestCollectorOwner : public CollectorOwner {
public:
    explicit TestCollectorOwner(ScopeState& scopeState) : state(scopeState) {}

    // As the main window does: the value the workers read changes at once.
    void SetDisplayMode(int mode) override { state.panel.displayMode = mode; }
    void OnSingleShotStarted(int heldPeriodCode) override
    {
        singleShots++;
        lastHeldPeriodCode = heldPeriodCode;
    }
    void ApplyDeviceSettingsToControls(bool redrawRangeDials) override
    {
        settingsApplied++;
        if (redrawRangeDials)
            rangeDialRedraws++;
    }

    ScopeState& state;
    std::atomic<int> singleShots{0};
    std::atomic<int> lastHeldPeriodCode{-1};
    std::atomic<int> settingsApplied{0};
    std::atomic<int> rangeDialRedraws{0};
};

class RecordingDisplay : public DisplayFeed {
public:
    struct Draw {
        bool partial;
        int startX;
        int length;
    };

    void RequestDraw(bool partial, int startX, int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        draws.push_back({partial, startX, length});
    }
    // On the writing thread, before the frame goes out: holdNextSent, when
    // set, keeps that thread there until the test releases it.
    void OnFrameSent() override
    {
        framesSent++;
        if (ThreadHold* hold = holdNextSent.exchange(nullptr))
            hold->Arrive();
    }
    void OnFrameReceived() override { framesReceived++; }

    std::vector<Draw> Draws()
    {
        std::lock_guard<std::mutex> guard(lock);
        return draws;
    }

    std::atomic<int> framesSent{0};
    std::atomic<int> framesReceived{0};
    std::atomic<ThreadHold*> holdNextSent{nullptr};

private:
    std::mutex lock;
    std::vector<Draw> draws;
};

// The world the engine is built with, as the main dialog gives it: display
// mode HISTORY, the store's test pattern still in it.
struct EngineWorld {
    EngineWorld() { state.panel.displayMode = DisplayMode::kHistory; }

    CommonVariables settings;
    ScopeState state;
    ClosingFlag closing;
    TestCollectorOwner owner{state};
    RecordingDisplay display;
};
