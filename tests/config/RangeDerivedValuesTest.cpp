// What a range row derives from its element and shows, as texts in full.
#include "config/FixedText.h"
#include "config/RangeDerivedValues.h"
#include "settings/RangeControlElement.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The name becomes the test's name. The three expected texts are compared byte for byte, including
// the ± sign and the trailing blanks.
struct DerivedCase {
    const char* name;
    double vref;
    double microVoltsPerDiv;
    int signedData;
    double attn[3];
    double gain[3];
    const char* fullScale;
    const char* resolution;
    const char* dynamicRange;
};

// Converting to UTF-8 lets the ± in the wxString compare equal to the UTF-8 literals in this file.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

class RangeDerivedTexts : public ::testing::TestWithParam<DerivedCase> {};

// In the table, the full scale is vref times the attenuations over the gains: 2.5 × 2 × 10 / (4 ×
// 10) = 1.25 V. The resolution is that span over 256 steps, doubled when signed, in mV: 1.25 / 256
// = 4.883 mV. The dynamic range is the full scale over the volts per division: 1.25 / 2 = 0.6 DIV.
TEST_P(RangeDerivedTexts, AreShownInTheirFormatsWithTrailingBlanks) {
    const DerivedCase& c = GetParam();
    RangeControlElement element;
    element.SignedData = c.signedData;
    element.AttnRatio1 = c.attn[0];
    element.AttnRatio2 = c.attn[1];
    element.AttnRatio3 = c.attn[2];
    element.AmpGain1 = c.gain[0];
    element.AmpGain2 = c.gain[1];
    element.AmpGain3 = c.gain[2];
    const RangeDerivedValues values = RangeDerivedValues::Compute(c.vref, c.microVoltsPerDiv, element);
    EXPECT_EQ(c.fullScale, Utf8(values.fullScaleText));
    EXPECT_EQ(c.resolution, Utf8(values.resolutionText));
    EXPECT_EQ(c.dynamicRange, Utf8(values.dynamicRangeText));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeDerivedTexts,
    ::testing::Values(
        // 2.5 V reference, all factors 1, 500 mV per division.
        DerivedCase{"unity_unsigned", 2.5, 500000, 0, {1, 1, 1}, {1, 1, 1}, "2.50 V  ", "9.766 mV ", "5.0 DIV "},
        DerivedCase{"unity_signed", 2.5, 500000, 1, {1, 1, 1}, {1, 1, 1}, "±2.50 V  ", "19.531 mV ", "±5.0 DIV "},
        // Gains 10 and 5 at 1 mV per division: a full scale of 0.05 V shows in millivolts.
        DerivedCase{"gain50_unsigned", 2.5, 1000, 0, {1, 1, 1}, {10, 5, 1}, "50.0 mV ", "0.195 mV ", "50.0 DIV "},
        DerivedCase{"gain50_signed", 2.5, 1000, 1, {1, 1, 1}, {10, 5, 1}, "±50.0 mV ", "0.391 mV ", "±50.0 DIV "},
        // Attenuator 2 at 1 V per division: from 4 V the resolution has one decimal.
        DerivedCase{"attn2_unsigned", 2.5, 1000000, 0, {2, 1, 1}, {1, 1, 1}, "5.00 V  ", "19.5 mV ", "5.0 DIV "},
        DerivedCase{"attn2_signed", 2.5, 1000000, 1, {2, 1, 1}, {1, 1, 1}, "±5.00 V  ", "39.1 mV ", "±5.0 DIV "},
        // Thresholds: exactly 0.1 V is shown in volts, just below in millivolts.
        DerivedCase{"volts_from_0.1", 2.5, 10000, 0, {1, 1, 1}, {25, 1, 1}, "0.10 V  ", "0.391 mV ", "10.0 DIV "},
        DerivedCase{"millivolts_below_0.1", 2.5, 10000, 0, {1, 1, 1}, {25.5, 1, 1}, "98.0 mV ", "0.383 mV ",
                    "9.8 DIV "},
        // Exactly 4.0 V gives one decimal of resolution, just below three.
        DerivedCase{"coarse_from_4", 2.0, 1000000, 0, {2, 1, 1}, {1, 1, 1}, "4.00 V  ", "15.6 mV ", "4.0 DIV "},
        DerivedCase{"fine_below_4", 2.0, 1000000, 1, {1.99, 1, 1}, {1, 1, 1}, "±3.98 V  ", "31.094 mV ",
                    "±4.0 DIV "},
        // The three stages multiply.
        DerivedCase{"stages_multiply", 2.5, 2000000, 0, {2, 10, 1}, {4, 1, 10}, "1.25 V  ", "4.883 mV ",
                    "0.6 DIV "}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) {
        // Parameter names may hold only letters, digits and underscores, so the '.' in
        // "volts_from_0.1" becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The signed span is 2 × 5 V = 10000 mV over 256 steps, which is 5000 / 128 mV. The value is kept
// unrounded, unlike the text.
TEST(RangeDerivedValues, KeepsTheNumbersBehindTheTexts) {
    RangeControlElement element;
    element.SignedData = 1;
    element.AttnRatio1 = 2;
    const RangeDerivedValues values = RangeDerivedValues::Compute(2.5, 1000000, element);
    EXPECT_DOUBLE_EQ(5.0, values.fullScale);
    EXPECT_DOUBLE_EQ(5000.0 / 128, values.resolution);
    EXPECT_DOUBLE_EQ(5.0, values.dynamicRange);
}

// Setting Polarity to 1 leaves the full-scale text unchanged.
TEST(RangeDerivedValues, PolarityDoesNotEnter) {
    RangeControlElement positive;
    RangeControlElement negative;
    negative.Polarity = 1;
    EXPECT_EQ(RangeDerivedValues::Compute(2.5, 1000, positive).fullScaleText,
              RangeDerivedValues::Compute(2.5, 1000, negative).fullScaleText);
}

// The locale name is copied into a string because a later setlocale call may reuse the buffer it
// returned. If de_DE is not installed, the call fails and the checks run in the current locale.
TEST(FixedText, FormatsAsPrintfInTheCLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // A comma locale, when the machine has one, must not reach the texts.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The third argument acts as a minimum width, so "1000.00" is not cut to 3. A '0' fill goes
    // after the sign, as in "-01.5"; without a fill, blanks pad on the left.
    EXPECT_EQ("2.500", Utf8(FixedText::Format(2.4996, 3, 5)));
    EXPECT_EQ("0.333", Utf8(FixedText::Format(1.0 / 3, 3)));
    EXPECT_EQ("0.10", Utf8(FixedText::Format(0.1, 2, 3, '0')));
    EXPECT_EQ("  1.5", Utf8(FixedText::Format(1.5, 1, 5)));
    EXPECT_EQ("001.5", Utf8(FixedText::Format(1.5, 1, 5, '0')));
    EXPECT_EQ("-01.5", Utf8(FixedText::Format(-1.5, 1, 5, '0')));
    EXPECT_EQ("1000.00", Utf8(FixedText::Format(1000, 2, 3, '0')));
    EXPECT_EQ("12.35", Utf8(FixedText::Format(12.345678, 2, 3)));
    // The original numeric locale is restored so that later tests in the process do not run under
    // it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
