#pragma once
// Which log entries pass: the master enable switch, the six category check
// boxes and "with Message". The log panel's handlers write these mirrors on
// the GUI thread; any thread that logs reads them, so they are atomic.
#include <atomic>

class LogFilter {
public:
    // The categories that have a check box, in the panel's order.
    static constexpr int kCategoryCount = 6;
    static const int kCategories[kCategoryCount];

    bool IsEnabled() const { return enabled.load(); }
    void SetEnabled(bool value) { enabled.store(value); }

    // Categories without a check box always read as ticked and ignore Set.
    bool IsTicked(int category) const;
    void SetTicked(int category, bool value);

    bool WithMessage() const { return withMessage.load(); }
    void SetWithMessage(bool value) { withMessage.store(value); }

    // Logging enabled and, for a category with a check box, its box ticked.
    bool Passes(int category) const;

    // Index of the category's check box, or -1 when it has none.
    static int IndexOf(int category);

private:
    std::atomic<bool> enabled{false};
    std::atomic<bool> ticked[kCategoryCount]{{true}, {true}, {true}, {true}, {false}, {false}};
    std::atomic<bool> withMessage{false};
};
