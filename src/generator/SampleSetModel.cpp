/*
 * Applies the test-signal dialog's entry rules to a SampleSetParams record held by reference. The
 * Select methods store a choice only when its index is in range. The Enter methods parse text,
 * store only what they accept, and set or clear one error bit per entry and channel. Load runs
 * first on each opening: it derives the MHz frequencies and phase copies from the record and
 * clears every bit. Period and Channel then package the record and those copies for
 * WaveformSynthesizer, so generation sees exactly what was accepted.
 */
#include "generator/SampleSetModel.h"

#include "settings/EntryNumber.h"
#include "generator/SampleSetTables.h"
#include "generator/WaveformSynthesizer.h"
#include "settings/PeriodTable.h"

#include <cmath>

namespace {

constexpr double kMicro = 1e-6;
constexpr double kMilli = 1e-3;
constexpr std::uint32_t kFrequencyBit[2] = {SampleSetModel::kErrorFreq1,
                                            SampleSetModel::kErrorFreq2};
constexpr std::uint32_t kPhaseBit[2] = {SampleSetModel::kErrorPhase1,
                                        SampleSetModel::kErrorPhase2};
constexpr std::uint32_t kCoefficientBit[2] = {SampleSetModel::kErrorCoeff1,
                                              SampleSetModel::kErrorCoeff2};

}  // namespace

SampleSetModel::SampleSetModel(SampleSetParams& record) : params(record) {}

void SampleSetModel::Load() {
    errorBits = 0;
    for (int ch = 0; ch < 2; ++ch) {
        // Typed value times hertz per unit, scaled to MHz: the defaults 1.0 at index 6 (1e3 Hz)
        // give 0.001 MHz. An out-of-range index gives 0 Hz and so 0 MHz.
        frequencyMHz[ch] = params.Freq[ch] * SampleSetTables::MultiplierHz(params.FreqMulti[ch]) * kMicro;
        phase[ch] = params.Phase[ch];
    }
}

void SampleSetModel::SelectPeriod(int index) {
    if (SampleSetTables::IsPeriodIndex(index)) params.Period = index;
}

void SampleSetModel::SelectWave(int ch, int wave) {
    if (wave >= 0 && wave < kWaveStyleCount) params.Wave[ch] = wave;
}

void SampleSetModel::SelectLevel(int ch, int index) {
    if (SampleSetTables::IsLevelIndex(index)) params.Level[ch] = index;
}

bool SampleSetModel::EnterFrequency(int ch, const std::string& text, int multiplierIndex) {
    // The multiplier is kept even when the text is refused below; an out-of-range index leaves the
    // previous one.
    if (SampleSetTables::IsMultiplierIndex(multiplierIndex)) params.FreqMulti[ch] = multiplierIndex;
    double typed = 0.0;
    // Text that does not parse, and zero or negative numbers, are refused.
    bool accepted = EntryNumber::Parse(text, &typed) && typed > 0.0;
    double megahertz = 0.0;
    if (accepted) {
        // Example: "2.5" at index 9 (1e6 Hz) gives 2.5e6 * 1e-6 = 2.5 MHz; the > 0 test below
        // catches a tiny positive number that scales to 0.
        megahertz = SampleSetTables::MultiplierHz(params.FreqMulti[ch]) * typed * kMicro;
        // A huge frequency would make the sample positions overflow to inf
        // and the store would fill with NaN.
        accepted = megahertz > 0.0 && WaveformSynthesizer::FrequencyFits(megahertz);
    }
    // On refusal both the record and the MHz copy keep their previous values.
    if (accepted) {
        frequencyMHz[ch] = megahertz;
        params.Freq[ch] = typed;
    }
    // A refused text sets the channel's bit and an accepted one clears it.
    SetBit(kFrequencyBit[ch], !accepted);
    return accepted;
}

bool SampleSetModel::EnterPhase(int ch, const std::string& text) {
    double value = 0.0;
    const bool accepted = EntryNumber::Parse(text, &value);
    if (accepted) {
        phase[ch] = value;
        params.Phase[ch] = value;
    }
    SetBit(kPhaseBit[ch], !accepted);
    return accepted;
}

void SampleSetModel::EnterCoefficients(const std::string (&texts)[2][kHarmonicCount],
                                       bool (&accepted)[2][kHarmonicCount]) {
    // Channels are handled independently; a refused box leaves its stored weight unchanged.
    for (int ch = 0; ch < 2; ++ch) {
        // The weights as they would be: each number typed, else the stored one.
        double weights[kHarmonicCount];
        for (int k = 0; k < kHarmonicCount; ++k) {
            weights[k] = params.CoeffSin[ch][k];
            double value = 0.0;
            accepted[ch][k] = EntryNumber::Parse(texts[ch][k], &value);
            if (accepted[ch][k]) weights[k] = value;
        }
        // This can turn a parsed box back to refused when the channel's weights would overflow.
        RefuseOverflowingWeights(ch, weights, accepted[ch]);
        bool anyRefused = false;
        for (int k = 0; k < kHarmonicCount; ++k) {
            if (accepted[ch][k]) {
                params.CoeffSin[ch][k] = weights[k];
            } else {
                anyRefused = true;
            }
        }
        // One bit per channel: set when any of its nine boxes was refused.
        SetBit(kCoefficientBit[ch], anyRefused);
    }
}

void SampleSetModel::RefuseOverflowingWeights(int ch, double (&weights)[kHarmonicCount],
                                              bool (&accepted)[kHarmonicCount]) const {
    // New weights go back to their stored values, the largest first (of two
    // alike the later box), until the channel's samples are numbers again.
    // The stored weights always fit, as only weights that fit are stored.
    const double* stored = params.CoeffSin[ch];
    // Each pass either returns or reverts one weight to its stored value, which then no longer
    // qualifies, so there are at most kHarmonicCount passes.
    while (!WaveformSynthesizer::WeightsFit(weights)) {
        int largest = -1;
        for (int k = 0; k < kHarmonicCount; ++k) {
            // Only accepted boxes whose value differs from the stored one are candidates. Because
            // >= is used, the later box wins a tie: with -3 in box 2 and 3 in box 7, box 7 goes
            // first.
            if (accepted[k] && weights[k] != stored[k] &&
                (largest < 0 || std::fabs(weights[k]) >= std::fabs(weights[largest]))) {
                largest = k;
            }
        }
        // No candidate is left, so the stored weights on their own fail WeightsFit.
        if (largest < 0) {
            // Even the stored weights overflow (set by code): refuse them all.
            for (int k = 0; k < kHarmonicCount; ++k) accepted[k] = false;
            return;
        }
        accepted[largest] = false;
        weights[largest] = stored[largest];
    }
}

const PeriodValue& SampleSetModel::Period() const {
    // An out-of-range index in the record falls back to a default record's period, index 15
    // ("1uS").
    const int index = SampleSetTables::IsPeriodIndex(params.Period) ? params.Period : SampleSetParams().Period;
    return *PeriodTable::Find(SampleSetTables::PeriodCode(index));
}

ChannelSynthesis SampleSetModel::Channel(int ch, std::uint32_t wave) const {
    ChannelSynthesis channel;
    channel.wave = wave;
    channel.frequencyMHz = frequencyMHz[ch];
    channel.phaseDegrees = phase[ch];
    // The table is in millivolts: index 9 gives 1000 mV, which is 1 V.
    channel.levelVolts = SampleSetTables::LevelMillivolts(params.Level[ch]) * kMilli;
    for (int k = 0; k < kHarmonicCount; ++k) channel.coefficients[k] = params.CoeffSin[ch][k];
    return channel;
}

void SampleSetModel::SetBit(std::uint32_t bit, bool set) {
    if (set) {
        errorBits |= bit;
    } else {
        errorBits &= ~bit;
    }
}
