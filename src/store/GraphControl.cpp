#include "store/GraphControl.h"

#include <cmath>

GraphControl::GraphControl() { AppendTestPattern(); }

// Two cosines so that the screen shows waveforms before any acquisition:
// 10 kHz on CH.1 and 12 kHz on CH.2 at the 1 uS period, 0.5 V amplitude.
void GraphControl::AppendTestPattern() {
    SetPeriod(PeriodValue(kInitialPeriodCode));
    const long double picoseconds = static_cast<long double>(GetPeriod().ToPicoseconds());
    const long double twoPi = 6.283185307179586;  // the double value, widened
    const long double scale = 1e-8;     // double constants, widened as well
    const long double ch1Factor = 1.0;
    const long double ch2Factor = 1.2;
    for (int i = 0; i < kTestPatternLength; ++i) {
        const long double index = i;
        Append(0, static_cast<double>(0.5L * std::cos(picoseconds * (index * twoPi * ch1Factor) * scale)));
        Append(1, static_cast<double>(0.5L * std::cos(picoseconds * (index * twoPi * ch2Factor) * scale)));
    }
}

void GraphControl::SetStartTime(const wxDateTime& time) {
    startTimeMs.store(time.IsValid() ? time.GetValue().GetValue() : kInvalidTime,
                      std::memory_order_release);
}

wxDateTime GraphControl::GetStartTime() const {
    const std::int64_t ms = startTimeMs.load(std::memory_order_acquire);
    if (ms == kInvalidTime) return wxDateTime();
    return wxDateTime(wxLongLong(ms));
}

void GraphControl::ResetHighWater() {
    channels[0].Clear(false);
    channels[1].Clear(false);
}
