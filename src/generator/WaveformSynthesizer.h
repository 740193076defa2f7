#pragma once
// Computes the test signals and writes them into the sample store. No window:
// the dialog calls it on the GUI thread, tests call it directly.
#include <cstdint>

#include "generator/ChannelSynthesis.h"

class GraphControl;
class PeriodValue;

class WaveformSynthesizer {
public:
    static constexpr unsigned kSampleCount = 100000;

    // Normalised value (mostly -1..+1) of a waveform at a position in cycles,
    // before the phase (degrees) is added. coefficients (nine weights) are
    // read only for the synthesized waveform.
    static double Waveform(std::uint32_t type, double cycles, double phase,
                           const double* coefficients);

    // Sample i of a channel in volts, for a sample period in picoseconds.
    static double Sample(const ChannelSynthesis& channel, double periodPicoseconds, unsigned index);

    // False when a frequency would carry the position of the last sample out
    // of the double range at the slowest sample period of the dialog, so that
    // every sample computed from an accepted frequency is a number.
    static bool FrequencyFits(double frequencyMHz);

    // False when the magnitudes of a channel's nine weights, added up, times
    // the dialog's largest level leave the double range: every sample of
    // weights that fit is a number, whatever the position and the level.
    static bool WeightsFit(const double (&weights)[kHarmonicCount]);

    // Replaces both channels of the store with kSampleCount samples each and
    // sets the store's period. The caller makes sure nothing else writes the
    // store meanwhile.
    static void Fill(GraphControl& store, const PeriodValue& period,
                     const ChannelSynthesis (&channels)[2]);
};
