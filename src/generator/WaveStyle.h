#pragma once
// Waveform numbers of the test-signal generator; each equals the item's
// position in the waveform choice. Any other number is drawn as a sine.
#include <cstdint>

enum WaveStyle : std::int32_t {
    kWaveSine = 0,
    kWaveSquare = 1,
    kWaveTriangle = 2,
    kWaveSawtooth = 3,
    kWaveReverseSawtooth = 4,
    kWaveSynthesized = 5,
};

constexpr int kWaveStyleCount = 6;
constexpr int kHarmonicCount = 9;
