#pragma once
// The entry rules of the test-signal dialog without the window: which texts
// are accepted, what goes into the owner's SampleSetParams, the error bits and
// the per-opening copies (frequency in MHz, phase) that the generation uses.
// One instance per opening of the dialog; GUI thread only.
#include <cstdint>
#include <string>

#include "generator/ChannelSynthesis.h"
#include "generator/SampleSetParams.h"

class PeriodValue;

class SampleSetModel {
public:
    // Error bits: a set bit means an entry's text is not acceptable.
    static constexpr std::uint32_t kErrorFreq1 = 0x01;
    static constexpr std::uint32_t kErrorFreq2 = 0x02;
    static constexpr std::uint32_t kErrorPhase1 = 0x04;
    static constexpr std::uint32_t kErrorPhase2 = 0x08;
    static constexpr std::uint32_t kErrorCoeff1 = 0x10;
    static constexpr std::uint32_t kErrorCoeff2 = 0x20;

    explicit SampleSetModel(SampleSetParams& params);

    // Takes the copies from the record; clears the error bits.
    void Load();

    void SelectPeriod(int index);
    void SelectWave(int ch, int wave);
    void SelectLevel(int ch, int index);

    // Frequency rule: the multiplier index is stored whatever the text holds;
    // the text is accepted when it is a finite number above 0 whose product
    // with the multiplier and the sample times stays finite. Returns whether
    // the text was accepted.
    bool EnterFrequency(int ch, const std::string& text, int multiplierIndex);
    // Phase rule: any finite number is accepted.
    bool EnterPhase(int ch, const std::string& text);
    // Coefficient rule for all 18 boxes at once: texts[c][k-1] is the box of
    // sin(k x) of channel c. accepted[c][k-1] tells which box keeps the valid
    // background. A box is accepted when its text is a finite number and the
    // channel's weights still fit (WaveformSynthesizer::WeightsFit); while
    // they would not, newly typed weights are refused, the largest first.
    void EnterCoefficients(const std::string (&texts)[2][kHarmonicCount],
                           bool (&accepted)[2][kHarmonicCount]);

    std::uint32_t ErrorBits() const { return errorBits; }
    double FrequencyMHz(int ch) const { return frequencyMHz[ch]; }
    double PhaseDegrees(int ch) const { return phase[ch]; }
    const SampleSetParams& Params() const { return params; }

    // The sample period chosen in the record.
    const PeriodValue& Period() const;
    // What the synthesizer needs for a channel drawn with the given waveform.
    ChannelSynthesis Channel(int ch, std::uint32_t wave) const;

private:
    void SetBit(std::uint32_t bit, bool set);
    void RefuseOverflowingWeights(int ch, double (&weights)[kHarmonicCount],
                                  bool (&accepted)[kHarmonicCount]) const;

    SampleSetParams& params;
    std::uint32_t errorBits = 0;
    double frequencyMHz[2] = {0.0, 0.0};
    double phase[2] = {0.0, 0.0};
};
