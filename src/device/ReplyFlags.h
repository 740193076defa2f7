#pragma once
// The four reply-received flags: set by the DataHandler thread when the
// matching reply arrives, tested and cleared by the collector thread.
#include <atomic>

struct ReplyFlags {
    std::atomic<bool> configReplied{false};
    std::atomic<bool> settingsReplied{false};
    std::atomic<bool> sampleReplied{false};
    std::atomic<bool> stopReplied{false};

    void Clear()
    {
        configReplied = false;
        settingsReplied = false;
        sampleReplied = false;
        stopReplied = false;
    }
};
