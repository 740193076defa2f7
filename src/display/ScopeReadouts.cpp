/*
 * Turns one drawing request into the scope's readout texts. Compute formats both channels' volts
 * per division, the acquisition start time when it is valid, the held period, the timebase and,
 * outside timebase A, the delay. The volts text comes from the matching table row's own microvolt
 * value, not from the requested one.
 */
#include "display/ScopeReadouts.h"

#include "display/DrawRequest.h"
#include "display/PixelMath.h"
#include "settings/CommonVariables.h"

namespace {

constexpr double kGainLow = 0.1;
constexpr double kGainHigh = 1.0;

}  // namespace

bool ScopeReadouts::FormatRange(double microvoltsPerDiv, double gainRatio, wxString& text) {
    const RangeTypeParam* row = CommonVariables::FindRangeParam(TruncToInt(microvoltsPerDiv));
    if (row == nullptr) return false;
    const bool milli = row->UnitKind == RangeTypeParam::kMilliVoltUnit;
    const double value = row->MicroVolts * (milli ? 0.001 : 0.000001);
    const char* unit = milli ? "mV" : "V";
    // The gain counts only strictly between 0.1 and 1.0, which gives three decimals. For example,
    // a 20000 µV millivolt row at gain 0.5 gives "40.000 mV". At gain 1.0 the same row gives "20.0
    // mV".
    if (gainRatio > kGainLow && gainRatio < kGainHigh) {
        text = wxString::Format("%3.3f %s", value / gainRatio, unit);
    } else {
        text = wxString::Format("%3.1f %s", value, unit);
    }
    return true;
}

wxString ScopeReadouts::FormatDelay(const DrawRequest& r, int gridX) {
    // The delay is shown in divisions of timebase A. For example, gridX 10 and delay 0.25 give " x
    // 2.50".
    return r.timebaseA.Label(false) + wxString::Format(" x %3.2f", gridX * r.delay);
}

wxString ScopeReadouts::FormatDateTime(const wxDateTime& time) {
    return time.Format("%Y/%m/%d %H:%M:%S.%l", wxDateTime::Local);
}

ScopeReadouts ScopeReadouts::Compute(const DrawRequest& r, const wxDateTime& startTime, int gridX) {
    ScopeReadouts out;
    for (int ch = 0; ch < 2; ++ch) {
        out.hasRange[ch] = FormatRange(r.microvoltsPerDiv[ch], r.gainRatio[ch], out.range[ch]);
    }
    out.hasDateTime = startTime.IsValid();
    if (out.hasDateTime) out.dateTime = FormatDateTime(startTime);
    out.period = r.heldPeriod.Label(false);
    out.timebase = r.timebase.Label(false);
    out.delayShown = r.horizontalMode != HorizontalMode::kTimebaseA;
    if (out.delayShown) out.delay = FormatDelay(r, gridX);
    return out;
}
