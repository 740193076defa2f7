#pragma once
// The test-signal generator's parameters. The main window keeps one record for
// the whole run (never saved); SampleSet shows it and writes every accepted
// entry into it at once. GUI thread only.
#include <cstdint>

#include "generator/WaveStyle.h"

struct SampleSetParams {
    SampleSetParams();

    // Index into the sample-period table; the period of both channels.
    std::int32_t Period;
    // Per channel (index 0 = channel 1): a WaveStyle number.
    std::int32_t Wave[2];
    // Frequency as typed, counted in the unit of FreqMulti.
    double Freq[2];
    // Index into the multiplier table.
    std::int32_t FreqMulti[2];
    // Index into the level table.
    std::int32_t Level[2];
    // Degrees; any value.
    double Phase[2];
    // CoeffSin[c][k-1] weighs sin(k x) in channel c's synthesized wave.
    double CoeffSin[2][kHarmonicCount];
};
