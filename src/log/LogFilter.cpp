/*
 * Maps category numbers to check-box slots by a linear search in kCategories. Categories without a
 * slot always count as ticked. Passes also requires the master switch.
 */
#include "log/LogFilter.h"

#include "log/LogCategory.h"

const int LogFilter::kCategories[kCategoryCount] = {
    LogCategory::Config,       LogCategory::Settings,   LogCategory::StartSampling,
    LogCategory::StopSampling, LogCategory::SerialPort, LogCategory::Draw,
};

int LogFilter::IndexOf(int category)
{
    for (int i = 0; i < kCategoryCount; ++i) {
        if (kCategories[i] == category) {
            return i;
        }
    }
    return -1;
}

bool LogFilter::IsTicked(int category) const
{
    const int index = IndexOf(category);
    // General (0) has no slot, so it reads as ticked.
    return index < 0 || ticked[index].load();
}

void LogFilter::SetTicked(int category, bool value)
{
    const int index = IndexOf(category);
    // Categories without a slot are ignored.
    if (index >= 0) {
        ticked[index].store(value);
    }
}

bool LogFilter::Passes(int category) const
{
    return IsEnabled() && IsTicked(category);
}
