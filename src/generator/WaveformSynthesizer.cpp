/*
 * Turns a channel's description into volts. Waveform gives a normalised shape at a position in
 * cycles. Sample converts a sample index to cycles through the period and the frequency, then
 * scales by half the level. Fill clears the store, sets its period and appends kSampleCount
 * samples per channel. FrequencyFits and WeightsFit test against the dialog's extremes (slowest
 * period, largest level), so that values passing them give finite samples at any choice.
 */
#include "generator/WaveformSynthesizer.h"

#include <cmath>

#include "generator/SampleSetTables.h"
#include "settings/PeriodTable.h"
#include "settings/PeriodValue.h"
#include "store/GraphControl.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kMicro = 1e-6;

// The last period entry is the slowest (50 S); 5e13 ps is used when the table has no entry for its
// code.
double SlowestPeriodPicoseconds() {
    const PeriodValue* slowest =
        PeriodTable::Find(SampleSetTables::PeriodCode(SampleSetTables::kPeriodCount - 1));
    return slowest ? static_cast<double>(slowest->ToPicoseconds()) : 5e13;
}

// The last level entry, 50000 mV, gives 50 V.
double LargestLevelVolts() {
    return SampleSetTables::LevelMillivolts(SampleSetTables::kLevelCount - 1) * 1e-3;
}

}  // namespace

double WaveformSynthesizer::Waveform(std::uint32_t type, double cycles, double phase,
                                     const double* coefficients) {
    // Phase in degrees becomes a fraction of a cycle: 90 degrees adds 0.25.
    const double c = cycles + phase / 360.0;
    // floor keeps frac in [0, 1) even when c is negative.
    const double frac = c - std::floor(c);
    switch (type) {
        case kWaveSquare:
            // -1 up to and including half a cycle, +1 after.
            return frac > 0.5 ? 1.0 : -1.0;
        case kWaveTriangle:
            // +1 at the start of a cycle, -1 at half a cycle.
            return std::fabs(4.0 * (frac - 0.5)) - 1.0;
        case kWaveSawtooth:
            return 2.0 * (frac - 0.5);
        case kWaveReverseSawtooth:
            return -2.0 * (frac - 0.5);
        case kWaveSynthesized: {
            double sum = 0.0;
            for (int k = 1; k <= kHarmonicCount; ++k) {
                // The sum is not bounded by 1; the default channel 1 weights exceed it near their
                // peaks.
                sum += coefficients[k - 1] * std::sin(kTwoPi * k * c);
            }
            return sum;
        }
        default:
            // Also used for kWaveSine and for any unlisted number.
            return std::sin(kTwoPi * c);
    }
}

double WaveformSynthesizer::Sample(const ChannelSynthesis& channel, double periodPicoseconds,
                                   unsigned index) {
    // Time of the sample in microseconds times the frequency in megahertz.
    const double cycles =
        periodPicoseconds * (index * channel.frequencyMHz) * kMicro;
    // Level is peak-to-peak, so it is halved: a 1 V sine swings between -0.5 and +0.5 V. Example
    // position: 1e6 ps, 0.001 MHz and index 1000 give 1e6 * 1000 * 0.001 * 1e-6 = 1 cycle.
    return Waveform(channel.wave, cycles, channel.phaseDegrees, channel.coefficients) *
           channel.levelVolts * 0.5;
}

bool WaveformSynthesizer::FrequencyFits(double frequencyMHz) {
    if (!std::isfinite(frequencyMHz)) return false;
    // The largest position any sample reaches is that of index kSampleCount - 1 at the slowest
    // period.
    const double lastCycles = SlowestPeriodPicoseconds() * ((kSampleCount - 1) * frequencyMHz) *
                              kMicro;
    return std::isfinite(lastCycles);
}

bool WaveformSynthesizer::WeightsFit(const double (&weights)[kHarmonicCount]) {
    // Added in the order Waveform adds its terms: no partial sum of a sample
    // is larger, since each term is at most its weight's magnitude.
    double magnitudes = 0.0;
    for (double weight : weights) magnitudes += std::fabs(weight);
    // The largest level is applied too, so any level choice stays finite.
    return std::isfinite(magnitudes * LargestLevelVolts());
}

void WaveformSynthesizer::Fill(GraphControl& store, const PeriodValue& period,
                               const ChannelSynthesis (&channels)[2]) {
    // Both channels are emptied before the period is set and new samples appended.
    store.Clear(0, true);
    store.Clear(1, true);
    store.SetPeriod(period);
    const double periodPicoseconds = static_cast<double>(period.ToPicoseconds());
    for (int ch = 0; ch < 2; ++ch) {
        for (unsigned i = 0; i < kSampleCount; ++i) {
            store.Append(ch, Sample(channels[ch], periodPicoseconds, i));
        }
    }
}
