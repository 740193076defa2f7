// Samples of the synthesizer against values computed here from the defining
// formulas: L/2 * w(i * dt * f + phase / 360), evaluated in long double with
// the period in seconds and the frequency in hertz.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "generator/SampleSetModel.h"
#include "generator/SampleSetParams.h"
#include "generator/SampleSetTables.h"
#include "generator/WaveformSynthesizer.h"
#include "settings/PeriodTable.h"
#include "store/GraphControl.h"

namespace {

using Real = long double;
// Pi to long double precision, so the reference keeps more digits than the double code under test.
const Real kPi = 3.141592653589793238462643383279502884L;
// The value the store holds one past the 100000 filled samples, checked at index 100000.
constexpr double kFill = 1.0e6;
constexpr double kTolerance = 1e-9;

// The fraction lies in [0, 1) for negative positions too: Frac(-0.25) is 0.75.
Real Frac(Real c) { return c - std::floor(c); }

// The waveforms written from their descriptions, independently of the code.
Real Reference(int wave, Real c, const double* weights) {
    // Square: -1 up to and including half a cycle, +1 after. Triangle: 1 at the start, -1 at half
    // a cycle, back to 1. Sawtooth rises from -1 to 1, and reverse sawtooth falls.
    const Real f = Frac(c);
    switch (wave) {
        case 1: return f > 0.5L ? 1 : -1;
        case 2: return f <= 0.5L ? 1 - 4 * f : 4 * f - 3;
        case 3: return 2 * f - 1;
        case 4: return 1 - 2 * f;
        case 5: {
            Real sum = 0;
            // The harmonics use the unwrapped position c; each sin(2πkc) has period 1, so Frac
            // would give the same value.
            for (int k = 1; k <= 9; ++k) sum += weights[k - 1] * std::sin(2 * kPi * k * c);
            return sum;
        }
        default: return std::sin(2 * kPi * c);
    }
}

struct WaveCase {
    int wave;
    int periodIndex;     // 10 pS * {1,2,5} * 10^(i/3)
    double freq;
    int multiplier;
    int level;
    double phase;
};

// Index 15 gives 1 × 10^5 × 1e-11 s, which is 1 uS, matching PeriodItem(15).
Real PeriodSeconds(int index) {
    static const Real mantissa[3] = {1, 2, 5};
    return mantissa[index % 3] * std::pow(10.0L, index / 3) * 1e-11L;
}

// Index 6 gives 10^3 Hz, matching SampleSetTables::MultiplierHz(6).
Real MultiplierHz(int index) { return std::pow(10.0L, index - 3); }

// Index 9 gives 1 × 10^3 × 1e-3 V, which is 1 V. Index 14 gives 5 × 10^4 × 1e-3 V, which is 50 V.
Real LevelVolts(int index) {
    static const Real mantissa[3] = {1, 2, 5};
    return mantissa[index % 3] * std::pow(10.0L, index / 3) * 1e-3L;
}

Real Position(const WaveCase& s, unsigned i) {
    // Position in cycles. With the defaults, i = 250 gives 250 × 1e-6 s × 1000 Hz = 0.25 cycles,
    // plus phase/360.
    return i * PeriodSeconds(s.periodIndex) * (s.freq * MultiplierHz(s.multiplier)) + s.phase / 360.0L;
}

// Fills a store through the model as the dialog does, with the given setup
// on channel 1 and the defaults on channel 2.
class Synthesis {
public:
    // params are set before Load, because Load copies them into the model; channel 2 keeps every
    // default.
    explicit Synthesis(const WaveCase& s) : model(params) {
        params.Period = s.periodIndex;
        params.Wave[0] = s.wave;
        params.Freq[0] = s.freq;
        params.FreqMulti[0] = s.multiplier;
        params.Level[0] = s.level;
        params.Phase[0] = s.phase;
        model.Load();
        const ChannelSynthesis channels[2] = {model.Channel(0, s.wave), model.Channel(1, params.Wave[1])};
        WaveformSynthesizer::Fill(*store, model.Period(), channels);
    }
    SampleSetParams params;
    SampleSetModel model;
    std::unique_ptr<GraphControl> store = std::make_unique<GraphControl>();
};

// 1 kHz at 1 uS is 1000 samples per cycle, so sample i of channel 1 is 0.5·sin(2πi/1000). Level 9
// (1 V) gives 0.5.
TEST(WaveformSynthesizer, DefaultsGiveSinesOf1kHzAnd1200HzAtHalfAVolt) {
    SampleSetParams params;
    SampleSetModel model(params);
    model.Load();
    auto store = std::make_unique<GraphControl>();
    const ChannelSynthesis channels[2] = {model.Channel(0, params.Wave[0]), model.Channel(1, params.Wave[1])};
    WaveformSynthesizer::Fill(*store, model.Period(), channels);

    EXPECT_EQ(store->GetPeriod().Code(), 0x16);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(store->GetHighWater(ch), 100000u);
        EXPECT_EQ(store->GetAt(ch, 100000), kFill);
    }
    for (unsigned i : {0u, 1u, 250u, 333u, 1000u, 54321u, 99999u}) {
        EXPECT_NEAR(store->GetAt(0, i), static_cast<double>(0.5L * std::sin(2 * kPi * i / 1000)), kTolerance) << i;
        EXPECT_NEAR(store->GetAt(1, i), static_cast<double>(0.5L * std::sin(2 * kPi * 1.2L * i / 1000)), kTolerance) << i;
    }
    // 1.2 kHz at 1 uS: sample 625 lies three quarters into a cycle.
    EXPECT_NEAR(store->GetAt(1, 625), -0.5, kTolerance);
}

TEST(WaveformSynthesizer, EveryWaveformMatchesItsFormulaAtChosenIndices) {
    const WaveCase setups[] = {
        {0, 16, 3.3, 7, 11, 30.0},     // sine, 2 uS, 33 kHz, 5 V
        {1, 14, 1.25, 8, 7, -45.0},    // square, 500 nS, 125 kHz, 0.2 V
        {2, 21, 7.7, 4, 12, 100.0},    // triangle, 100 uS, 77 Hz, 10 V
        {3, 27, 2.2, 2, 3, 0.0},       // sawtooth, 10 mS, 0.22 Hz, 10 mV
        {4, 9, 9.6, 9, 14, 400.0},     // reverse sawtooth, 10 nS, 9.6 MHz, 50 V
        {5, 18, 4.4, 5, 9, -720.0},    // synthesized, 10 uS, 440 Hz, 1 V
        {7, 15, 1.1, 6, 9, 15.0},      // an unknown number is the sine
    };
    // Every setup fills a new store. The tolerance grows with the level: 50 V allows 5e-8.
    for (const WaveCase& s : setups) {
        Synthesis run(s);
        for (unsigned i : {0u, 1u, 7u, 999u, 12345u, 67890u, 99999u}) {
            const Real c = Position(s, i);
            const Real f = Frac(c);
            // Keep clear of the jumps, where rounding may pick either side.
            if (s.wave >= 1 && s.wave <= 4 && (std::fabs(f - 0.5L) < 1e-6L || f < 1e-6L || f > 1 - 1e-6L)) {
                continue;
            }
            // Only wave 5 reads the weights, which are channel 1's defaults.
            const Real expected = LevelVolts(s.level) / 2 * Reference(s.wave, c, run.params.CoeffSin[0]);
            EXPECT_NEAR(run.store->GetAt(0, i), static_cast<double>(expected),
                        kTolerance * std::max<double>(1.0, LevelVolts(s.level)))
                << "wave " << s.wave << " index " << i;
        }
        EXPECT_EQ(run.store->GetHighWater(0), 100000u);
        EXPECT_EQ(run.store->GetPeriod().Code(), SampleSetTables::PeriodCode(s.periodIndex));
    }
}

TEST(WaveformSynthesizer, FirstSampleOfEachWaveformAtPhaseZero) {
    // At position 0: sine 0, square -1 (the fraction 0 is ≤ 0.5), triangle 1, sawtooth -1, reverse
    // sawtooth 1, synthesized 0 (all sines).
    const double expected[6] = {0.0, -1.0, 1.0, -1.0, 1.0, 0.0};
    for (int wave = 0; wave < 6; ++wave) {
        Synthesis run({wave, 15, 1.0, 6, 10, 0.0});  // 2 V: half level 1 V
        EXPECT_NEAR(run.store->GetAt(0, 0), expected[wave], 1e-12) << wave;
    }
    // The square is -1 at exactly half a cycle and +1 just after it.
    EXPECT_EQ(WaveformSynthesizer::Waveform(kWaveSquare, 0.5, 0.0, nullptr), -1.0);
    EXPECT_EQ(WaveformSynthesizer::Waveform(kWaveSquare, 0.5000001, 0.0, nullptr), 1.0);
    // The triangle reaches -1 exactly at half a cycle.
    EXPECT_EQ(WaveformSynthesizer::Waveform(kWaveTriangle, 0.5, 0.0, nullptr), -1.0);
}

TEST(WaveformSynthesizer, PhaseShiftsTheStartingPoint) {
    // 90 degrees starts the sine at a quarter cycle: 1 × 0.5.
    Synthesis plus90({0, 15, 1.0, 6, 9, 90.0});
    EXPECT_NEAR(plus90.store->GetAt(0, 0), 0.5, 1e-12);
    // -90 degrees: frac 0.75, so the sawtooth starts half way up.
    Synthesis minus90({3, 15, 1.0, 6, 9, -90.0});
    EXPECT_NEAR(minus90.store->GetAt(0, 0), 0.25, 1e-12);
    // 360 degrees is one whole cycle, so the samples match those at 0.
    Synthesis zero({2, 15, 1.0, 6, 9, 0.0});
    Synthesis full({2, 15, 1.0, 6, 9, 360.0});
    for (unsigned i : {0u, 123u, 4567u, 99999u}) {
        EXPECT_NEAR(zero.store->GetAt(0, i), full.store->GetAt(0, i), 1e-9) << i;
    }
    // Waveform also takes negative positions: the sine at -0.25 is -1, and the sawtooth wraps to
    // 0.75, giving 2 × 0.75 - 1 = 0.5.
    EXPECT_NEAR(WaveformSynthesizer::Waveform(kWaveSine, -0.25, 0.0, nullptr), -1.0, 1e-15);
    EXPECT_NEAR(WaveformSynthesizer::Waveform(kWaveSawtooth, -0.25, 0.0, nullptr), 0.5, 1e-15);
}

TEST(WaveformSynthesizer, LevelScalesToHalfThePeakToPeakVoltage) {
    // "50V" peak to peak gives ±25. The samples are 1.3 kHz at 1 uS over 100000 points, so 130
    // cycles land close enough to the peaks to pass 24.9.
    for (int wave = 0; wave < 5; ++wave) {
        Synthesis run({wave, 15, 1.3, 6, 14, 10.0});  // "50V"
        double low = 0.0, high = 0.0;
        for (unsigned i = 0; i < 100000; ++i) {
            low = std::min(low, run.store->GetAt(0, i));
            high = std::max(high, run.store->GetAt(0, i));
        }
        EXPECT_GE(low, -25.0) << wave;
        EXPECT_LE(high, 25.0) << wave;
        EXPECT_GT(high, 24.9) << wave;
        EXPECT_LT(low, -24.9) << wave;
    }
    Synthesis millivolt({0, 15, 1.0, 6, 0, 90.0});  // "1mV"
    // Level 0 is 1 mV, half of which is 0.0005. The 90-degree phase puts sample 0 on the sine's
    // peak.
    EXPECT_NEAR(millivolt.store->GetAt(0, 0), 0.0005, 1e-15);
}

TEST(WaveformSynthesizer, SynthesizedSumWithDefaultCoefficients) {
    const SampleSetParams defaults;
    // The reference rebuilds both default weight rows in long double, positive and negative
    // positions included.
    for (double c : {0.0, 0.05, 0.125, 0.3, 0.5, 0.77, 1.9, -3.4}) {
        for (int ch = 0; ch < 2; ++ch) {
            Real expected = 0;
            for (int k = 1; k <= 9; ++k) {
                const Real weight = ch == 0 ? (k % 2 ? 1.0L / k : 0) : -1.0L / (2 * k);
                expected += weight * std::sin(2 * kPi * k * c);
            }
            EXPECT_NEAR(WaveformSynthesizer::Waveform(kWaveSynthesized, c, 0.0, defaults.CoeffSin[ch]),
                        static_cast<double>(expected), 1e-12) << c;
        }
    }
    // Channel 1's odd harmonics approach a square of height pi/4.
    EXPECT_NEAR(WaveformSynthesizer::Waveform(kWaveSynthesized, 0.25, 0.0, defaults.CoeffSin[0]),
                1 - 1.0 / 3 + 1.0 / 5 - 1.0 / 7 + 1.0 / 9, 1e-12);

    // A single unit weight on the first harmonic equals the plain sine with the same third
    // argument. All-zero weights give exactly 0.
    const double unit[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    const double none[9] = {};
    for (double c : {0.1, 0.37, 12.6}) {
        EXPECT_NEAR(WaveformSynthesizer::Waveform(kWaveSynthesized, c, 20.0, unit),
                    WaveformSynthesizer::Waveform(kWaveSine, c, 20.0, nullptr), 1e-15);
        EXPECT_EQ(WaveformSynthesizer::Waveform(kWaveSynthesized, c, 20.0, none), 0.0);
    }
}

TEST(WaveformSynthesizer, WholeCyclesPerSampleRepeatTheSamePoint) {
    // 1 MHz at 1 uS advances exactly one cycle per sample, so every sample repeats sin(0) = 0.
    Synthesis run({0, 15, 1.0, 9, 9, 0.0});  // 1 MHz at 1 uS
    for (unsigned i : {1u, 500u, 99999u}) EXPECT_NEAR(run.store->GetAt(0, i), 0.0, 1e-9) << i;
}

// Fill keeps a start time set beforehand. Channel 2, with the default 1.2 kHz, still gives -0.5 at
// sample 625, while channel 1 uses wave 3.
TEST(WaveformSynthesizer, FillKeepsStartTimeAndChannel2Defaults) {
    auto store = std::make_unique<GraphControl>();
    const wxDateTime start(1, wxDateTime::Mar, 2021, 10, 20, 30);
    store->SetStartTime(start);
    SampleSetParams params;
    SampleSetModel model(params);
    model.Load();
    const ChannelSynthesis channels[2] = {model.Channel(0, 3), model.Channel(1, 0)};
    WaveformSynthesizer::Fill(*store, model.Period(), channels);
    EXPECT_TRUE(store->GetStartTime().IsEqualTo(start));
    EXPECT_NEAR(store->GetAt(1, 625), -0.5, 1e-9);
}

TEST(WaveformSynthesizer, WeightsFitWhileTheirMagnitudesAddUpWithinTheDoubleRange) {
    // At the largest level (50 V peak to peak) a sample is at most the sum of
    // the magnitudes times 25 V.
    struct Case {
        double weights[9];
        bool fit;
    };
    const Case cases[] = {
        {{1, 0, 1.0 / 3, 0, 0.2, 0, 1.0 / 7, 0, 1.0 / 9}, true},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{3e305, -3e305, 3e305, -3e305, 3e305, -3e305, 3e305, -3e305, 3e305}, true},
        {{3e306, -3e306, 3e306, -3e306, 3e306, -3e306, 3e306, -3e306, 3e306}, false},  // cancels, but not every sample
        {{1e308, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 0, 0, 0, 0, -DBL_MAX}, false},
        {{3.5e306, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{INFINITY, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{NAN, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Alternating signs count by magnitude, not by sum. inf, NaN and -DBL_MAX fail.
        EXPECT_EQ(WaveformSynthesizer::WeightsFit(c.weights), c.fit) << c.weights[0] << " " << c.weights[8];
    }
}

TEST(WaveformSynthesizer, FrequencyFitsRefusesOverflowingPositions) {
    // The boundary lies between 1e280 and 1e300. Non-finite values fail.
    EXPECT_TRUE(WaveformSynthesizer::FrequencyFits(1e-9));
    EXPECT_TRUE(WaveformSynthesizer::FrequencyFits(1e9));
    EXPECT_TRUE(WaveformSynthesizer::FrequencyFits(1e280));
    EXPECT_FALSE(WaveformSynthesizer::FrequencyFits(1e300));
    EXPECT_FALSE(WaveformSynthesizer::FrequencyFits(INFINITY));
    EXPECT_FALSE(WaveformSynthesizer::FrequencyFits(NAN));
}

}  // namespace
