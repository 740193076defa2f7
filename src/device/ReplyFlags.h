#pragma once
// The four reply-received flags: set by the serial reader thread (in the
// DataWatcher) when the matching reply arrives, tested and cleared by the collector thread. A reply
// that ends a wait (configuration, settings, stop, the last block of a run)
// also wakes the collector, so that it need not wait for its next step.
#include "platform/WakeSignal.h"

#include <atomic>

struct ReplyFlags {
    std::atomic<bool> configReplied{false};
    std::atomic<bool> settingsReplied{false};
    std::atomic<bool> sampleReplied{false};
    std::atomic<bool> stopReplied{false};
    // Whom a reply wakes (the collector thread's signal); may be null.
    std::atomic<WakeSignal*> collector{nullptr};

    void Clear()
    {
        configReplied = false;
        settingsReplied = false;
        sampleReplied = false;
        stopReplied = false;
    }
    // Reader thread, after raising a flag that ends a wait.
    void WakeCollector() const
    {
        if (WakeSignal* signal = collector.load())
            signal->Notify();
    }
};
