#pragma once
// What the synthesizer needs to know about one channel, gathered by the dialog
// from its choices, its accepted entries and the parameter record.
#include <cstdint>

#include "generator/WaveStyle.h"

struct ChannelSynthesis {
    std::uint32_t wave = kWaveSine;     // a WaveStyle number; others give the sine
    double frequencyMHz = 0.0;
    double phaseDegrees = 0.0;
    double levelVolts = 0.0;            // peak to peak for the basic waveforms
    double coefficients[kHarmonicCount] = {};  // weights of sin(x) .. sin(9x)
};
