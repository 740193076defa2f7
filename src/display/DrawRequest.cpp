/*
 * Snapshots the panel mirrors, the sample store's period and the settings into a plain draw
 * request. It then derives dataTop and posOffset from the timebases and the held period. Fill
 * stores the call's own values, captures the snapshot, and sets valid last.
 */
#include "display/DrawRequest.h"

#include "display/PixelMath.h"
#include "settings/CommonVariables.h"
#include "store/ScopeState.h"

// Assigning a default-built request resets every field at once.
void DrawRequest::Clear() { *this = DrawRequest(); }

void DrawRequest::Fill(std::uint32_t sequence, bool isPartial, int first, int count,
                       const ScopeState& state, const CommonVariables& settings) {
    seq = sequence;
    partial = isPartial;
    startX = first;
    length = count;
    Capture(state, settings);
    valid = true;
}

void DrawRequest::Capture(const ScopeState& state, const CommonVariables& settings) {
    const PanelState& panel = state.panel;
    displayMode = panel.displayMode.load();
    horizontalMode = panel.horizontalMode.load();
    verticalMode = panel.verticalMode.load();
    timebaseA = PeriodValue(panel.timebaseCode[0].load());
    timebaseB = PeriodValue(panel.timebaseCode[1].load());
    // Both knob timebases are kept as well, because ComputeDataTop uses A and, when delayed, B.
    timebase = horizontalMode == HorizontalMode::kTimebaseB ? timebaseB : timebaseA;
    delay = panel.delaySlider.load() * 0.001;
    heldPeriod = state.sampleStore.GetPeriod();
    // A fraction of kHorizontalPositionMax, so 0 is no shift.
    hPosition = static_cast<double>(panel.horizontalPosition.load()) /
                PanelState::kHorizontalPositionMax;
    for (int ch = 0; ch < 2; ++ch) {
        gainRatio[ch] = panel.gainRatio[ch].load();
        inverted[ch] = panel.inverted[ch].load();
        channelOn[ch] = panel.channelOn[ch].load();
        offset[ch] = state.ChannelPosition(ch);
        microvoltsPerDiv[ch] = settings.MicroVoltsPerDiv[ch].load();
    }
    ComputeDataTop(settings.dispControl.GridX.load());
}

void DrawRequest::ComputeDataTop(int gridX) {
    const double held = static_cast<double>(heldPeriod.ToPicoseconds());
    // XY drawing and a 0 ps held period skip the offsets, which also keeps held out of every
    // divisor below.
    if (verticalMode == VerticalMode::kXy || held <= 0.0) {
        dataTop = 0;
        posOffset = 0;
        return;
    }
    const double psA = static_cast<double>(timebaseA.ToPicoseconds());
    if (horizontalMode == HorizontalMode::kTimebaseB && displayMode != DisplayMode::kRealtime) {
        const double psB = static_cast<double>(timebaseB.ToPicoseconds());
        // GridX 10, delay 0.5, 1 ms per division on A and a 1 µs held period give dataTop 5000,
        // before posOffset from the B timebase is added.
        dataTop = TruncToInt(gridX * delay * psA / held);
        posOffset = TruncToInt(gridX * psB * 0.5 * hPosition / held);
        // The sum is formed in 64 bits, so two large int parts cannot overflow before TruncToInt.
        dataTop = TruncToInt(static_cast<std::int64_t>(dataTop) + posOffset);
        return;
    }
    // GridX 10, 1 ms on A, a 1 µs held period and hPosition 0.2 give 10 × 1000 × 0.5 × 0.2 = 1000
    // for both fields.
    posOffset = TruncToInt(gridX * (psA / held) * 0.5 * hPosition);
    dataTop = posOffset;
}
