#pragma once
// The program's closing flag: set once by the GUI thread when the main window
// closes, read by every worker thread (beside its own stop flag) and by every
// closure a worker hands to the GUI thread. The application owns the one
// flag; each worker is handed it by reference when it is built.
#include <atomic>

class ClosingFlag {
public:
    ClosingFlag() = default;
    ClosingFlag(const ClosingFlag&) = delete;
    ClosingFlag& operator=(const ClosingFlag&) = delete;

    bool IsSet() const { return closing.load(std::memory_order_acquire); }
    // GUI thread (and tests): true when the program starts closing.
    void Set(bool value) { closing.store(value, std::memory_order_release); }

private:
    std::atomic<bool> closing{false};
};
