/*
 * Builds one acquisition order from the panel mirrors and display settings. Trigger bits and level
 * come first. Then come the timebase and sample-period codes, taken from knob A or, in timebase B,
 * from knob B together with a delay. Last, a sample count is sized by the speed class the period
 * falls in. Every field Build owns is reset before use, and valid is set only after num has been
 * clamped.
 */
#include "device/SampleRequest.h"

#include "settings/DispControl.h"
#include "settings/PeriodTable.h"
#include "store/PanelState.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kTriggerFreeRun = 0;
constexpr int kTriggerNorm = 1;
constexpr int kSlopeRising = 1;
constexpr int kSlopeFalling = 2;
constexpr int kSourceCh1 = 1;
constexpr int kSourceCh2 = 2;
constexpr int kTimebaseB = 3;
constexpr int kVerticalXY = 3;
constexpr int kKnobA = 0;
constexpr int kKnobB = 1;
constexpr double kDelayUnitStep = 16000.0;
constexpr int kCode20ms = 0x2A;
constexpr int kCode100ms = 0x1B;
constexpr std::int64_t kPicosecondsPerMicrosecond = 1000000;
}  // namespace

void SampleRequest::Build(int lengthArgument, const PanelState& panel, const DispControl& display,
                          int triggerLevel)
{
    // Reset first so nothing from an earlier order leaks into this one; valid stays false until
    // the very end.
    valid = false;
    reqLen = lengthArgument;
    tm = 0;
    tl = 0;
    DU = kDelayMicroseconds;
    delay = 0;

    const int triggerMode = panel.triggerMode.load();
    // Free run leaves tm at 0, with no slope or source bits; normal trigger adds slope and source
    // only, and any other mode also sets kTriggerAuto.
    if (triggerMode != kTriggerFreeRun) {
        if (triggerMode != kTriggerNorm)
            tm = kTriggerAuto;
        const int slope = panel.triggerSlope.load();
        if (slope == kSlopeRising)
            tm |= kTriggerRising;
        else if (slope == kSlopeFalling)
            tm |= kTriggerFalling;
        const int source = panel.triggerSource.load();
        if (source == kSourceCh1)
            tm |= kTriggerSourceCh1;
        else if (source == kSourceCh2)
            tm |= kTriggerSourceCh2;
    }
    tl = triggerLevel;

    const int gridX = display.GridX.load();
    PeriodValue perDiv;
    if (panel.horizontalMode.load() == kTimebaseB) {
        perDiv.SetCode(panel.timebaseCode[kKnobB].load());
        period.SetCode(panel.samplePeriodCode[kKnobB].load());
        tm |= kTriggerDelayed;
        const double fraction = panel.delaySlider.load() * 0.001;
        const PeriodValue knobA(panel.timebaseCode[kKnobA].load());
        // The knob A period in picoseconds times 0.000001 is microseconds: GridX 10, 10 ms per
        // division and the slider at 500 (fraction 0.5) give v = 50000, which is above 16000 and
        // so becomes 50 with DU milliseconds.
        double v = gridX * (static_cast<double>(knobA.ToPicoseconds()) * 0.000001) * fraction;
        if (v > kDelayUnitStep) {
            v *= 0.001;
            DU = kDelayMilliseconds;
            if (v > kDelayUnitStep) {
                v *= 0.001;
                DU = kDelaySeconds;
            }
        }
        // The unit steps shrink v before it is clamped into the frame's 16-bit delay field; a
        // negative slider gives 0.
        delay = static_cast<int>(std::clamp(v, 0.0, static_cast<double>(kMaxDelay)));
    } else {
        perDiv.SetCode(panel.timebaseCode[kKnobA].load());
        period.SetCode(panel.samplePeriodCode[kKnobA].load());
    }

    PeriodValue bound;
    bound.FromPicoseconds(static_cast<std::int64_t>(display.HighLowSpeedBound.load()) * kPicosecondsPerMicrosecond);
    // Periods shorter than the bound take the high-speed buffer, single and XY sizes.
    const bool highSpeed = period < bound;
    const int buffSize = highSpeed ? display.HighBuffSize.load() : display.LowBuffSize.load();
    const int singleSize = highSpeed ? display.HighSingleSize.load() : display.LowSingleSize.load();
    const int xySize = highSpeed ? display.HighXySize.load() : display.LowXySize.load();

    if (reqLen >= 1) {
        // A positive length is a direct request, capped only by the buffer size.
        num = std::min(reqLen, buffSize);
    } else if (reqLen == 0) {
        const std::int64_t periodPs = period.ToPicoseconds();
        // Zero asks for one screen: GridX divisions times samples per division, so GridX 10, 1 ms
        // per division and a 1 µs period give 10000; a zero period gives 0, raised later to
        // kMinSamples.
        std::int64_t n = periodPs > 0 ? perDiv.ToPicoseconds() * gridX / periodPs : 0;
        // Timebases shorter than the code kCode20ms stands for get 1.5 times as many (15000 in the
        // example), those shorter than kCode100ms's 1.2 times, before the buffer cap.
        if (perDiv < PeriodValue(kCode20ms))
            n = n * 15 / 10;
        else if (perDiv < PeriodValue(kCode100ms))
            n = n * 12 / 10;
        num = static_cast<int>(std::min<std::int64_t>(n, buffSize));
        // XY mode replaces the count with the XY size, whatever the buffer cap.
        if (panel.verticalMode.load() == kVerticalXY)
            num = xySize;
    } else {
        // A negative length asks for a single-shot size.
        num = singleSize;
    }
    // Never a START for no samples: the collector would wait for data that
    // never comes.
    num = std::clamp(num, kMinSamples, kMaxSamples);
    valid = true;
}
