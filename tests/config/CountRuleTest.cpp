/*
 * Checks that CountRule::Accept reads a whole decimal int and accepts it only within an inclusive
 * lower and upper bound. Each table row pairs a text with the expected verdict and value. A
 * refusal must leave the output untouched.
 */
#include "config/CountRule.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One row of a table: the text given to Accept, whether it must be accepted, and the value it must
// write when it is.
struct Entry {
    const char* text;
    bool accepted;
    int value;
};

TEST(CountRule, AcceptsWholeDecimalIntegersWithinTheBounds) {
    // Both bounds are inclusive: "240" and "1048576" pass, "239" and "1048577" fail. Leading
    // blanks and a plus sign are taken, while a trailing blank, a fraction, an exponent, hex,
    // commas and words are refused.
    const CountRule rule{240, 1048576};
    const Entry cases[] = {
        {"240", true, 240},         {"1048576", true, 1048576}, {"1048575", true, 1048575}, {"  2400", true, 2400},
        {"\t300", true, 300},       {"+240", true, 240},        {"239", false, 0},          {"0", false, 0},
        {"-240", false, 0},         {"1048577", false, 0},      {"", false, 0},             {" ", false, 0},
        {"abc", false, 0},          {"24a", false, 0},          {"2,400", false, 0},        {"2.4e3", false, 0},
        {"2400 ", false, 0},        {"0x400", false, 0},        {"nan", false, 0},          {"inf", false, 0},
        {"-inf", false, 0},         {"1e9", false, 0},          {"+", false, 0},            {"99999999999", false, 0},
        {"2147483648", false, 0},   {"240.0", false, 0},
    };
    for (const Entry& c : cases) {
        // The sentinel shows whether Accept wrote anything: a refused text must leave -12345 in
        // place.
        int value = -12345;
        EXPECT_EQ(rule.Accept(c.text, &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : -12345) << '"' << c.text << '"';
    }
}

TEST(CountRule, TheHoldOffHasNoLowerBoundButRefusesOverflow) {
    // With INT_MIN as the lower bound, every negative int passes, down to "-2147483648" itself;
    // "-99999999999" does not fit an int and is refused instead of wrapping.
    const CountRule holdOff{INT_MIN, 200};
    const Entry cases[] = {{"200", true, 200},          {"201", false, 0},     {"-5", true, -5},
                           {"-2147483648", true, INT_MIN}, {"-99999999999", false, 0}, {"0", true, 0},
                           {"12a", false, 0},           {"", false, 0},        {"-", false, 0}};
    for (const Entry& c : cases) {
        int value = -12345;
        EXPECT_EQ(holdOff.Accept(c.text, &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : -12345) << '"' << c.text << '"';
    }
}

TEST(CountRule, AnUpperBoundBelowTheLowerAcceptsNothing) {
    // A high-speed X-Y count when the box reported a buffer below 240.
    const CountRule rule{240, 200};
    int value = 0;
    for (const char* text : {"200", "239", "240", "241"})
        EXPECT_FALSE(rule.Accept(text, &value)) << text;
}

}  // namespace
