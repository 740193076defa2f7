/*
 * Checks that EntryNumber::Parse accepts a double only when the whole text is one finite decimal
 * number, with optional leading blanks, and that ParseInt accepts only whole numbers that fit 32
 * bits. Each case runs through both the std::string and the wxString overload. The output starts
 * at -77, so a rejected text must leave it untouched.
 */
#include "settings/EntryNumber.h"

#include <gtest/gtest.h>

#include <string>

TEST(EntryNumber, AcceptsOnlyWholeFiniteDecimalNumbers) {
    // Trailing blanks, a comma for the point, hex forms, infinities, NaN and values that overflow
    // a double (1e999) are all refused. A sign, an exponent and a bare leading point are accepted.
    const struct { const char* text; bool accepted; double value; } cases[] = {
        {"1.5", true, 1.5},       {"  2.5", true, 2.5},     {"-3", true, -3.0},
        {"+45", true, 45.0},      {"1e3", true, 1000.0},    {".5", true, 0.5},
        {"0", true, 0.0},         {"", false, 0},           {"   ", false, 0},
        {"abc", false, 0},        {"1.5 ", false, 0},       {"1.5x", false, 0},
        {"1,5", false, 0},        {"inf", false, 0},        {"-inf", false, 0},
        {"INFINITY", false, 0},   {"nan", false, 0},        {"NaN", false, 0},
        {"1e999", false, 0},      {"-1e999", false, 0},     {"0x10", false, 0},
        {"0X1p3", false, 0},      {"-0x1.8", false, 0},
    };
    for (const auto& c : cases) {
        double value = -77.0;
        EXPECT_EQ(EntryNumber::Parse(std::string(c.text), &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : -77.0) << '"' << c.text << '"';
        double fromWx = -77.0;
        // For the wxString form only acceptance is compared; its value is not checked.
        EXPECT_EQ(EntryNumber::Parse(wxString(c.text), &fromWx), c.accepted) << '"' << c.text << '"';
    }
    double value = 0.0;
    // Three bytes with a NUL in the middle: a parse that stopped at the NUL would accept "1", so
    // the whole length must be consumed.
    EXPECT_FALSE(EntryNumber::Parse(std::string("1\0" "5", 3), &value));
    EXPECT_FALSE(EntryNumber::Parse(wxString::FromUTF8("１"), &value));  // full-width digit
}

TEST(EntryNumber, IntegersMustBeWholeAndFit32Bits) {
    // -2147483647 - 1 spells the lowest int because 2147483648 on its own does not fit an int
    // literal. One past either end is refused, as are a decimal point, an exponent and a hex
    // prefix.
    const struct { const char* text; bool accepted; int value; } cases[] = {
        {"0", true, 0},                      {"200", true, 200},
        {" -5", true, -5},                   {"+7", true, 7},
        {"2147483647", true, 2147483647},    {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},            {"-99999999999", false, 0},
        {"99999999999999999999", false, 0},  {"", false, 0},
        {" ", false, 0},                     {"12a", false, 0},
        {"1.0", false, 0},                   {"1e2", false, 0},
        {"0x10", false, 0},                  {"5 ", false, 0},
        {"nan", false, 0},
    };
    for (const auto& c : cases) {
        int value = -77;
        EXPECT_EQ(EntryNumber::ParseInt(std::string(c.text), &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : -77) << '"' << c.text << '"';
        int fromWx = -77;
        EXPECT_EQ(EntryNumber::ParseInt(wxString(c.text), &fromWx), c.accepted) << '"' << c.text << '"';
    }
}
