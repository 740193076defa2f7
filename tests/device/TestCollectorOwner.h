#pragma once
// A CollectorOwner without a window: a real sample store, panel mirrors and
// counters of what the engine asked of the main window.
#include "device/CollectorOwner.h"
#include "device/DeviceLog.h"
#include "display/GraphControl.h"
#include "panel/PanelState.h"

#include <wx/string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class TestCollectorOwner : public CollectorOwner {
public:
    struct Draw {
        bool partial;
        int startX;
        int length;
    };

    int GetDisplayMode() const override { return displayMode.load(); }
    void SetDisplayMode(int mode) override { displayMode = mode; }
    bool IsStartPending() const override { return startPending.load(); }
    void SetStartPending(bool pending) override { startPending = pending; }
    const PanelState& GetPanelState() const override { return panel; }
    GraphControl& GetSampleStore() override { return store; }
    void RequestDraw(bool partial, int startX, int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        draws.push_back({partial, startX, length});
    }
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
    void OnFrameSent() override { framesSent++; }
    void OnFrameReceived() override { framesReceived++; }

    std::vector<Draw> Draws()
    {
        std::lock_guard<std::mutex> guard(lock);
        return draws;
    }

    PanelState panel;
    GraphControl store;
    std::atomic<int> displayMode{DisplayMode::kHistory};
    std::atomic<bool> startPending{false};
    std::atomic<int> singleShots{0};
    std::atomic<int> lastHeldPeriodCode{-1};
    std::atomic<int> settingsApplied{0};
    std::atomic<int> rangeDialRedraws{0};
    std::atomic<int> framesSent{0};
    std::atomic<int> framesReceived{0};

private:
    std::mutex lock;
    std::vector<Draw> draws;
};

// Collects the device link's log lines for a test.
class LogCapture : public DeviceLog::Observer {
public:
    LogCapture() { DeviceLog::SetObserver(this); }
    ~LogCapture() override { DeviceLog::SetObserver(nullptr); }
    void OnDeviceLog(const wxString& text, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(std::string(text.utf8_str()));
    }
    bool Contains(const std::string& part)
    {
        return Count(part) > 0;
    }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos;
        return n;
    }

private:
    std::mutex lock;
    std::vector<std::string> lines;
};
