#pragma once
// The constant tables behind the test-signal dialog's choices: sample periods,
// frequency multipliers and levels, with their item texts, and the preset lists
// of the editable boxes. Read-only; any thread.
#include <cstdint>

namespace SampleSetTables {

constexpr int kPeriodCount = 39;
constexpr int kMultiplierCount = 13;
constexpr int kLevelCount = 15;

// Packed PeriodValue code of sample-period entry i: mantissa 1, 2, 5 for
// i mod 3 = 0, 1, 2 and decimal exponent of picoseconds 1 + i div 3 (10 pS .. 50 S).
int PeriodCode(int index);
const char* PeriodItem(int index);

// Hertz per unit of the typed frequency.
double MultiplierHz(int index);
const char* MultiplierItem(int index);

// Peak-to-peak level in millivolts.
double LevelMillivolts(int index);
const char* LevelItem(int index);

extern const char* const kFrequencyPresets[32];
extern const char* const kPhasePresets[25];
extern const char* const kCoefficientPresets[12];

// Index checks for values read from a SampleSetParams record.
inline bool IsPeriodIndex(std::int32_t i) { return i >= 0 && i < kPeriodCount; }
inline bool IsMultiplierIndex(std::int32_t i) { return i >= 0 && i < kMultiplierCount; }
inline bool IsLevelIndex(std::int32_t i) { return i >= 0 && i < kLevelCount; }

}  // namespace SampleSetTables
