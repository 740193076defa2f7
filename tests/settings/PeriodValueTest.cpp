/*
 * Tests PeriodValue, a period held as a code packing a mantissa and a decimal exponent of
 * picoseconds, and PeriodTable, the ordered 1-2-5 list of such periods ending in a none entry. The
 * tests cover code to picoseconds and labels, the table index looked up lazily and then cached,
 * stepping along the table, ordering, ratios and conversion from picoseconds. They also cover
 * ToSamplingPeriod, which divides a time per division by the samples per division and clamps the
 * result to the device's and the timebase's limits.
 */
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "settings/PeriodValue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One row: the code, its expected table index, its length in picoseconds, and its label without
// and with the compact form, which turns 100 or 500 of a unit into 0.1 or 0.5 of the next.
struct CodeRow {
    int code;
    int index;
    std::int64_t picoseconds;
    const char* plain;
    const char* compact;
};

// The index is three per decade plus the mantissa's place in 1, 2, 5: 2 uS (2×10^6 pS) is 6×3+1 =
// 19. The last row is the none entry, whose 15000 S puts it after every period.
const CodeRow kCodes[] = {
    {16, 0, 1LL, "1pS", "1pS"},
    {33, 4, 20LL, "20pS", "20pS"},
    {82, 8, 500LL, "500pS", "0.5nS"},
    {19, 9, 1000LL, "1nS", "1nS"},
    {21, 15, 100000LL, "100nS", "0.1uS"},
    {38, 19, 2000000LL, "2uS", "2uS"},
    {24, 24, 100000000LL, "100uS", "0.1mS"},
    {88, 26, 500000000LL, "500uS", "0.5mS"},
    {43, 34, 200000000000LL, "200mS", "0.2S"},
    {28, 36, 1000000000000LL, "1S", "1S"},
    {93, 41, 50000000000000LL, "50S", "50S"},
    {94, 44, 500000000000000LL, "500S", "500S"},
    {47, 46, 2000000000000000LL, "2000S", "2000S"},
    {95, 47, 5000000000000000LL, "5000S", "5000S"},
    {255, 48, 15000000000000000LL, "15000S", "15000S"},
};

TEST(PeriodValue, CodesLabelsPicosecondsAndIndices) {
    for (const CodeRow& row : kCodes) {
        SCOPED_TRACE(row.code);
        const PeriodValue value(row.code);
        EXPECT_EQ(row.code, value.Code());
        EXPECT_EQ(row.picoseconds, value.ToPicoseconds());
        EXPECT_EQ(wxString::FromUTF8(row.plain), value.Label(false));
        EXPECT_EQ(wxString::FromUTF8(row.compact), value.Label(true));
        // The index is not known until Index() looks it up; after that, CachedIndex holds it.
        EXPECT_LT(value.CachedIndex(), 0);
        EXPECT_EQ(row.index, value.Index());
        EXPECT_EQ(row.index, value.CachedIndex());
        const PeriodValue* entry = PeriodTable::Find(row.code);
        ASSERT_NE(nullptr, entry);
        // Find by code and At by index must return the same table object, not merely an equal one.
        EXPECT_EQ(entry, PeriodTable::At(row.index));
    }
}

TEST(PeriodValue, DefaultValueIsZeroPicoseconds) {
    const PeriodValue value;
    EXPECT_EQ(0, value.Code());
    EXPECT_EQ(0, value.ToPicoseconds());
    // A default value has code 0 and no table index, so steps from it find nothing, even a step of
    // zero.
    EXPECT_EQ("0pS", value.Label(false));
    EXPECT_EQ("0pS", value.Label(true));
    EXPECT_LT(value.Index(), 0);
    EXPECT_EQ(nullptr, value.StepUp(1));
    EXPECT_EQ(nullptr, value.StepDown(0));
}

TEST(PeriodTable, EveryEntryIsOneTwoFiveAscendingWithItsOwnIndex) {
    for (int i = 0; i < PeriodTable::kSize; ++i) {
        const PeriodValue* entry = PeriodTable::At(i);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(i, entry->CachedIndex());
        // Entries below kNoneIndex follow 1, 2, 5 within each decade, with exponent i / 3; the
        // ascending check also covers the none entry after them.
        if (i < PeriodTable::kNoneIndex) {
            static const int kMantissas[] = {1, 2, 5};
            EXPECT_EQ(kMantissas[i % 3], entry->Mantissa());
            EXPECT_EQ(i / 3, entry->Exponent());
        }
        if (i > 0) {
            EXPECT_LT(*PeriodTable::At(i - 1), *entry);
        }
    }
    EXPECT_EQ(255, PeriodTable::At(48)->Code());
    EXPECT_EQ(nullptr, PeriodTable::At(49));
    EXPECT_EQ(nullptr, PeriodTable::At(-1));
    EXPECT_EQ(PeriodTable::At(48), PeriodTable::Find(255));
    // 0x30 has no table entry, so Find gives nullptr while FindOrNone falls back to the none
    // entry.
    EXPECT_EQ(nullptr, PeriodTable::Find(0x30));
    EXPECT_EQ(PeriodTable::At(48), &PeriodTable::FindOrNone(0x30));
}

TEST(PeriodTable, IsPeriodOnlyForTheFortyEightPeriods) {
    int periods = 0;
    // The scan runs past both ends of the code range. Only codes whose entry lies below the none
    // index count, so 255, which is in the table, is not a period.
    for (int code = -1; code <= 256; ++code) {
        const bool isPeriod = PeriodTable::IsPeriod(code);
        periods += isPeriod;
        const PeriodValue* entry = PeriodTable::Find(code);
        EXPECT_EQ(isPeriod, entry != nullptr && entry->Index() < PeriodTable::kNoneIndex) << code;
    }
    EXPECT_EQ(periods, 48);
    EXPECT_TRUE(PeriodTable::IsPeriod(0x14));   // 10 nS
    EXPECT_FALSE(PeriodTable::IsPeriod(0));
    EXPECT_FALSE(PeriodTable::IsPeriod(255));
}

TEST(PeriodValue, StepsStopAtBothEndsOfTheTable) {
    const PeriodValue& slowest = *PeriodTable::At(47);  // 5000 S
    // Stepping up from the slowest period reaches the none entry and stops there; a second step
    // finds nothing.
    EXPECT_EQ(PeriodTable::At(48), slowest.StepUp(1));
    EXPECT_EQ(nullptr, slowest.StepUp(2));
    const PeriodValue& fastest = *PeriodTable::At(0);  // 1 pS
    EXPECT_EQ(nullptr, fastest.StepDown(1));
    EXPECT_EQ(&fastest, fastest.StepDown(0));
    const PeriodValue byCode(0x26);
    // 0x26 sits at index 19, so three steps up give 22 and three down give 16.
    EXPECT_EQ(PeriodTable::At(22), byCode.StepUp(3));
    EXPECT_EQ(PeriodTable::At(16), byCode.StepDown(3));
    EXPECT_EQ(nullptr, PeriodValue(0x90).StepUp(1));  // 9 pS: no table entry
}

TEST(PeriodValue, SetCodeClearsTheIndexUntilLookedUp) {
    PeriodValue value(*PeriodTable::At(3));
    EXPECT_EQ(3, value.CachedIndex());
    // Changing the code drops the cached index, so the next Index() looks up 19 afresh instead of
    // keeping 3.
    value.SetCode(0x26);
    EXPECT_LT(value.CachedIndex(), 0);
    EXPECT_EQ(19, value.Index());
    EXPECT_EQ(19, value.CachedIndex());
    value.Set(5, 3);
    EXPECT_LT(value.CachedIndex(), 0);
    // Set takes the mantissa first and the exponent second; 5 and 3 give code 0x53.
    EXPECT_EQ(0x53, value.Code());
}

TEST(PeriodValue, ComparesByExponentThenMantissaIgnoringIndex) {
    PeriodValue fiveNano;
    fiveNano.Set(5, 3);
    PeriodValue tenNano;
    tenNano.Set(1, 4);
    // 5 nS sorts below 10 nS even though its mantissa is larger, because the exponent is compared
    // first.
    EXPECT_LT(fiveNano, tenNano);
    EXPECT_GT(tenNano, fiveNano);
    EXPECT_LE(fiveNano, fiveNano);
    EXPECT_GE(tenNano, tenNano);
    PeriodValue twoMicro;
    twoMicro.Set(2, 6);
    EXPECT_EQ(twoMicro, PeriodValue(38));
    EXPECT_EQ(twoMicro, *PeriodTable::At(19));
    EXPECT_NE(twoMicro, fiveNano);
    // The none entry compares above every real period.
    for (int i = 0; i < PeriodTable::kNoneIndex; ++i)
        EXPECT_GT(PeriodTable::None(), *PeriodTable::At(i));
}

TEST(PeriodValue, RatioTruncatesTowardZero) {
    EXPECT_EQ(500, PeriodValue(0x19).Ratio(PeriodValue(0x26)));  // 1 mS / 2 uS
    EXPECT_EQ(0, PeriodValue(0x16).Ratio(PeriodValue(0x26)));    // 1 uS / 2 uS
    EXPECT_EQ(0, PeriodValue(0x16).Ratio(PeriodValue()));        // no division by zero
}

TEST(PeriodValue, FromPicosecondsKeepsTheLeadingDigit) {
    struct Row { std::int64_t picoseconds; int code; };
    // Only the leading digit is kept: 1500 pS becomes 1 nS (0x13), 30000 pS becomes 3×10^4 pS
    // (0x34), and 9 pS gives 0x90, which has no table entry.
    const Row rows[] = {{1000000000000LL, 28}, {9, 0x90}, {1500, 0x13}, {30000, 0x34}, {0, 0}, {1, 16}};
    for (const Row& row : rows) {
        // Starting from a table entry shows that the conversion drops the cached index.
        PeriodValue value(*PeriodTable::At(5));
        value.FromPicoseconds(row.picoseconds);
        EXPECT_EQ(row.code, value.Code()) << row.picoseconds;
        EXPECT_LT(value.CachedIndex(), 0);
    }
}

TEST(PeriodValue, ToSamplingPeriodClampsToDeviceAndTimebaseLimits) {
    CommonVariables settings;  // 100 samples/div, device 100 S..10 nS, timebase 500 mS..2 uS
    struct Row { int timePerDiv; int expected; };  // codes; 0 = none
    const Row rows[] = {
        {0x19, 0x17},  // 1 mS -> 10 uS
        {0x18, 0x26},  // 100 uS -> 1 uS, raised to 2 uS
        {0x56, 0x26},  // 5 uS -> 50 nS, raised to 2 uS
        {0x1D, 0x1B},  // 10 S -> 100 mS
        {0x1E, 0x5B},  // 100 S -> 1 S, lowered to 500 mS
        {0x11, 0},     // 10 pS: below the table
        {0x90, 0},     // no index
    };
    for (const Row& row : rows) {
        // A time per division that divides below 1 pS, or that has no table index, yields nullptr
        // rather than a clamped period.
        const PeriodValue* period = PeriodValue(row.timePerDiv).ToSamplingPeriod(settings);
        if (row.expected == 0) {
            EXPECT_EQ(nullptr, period) << row.timePerDiv;
            continue;
        }
        ASSERT_NE(nullptr, period) << row.timePerDiv;
        EXPECT_EQ(row.expected, period->Code()) << row.timePerDiv;
        // A returned period is a table entry, so its index is already known.
        EXPECT_GE(period->CachedIndex(), 0);
    }
}

TEST(PeriodValue, ToSamplingPeriodFastLimitsWinAndNoneLimitsAreIgnored) {
    CommonVariables settings;
    settings.dispControl.NumSamplesPerDiv = 0;  // 10 samples/div: one decade
    settings.timebaseControlDefs.SlowestPeriod = PeriodTable::None();
    settings.deviceConf.SlowestPeriod.SetCode(PeriodValue::kNoneCode);
    // With both slow limits none, nothing lowers 100 S / 10 = 10 S.
    EXPECT_EQ(0x1D, PeriodValue(0x1E).ToSamplingPeriod(settings)->Code());  // 100 S -> 10 S
    settings.deviceConf.FastestPeriod.SetCode(0x1B);  // 100 mS, slower than the slow limit
    settings.timebaseControlDefs.SlowestPeriod = *PeriodTable::Find(0x19);  // 1 mS
    // The device's fast limit of 100 mS lies above the timebase's 1 mS slow limit. The fast limit
    // wins, giving 100 mS rather than 10 S or 1 mS.
    EXPECT_EQ(0x1B, PeriodValue(0x1E).ToSamplingPeriod(settings)->Code());
}

}  // namespace
