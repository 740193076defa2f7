/*
 * Holds the constant tables behind the dialog's choices, indexed by the values a SampleSetParams
 * record stores. Each accessor checks its index and returns 0.0, an empty string or 0xFF for an
 * index outside its table, so callers can pass record values unchecked. Item texts and values
 * share index order, and PeriodCode follows the order of kPeriodItems.
 */
#include "generator/SampleSetTables.h"

namespace SampleSetTables {
namespace {

// Thirty-nine items in 1-2-5 steps; item i describes PeriodCode(i).
const char* const kPeriodItems[kPeriodCount] = {
    "10pS",  "20pS",  "50pS",  "100pS", "200pS", "500pS", "1nS",   "2nS",
    "5nS",   "10nS",  "20nS",  "50nS",  "100nS", "200nS", "500nS", "1uS",
    "2uS",   "5uS",   "10uS",  "20uS",  "50uS",  "100uS", "200uS", "500uS",
    "1mS",   "2mS",   "5mS",   "10mS",  "20mS",  "50mS",  "100mS", "200mS",
    "500mS", "1S",    "2S",    "5S",    "10S",   "20S",   "50S"};

// Hertz per unit, parallel to kMultiplierItems, from 1e-3 to 1e9.
const double kMultiplierValues[kMultiplierCount] = {
    0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
const char* const kMultiplierItems[kMultiplierCount] = {
    "x 0.001 Hz", "x 0.01 Hz", "x 0.1 Hz", "x 1 Hz",    "x 10 Hz",
    "x 100 Hz",   "x 1 KHz",   "x 10 KHz", "x 100 KHz", "x 1 MHz",
    "x 10 MHz",   "x 100 MHz", "x 1GHz"};

// Millivolts, parallel to kLevelItems: entry 9 is 1000, shown as "1V".
const double kLevelValues[kLevelCount] = {1,   2,    5,    10,    20,    50,    100,  200,
                                          500, 1000, 2000, 5000, 10000, 20000, 50000};
const char* const kLevelItems[kLevelCount] = {"1mV",  "2mV",  "5mV", "10mV", "20mV",
                                              "50mV", "0.1V", "0.2V", "0.5V", "1V",
                                              "2V",   "5V",   "10V",  "20V",  "50V"};

// Mantissa of period index i is kMantissas[i % 3].
constexpr int kMantissas[3] = {1, 2, 5};

}  // namespace

int PeriodCode(int index) {
    // This value is returned for any index outside the period table.
    if (!IsPeriodIndex(index)) return 0xFF;
    // The mantissa goes in the high nibble and the exponent in the low one. Index 15 gives 1 * 16
    // + 6 = 0x16 (1e6 pS, "1uS"); index 38 gives 5 * 16 + 13 = 0x5D (50 S).
    return kMantissas[index % 3] * 16 + (1 + index / 3);
}

const char* PeriodItem(int index) { return IsPeriodIndex(index) ? kPeriodItems[index] : ""; }

double MultiplierHz(int index) { return IsMultiplierIndex(index) ? kMultiplierValues[index] : 0.0; }

const char* MultiplierItem(int index) {
    return IsMultiplierIndex(index) ? kMultiplierItems[index] : "";
}

double LevelMillivolts(int index) { return IsLevelIndex(index) ? kLevelValues[index] : 0.0; }

const char* LevelItem(int index) { return IsLevelIndex(index) ? kLevelItems[index] : ""; }

const char* const kFrequencyPresets[32] = {
    "1.0", "1.1", "1.2", "1.25", "2.0", "2.2", "2.4",  "2.5", "3.0", "3.3", "3.6",
    "3.75", "4.0", "4.4", "4.8", "5.0", "5.5", "6.0",  "6.25", "6.6", "7.0", "7.2",
    "7.5", "7.7", "8.0", "8.4", "8.75", "8.8", "9.0", "9.6", "9.9", "10.0"};

const char* const kPhasePresets[25] = {
    "-180", "-165", "-150", "-135", "-120", "-105", "-90", "-75", "-60",
    "-45",  "-30",  "-15",  "0",    "+15",  "+30",  "+45", "+60", "+75",
    "+90",  "+105", "+120", "+135", "+150", "+165", "+180"};

// The first eleven are 1/k for k = 1..11, rounded to six places, followed by 0.
const char* const kCoefficientPresets[12] = {"1.0",      "0.5",   "0.333333", "0.25",
                                             "0.2",      "0.166667", "0.142857", "0.125",
                                             "0.111111", "0.1",   "0.090909", "0.0"};

}  // namespace SampleSetTables
