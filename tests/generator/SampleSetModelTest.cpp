// The entry rules of the test-signal dialog, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generator/SampleSetModel.h"
#include "generator/SampleSetParams.h"
#include "generator/SampleSetTables.h"
#include "generator/WaveformSynthesizer.h"
#include "settings/PeriodValue.h"

namespace {

// A fresh SampleSetParams holds period index 15, whose item is "1uS". Each channel gets a sine,
// multiplier index 6, level index 9 and phase 0. The frequency numbers are 1.0 and 1.2.
TEST(SampleSetParams, Defaults) {
    const SampleSetParams p;
    EXPECT_EQ(p.Period, 15);
    EXPECT_STREQ(SampleSetTables::PeriodItem(p.Period), "1uS");
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(p.Wave[ch], kWaveSine);
        EXPECT_EQ(p.FreqMulti[ch], 6);
        EXPECT_EQ(p.Level[ch], 9);
        EXPECT_EQ(p.Phase[ch], 0.0);
    }
    EXPECT_EQ(p.Freq[0], 1.0);
    EXPECT_EQ(p.Freq[1], 1.2);
    // Channel 1 weights harmonic k by 1/k when k is odd and 0 when it is even. Channel 2 weights
    // every harmonic by -1/(2k). For example, harmonic 5 (array index 4) gives 0.2 and -0.1.
    const double ch1[9] = {1, 0, 1.0 / 3, 0, 0.2, 0, 1.0 / 7, 0, 1.0 / 9};
    const double ch2[9] = {-0.5, -0.25, -1.0 / 6, -0.125, -0.1, -1.0 / 12, -1.0 / 14, -0.0625, -1.0 / 18};
    for (int k = 0; k < 9; ++k) {
        EXPECT_DOUBLE_EQ(p.CoeffSin[0][k], ch1[k]) << k;
        EXPECT_DOUBLE_EQ(p.CoeffSin[1][k], ch2[k]) << k;
    }
}

// Spot-checks each table at its ends and a few inner indices. The multiplier values 0.001, 1000
// and 1e9 at indices 0, 6 and 12 are ten times larger per step. Level 14 is 50000 mV, that is 50
// V.
TEST(SampleSetTables, PeriodCodesMultipliersAndLevels) {
    const struct { int index; int code; const char* item; } periods[] = {
        {0, 0x11, "10pS"}, {2, 0x51, "50pS"}, {14, 0x55, "500nS"}, {15, 0x16, "1uS"},
        {27, 0x1A, "10mS"}, {37, 0x2D, "20S"}, {38, 0x5D, "50S"}};
    for (const auto& p : periods) {
        EXPECT_EQ(SampleSetTables::PeriodCode(p.index), p.code) << p.index;
        EXPECT_STREQ(SampleSetTables::PeriodItem(p.index), p.item);
    }
    EXPECT_EQ(SampleSetTables::MultiplierHz(0), 0.001);
    EXPECT_EQ(SampleSetTables::MultiplierHz(6), 1000.0);
    EXPECT_EQ(SampleSetTables::MultiplierHz(12), 1e9);
    EXPECT_STREQ(SampleSetTables::MultiplierItem(12), "x 1GHz");
    EXPECT_EQ(SampleSetTables::LevelMillivolts(0), 1.0);
    EXPECT_EQ(SampleSetTables::LevelMillivolts(14), 50000.0);
    EXPECT_STREQ(SampleSetTables::LevelItem(6), "0.1V");
}

// The model is built on the fixture's own params and loaded before every test. params is declared
// before model, so it is constructed before the model takes it.
class ModelTest : public ::testing::Test {
protected:
    ModelTest() : model(params) { model.Load(); }
    SampleSetParams params;
    SampleSetModel model;
};

TEST_F(ModelTest, LoadTakesTheCopiesAndClearsTheBits) {
    EXPECT_DOUBLE_EQ(model.FrequencyMHz(0), 0.001);
    EXPECT_DOUBLE_EQ(model.FrequencyMHz(1), 0.0012);
    EXPECT_EQ(model.ErrorBits(), 0u);
    model.EnterPhase(1, "x");
    EXPECT_NE(model.ErrorBits(), 0u);
    model.Load();
    EXPECT_EQ(model.ErrorBits(), 0u);
}

// Each text must be refused on each channel and leave both params.Freq and the model's MHz value
// as they were. The list covers zero, "-0", negatives, blanks, a decimal comma, inf, nan and
// "1e999", which overflows.
TEST_F(ModelTest, RefusedFrequenciesSetTheBitAndKeepTheLastValue) {
    const char* refused[] = {"0", "-1", "0.0", "abc", "", " ", "2,5", "inf", "nan", "1e999", "-0"};
    for (int ch = 0; ch < 2; ++ch) {
        const std::uint32_t bit = ch == 0 ? SampleSetModel::kErrorFreq1 : SampleSetModel::kErrorFreq2;
        const double before = params.Freq[ch];
        const double mhzBefore = model.FrequencyMHz(ch);
        for (const char* text : refused) {
            EXPECT_FALSE(model.EnterFrequency(ch, text, 6)) << text;
            // ErrorBits must equal exactly this channel's bit. On the second pass this also proves
            // that channel 1's accepted "2.5" cleared its own bit.
            EXPECT_EQ(model.ErrorBits(), bit) << text;
            EXPECT_EQ(params.Freq[ch], before) << text;
            EXPECT_EQ(model.FrequencyMHz(ch), mhzBefore) << text;
        }
        // An accepted entry stores both the number and its multiplier index: 2.5 at index 9 (1e6
        // Hz) is 2.5 MHz.
        EXPECT_TRUE(model.EnterFrequency(ch, "2.5", 9));
        EXPECT_EQ(model.ErrorBits(), 0u);
        EXPECT_EQ(params.Freq[ch], 2.5);
        EXPECT_EQ(params.FreqMulti[ch], 9);
        EXPECT_DOUBLE_EQ(model.FrequencyMHz(ch), 2.5);
    }
    // Any positive value, not only the presets.
    EXPECT_TRUE(model.EnterFrequency(0, "123.456", 3));
    // Index 3 is 1 Hz, so 123.456 becomes 123.456 Hz, or 123.456e-6 MHz.
    EXPECT_DOUBLE_EQ(model.FrequencyMHz(0), 123.456e-6);
}

TEST_F(ModelTest, FrequencyWhosePositionsOverflowIsRefused) {
    // 1e300 GHz would carry the sample positions past the double range.
    EXPECT_FALSE(model.EnterFrequency(0, "1e300", 12));
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorFreq1);
    EXPECT_EQ(params.Freq[0], 1.0);
    // x times the multiplier alone overflows.
    EXPECT_FALSE(model.EnterFrequency(1, "1e308", 12));
    // A refusal on channel 2 does not clear channel 1's bit; the bits add up until an accepted
    // entry clears its own.
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorFreq1 | SampleSetModel::kErrorFreq2);
    // 1e200 at the gigahertz index fits, and only channel 1's bit goes.
    EXPECT_TRUE(model.EnterFrequency(0, "1e200", 12));
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorFreq2);
}

// A refused entry still records the multiplier index chosen with it (9). The frequency stays at
// the last accepted 0.001 MHz until "2" is read at index 9, giving 2 MHz.
TEST_F(ModelTest, MultiplierChangeWhileRefusedKeepsTheFrequency) {
    EXPECT_FALSE(model.EnterFrequency(0, "abc", 6));
    EXPECT_FALSE(model.EnterFrequency(0, "abc", 9));  // "x 1 MHz" chosen meanwhile
    EXPECT_EQ(params.FreqMulti[0], 9);
    EXPECT_DOUBLE_EQ(model.FrequencyMHz(0), 0.001);
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorFreq1);
    EXPECT_TRUE(model.EnterFrequency(0, "2", 9));
    EXPECT_DOUBLE_EQ(model.FrequencyMHz(0), 2.0);
}

// Phase has no range, so -720 and 400 are stored as they stand, and PhaseDegrees agrees with
// params.
TEST_F(ModelTest, PhaseAcceptsAnyFiniteNumber) {
    for (const char* text : {"-720", "400", "+15", "0.25"}) {
        EXPECT_TRUE(model.EnterPhase(1, text)) << text;
        EXPECT_EQ(params.Phase[1], std::stod(text));
        EXPECT_EQ(model.PhaseDegrees(1), std::stod(text));
    }
    for (const char* text : {"", "deg", "90deg", "inf", "nan"}) {
        EXPECT_FALSE(model.EnterPhase(0, text)) << text;
        EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorPhase1) << text;
        EXPECT_FALSE(model.EnterPhase(1, text)) << text;
        EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorPhase1 | SampleSetModel::kErrorPhase2);
        // Load resets the bits so each refused text can be checked for exactly kErrorPhase1 and
        // then both bits.
        model.Load();
    }
    // Refusals change no value. Channel 1 keeps its default 0, and channel 2 keeps 0.25, the last
    // text it accepted.
    EXPECT_EQ(params.Phase[0], 0.0);
    EXPECT_EQ(params.Phase[1], 0.25);
}

// All 18 texts are read in one call. Each box is accepted or refused on its own and reported in
// accepted, and each channel gets one error bit. Channel 2 reads "10" to "18", so box [1][3]
// becomes 13.
TEST_F(ModelTest, CoefficientsAreReadAllAtOnce) {
    std::string texts[2][9];
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < 9; ++k) texts[ch][k] = std::to_string(k + 10 * ch);
    }
    texts[1][4] = "";
    texts[1][8] = "nan";
    bool accepted[2][9];
    model.EnterCoefficients(texts, accepted);
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorCoeff2);
    for (int k = 0; k < 9; ++k) {
        EXPECT_TRUE(accepted[0][k]);
        EXPECT_EQ(params.CoeffSin[0][k], k);
    }
    EXPECT_FALSE(accepted[1][4]);
    EXPECT_FALSE(accepted[1][8]);
    EXPECT_EQ(params.CoeffSin[1][4], -0.1);          // kept
    EXPECT_EQ(params.CoeffSin[1][8], -1.0 / 18);     // kept
    EXPECT_EQ(params.CoeffSin[1][3], 13.0);

    // The second pass computes the bits from its own texts alone. Channel 2's bit goes once its
    // boxes parse.
    texts[1][4] = "-2e-1";
    texts[1][8] = "0";
    texts[0][0] = "one";
    model.EnterCoefficients(texts, accepted);
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorCoeff1);
    EXPECT_EQ(params.CoeffSin[1][4], -0.2);
    // The refused "one" keeps 0.0, which the first pass stored from the text "0".
    EXPECT_EQ(params.CoeffSin[0][0], 0.0);
}

// The coefficient texts as the dialog shows the defaults.
void DefaultTexts(std::string (&texts)[2][9]) {
    // std::to_string writes six decimals, so 1/3 becomes "0.333333" and, once entered, replaces
    // the exact default.
    const SampleSetParams defaults;
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < 9; ++k) texts[ch][k] = std::to_string(defaults.CoeffSin[ch][k]);
    }
}

// Boxes are checked in order against the sum of magnitudes. 1e308 is refused alone, while 3e306
// and -3e306 on channel 2 fit one at a time but not together.
TEST_F(ModelTest, WeightsWhoseMagnitudesAddUpBeyondTheDoubleRangeAreRefused) {
    // 1e308 was accepted, and then 96 % of the synthesized samples were inf or NaN.
    std::string texts[2][9];
    DefaultTexts(texts);
    bool accepted[2][9];
    texts[0][0] = "1e308";
    texts[1][1] = "3e306";   // together with the next one too much,
    texts[1][4] = "-3e306";  // each alone not: the later box is refused
    model.EnterCoefficients(texts, accepted);
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorCoeff1 | SampleSetModel::kErrorCoeff2);
    EXPECT_FALSE(accepted[0][0]);
    EXPECT_EQ(params.CoeffSin[0][0], 1.0);  // kept
    for (int k = 1; k < 9; ++k) EXPECT_TRUE(accepted[0][k]) << k;
    EXPECT_TRUE(accepted[1][1]);
    EXPECT_EQ(params.CoeffSin[1][1], 3e306);
    EXPECT_FALSE(accepted[1][4]);
    EXPECT_EQ(params.CoeffSin[1][4], -0.1);  // kept

    // Once another weight makes room, the refused one is taken.
    texts[0][0] = "1e300";
    texts[1][1] = "0";
    model.EnterCoefficients(texts, accepted);
    EXPECT_EQ(model.ErrorBits(), 0u);
    EXPECT_EQ(params.CoeffSin[0][0], 1e300);
    EXPECT_EQ(params.CoeffSin[1][4], -3e306);

    // Nine weights that each fit but not together: the largest goes first.
    for (int k = 0; k < 9; ++k) texts[0][k] = k == 6 ? "-4e306" : "3e306";
    model.EnterCoefficients(texts, accepted);
    EXPECT_EQ(model.ErrorBits(), SampleSetModel::kErrorCoeff1);
    int refused = 0;
    for (int k = 0; k < 9; ++k) refused += accepted[0][k] ? 0 : 1;
    EXPECT_FALSE(accepted[0][6]);
    EXPECT_GT(refused, 1);
    EXPECT_TRUE(WaveformSynthesizer::WeightsFit(params.CoeffSin[0]));
}

// Channel 1 gets weights of alternating sign at 3.9e306. Whatever subset is accepted must give
// finite samples at index kLevelCount - 1 (50 V), and ASSERT stops at the first inf or NaN.
TEST_F(ModelTest, EverySampleOfAcceptedWeightsIsFinite) {
    std::string texts[2][9];
    DefaultTexts(texts);
    for (int k = 0; k < 9; ++k) texts[0][k] = k % 2 ? "-3.9e306" : "3.9e306";
    bool accepted[2][9];
    model.EnterCoefficients(texts, accepted);
    model.SelectLevel(0, SampleSetTables::kLevelCount - 1);  // 50 V: the largest factor
    const ChannelSynthesis channel = model.Channel(0, kWaveSynthesized);
    ASSERT_TRUE(WaveformSynthesizer::WeightsFit(channel.coefficients));
    // The model's period in picoseconds, converted to double as Sample takes it.
    const double period = static_cast<double>(model.Period().ToPicoseconds());
    for (unsigned i = 0; i < WaveformSynthesizer::kSampleCount; ++i) {
        const double sample = WaveformSynthesizer::Sample(channel, period, i);
        ASSERT_TRUE(std::isfinite(sample)) << i;
    }
}

// Channel gathers the synthesis inputs. Level 14 is 50 volts, frequency 3 at index 4 (10 Hz) is 30
// Hz, or 30e-6 MHz, and the first weight is channel 2's default -0.5. The waveform comes from the
// argument, not from params.
TEST_F(ModelTest, ChannelGathersWhatTheSynthesisUses) {
    model.SelectLevel(1, 14);
    model.EnterPhase(1, "45");
    model.EnterFrequency(1, "3", 4);
    const ChannelSynthesis c = model.Channel(1, kWaveSynthesized);
    EXPECT_EQ(c.wave, static_cast<std::uint32_t>(kWaveSynthesized));
    EXPECT_DOUBLE_EQ(c.levelVolts, 50.0);
    EXPECT_EQ(c.phaseDegrees, 45.0);
    EXPECT_DOUBLE_EQ(c.frequencyMHz, 30e-6);
    EXPECT_EQ(c.coefficients[0], -0.5);
    model.SelectPeriod(38);
    EXPECT_EQ(model.Period().Code(), 0x5D);
    // params.Period stays at the last accepted index, 38.
    model.SelectPeriod(39);  // outside the table: ignored
    EXPECT_EQ(params.Period, 38);
}

}  // namespace
