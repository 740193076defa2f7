#include "generator/SampleSetParams.h"

namespace {
constexpr std::int32_t kDefaultPeriod = 15;     // "1uS"
constexpr std::int32_t kDefaultFreqMulti = 6;   // "x 1 KHz"
constexpr std::int32_t kDefaultLevel = 9;       // "1V"
constexpr double kDefaultFreq[2] = {1.0, 1.2};
}  // namespace

SampleSetParams::SampleSetParams() : Period(kDefaultPeriod) {
    for (int ch = 0; ch < 2; ++ch) {
        Wave[ch] = kWaveSine;
        Freq[ch] = kDefaultFreq[ch];
        FreqMulti[ch] = kDefaultFreqMulti;
        Level[ch] = kDefaultLevel;
        Phase[ch] = 0.0;
    }
    // Channel 1 approaches a square wave (odd harmonics at 1/k), channel 2 a
    // falling sawtooth (every harmonic at -1/(2k)).
    for (int k = 1; k <= kHarmonicCount; ++k) {
        CoeffSin[0][k - 1] = (k % 2 == 1) ? 1.0 / k : 0.0;
        CoeffSin[1][k - 1] = -1.0 / (2.0 * k);
    }
}
