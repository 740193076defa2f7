/*
 * Tests SamplingPeriodRule, which derives the sampling period from a time per division, an index
 * of samples per division and four limits in a SamplingLimits, without a settings object.
 * Hand-worked rows pin down the stepping and clamping. A sweep checks Derive against
 * PeriodValue::ToSamplingPeriod for every period and every samples index. DeriveOrFastest is
 * checked where the division falls below the table.
 */
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "settings/SamplingPeriodRule.h"

#include <gtest/gtest.h>

namespace {

constexpr int kNone = PeriodValue::kNoneCode;

// Maps no result to -1, so an expected none can be compared as a plain int.
int Code(const PeriodValue* p) { return p != nullptr ? p->Code() : -1; }

// The arguments come in the order slow device, slow timebase, fast device, fast timebase.
SamplingLimits Limits(int deviceSlowest, int timebaseSlowest, int deviceFastest, int timebaseFastest) {
    SamplingLimits limits;
    limits.deviceSlowest = PeriodValue(deviceSlowest);
    limits.timebaseSlowest = PeriodValue(timebaseSlowest);
    limits.deviceFastest = PeriodValue(deviceFastest);
    limits.timebaseFastest = PeriodValue(timebaseFastest);
    return limits;
}

TEST(SamplingPeriodRule, StepsDownAndClampsLikeTheSettingsRule) {
    // Of the two slow limits the faster one applies, and of the two fast limits the slower one;
    // where they conflict, the fast limit wins. A limit code with no table entry counts as none,
    // so 500 nS / 10 stays at 50 nS.
    const struct {
        int timebase;
        int index;
        SamplingLimits limits;
        int expected;  // -1: none
    } rows[] = {
        {0x18, 0, Limits(kNone, kNone, kNone, kNone), 0x17},  // 100 uS -> 10 uS
        {0x18, 3, Limits(kNone, kNone, kNone, kNone), 0x16},  // -> 1 uS
        {0x5E, 0, Limits(0x1E, 0x5B, 0x14, 0x26), 0x5B},      // 50 S lowered to 500 mS
        {0x5E, 0, Limits(0x1B, 0x5B, 0x14, 0x26), 0x1B},      // the box's 100 mS is slower still
        {0x56, 0, Limits(0x1E, 0x5B, 0x14, 0x26), 0x26},      // 500 nS raised to 2 uS
        {0x56, 0, Limits(0x1E, 0x5B, 0x17, 0x26), 0x17},      // the box's 10 uS
        {0x56, 0, Limits(0x1E, 0x1A, 0x14, 0x2A), 0x2A},      // contradicting limits: the fast one wins
        {0x13, 7, Limits(kNone, kNone, kNone, 0x26), -1},     // below the table
        {kNone, 0, Limits(kNone, kNone, kNone, kNone), -1},   // no time per division
        {0x3F, 0, Limits(kNone, kNone, kNone, kNone), -1},    // no table entry
        {0x56, 0, Limits(0x3F, 0x07, kNone, kNone), 0x55},    // limits of no table entry are none
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Code(SamplingPeriodRule::Derive(PeriodValue(row.timebase), row.index, row.limits)))
            << std::hex << row.timebase << " index " << row.index;
}

TEST(SamplingPeriodRule, AgreesWithTheSettingsObjectsRule) {
    CommonVariables settings;
    SamplingLimits limits;
    limits.deviceSlowest = settings.GetDeviceConf().GetSlowestPeriod();
    limits.deviceFastest = settings.GetDeviceConf().GetFastestPeriod();
    limits.timebaseSlowest = settings.GetTimebaseControlDefs().SlowestPeriod;
    limits.timebaseFastest = settings.GetTimebaseControlDefs().FastestPeriod;
    // The limits are read once before the loop, since only NumSamplesPerDiv changes inside it. The
    // sweep covers indices 0 to 7 across all periods below the none entry.
    for (int index = 0; index < 8; ++index) {
        settings.GetDispControl().NumSamplesPerDiv = index;
        for (int i = 0; i < PeriodTable::kNoneIndex; ++i) {
            const PeriodValue& timebase = *PeriodTable::At(i);
            EXPECT_EQ(Code(timebase.ToSamplingPeriod(settings)),
                      Code(SamplingPeriodRule::Derive(timebase, index, limits)))
                << "table index " << i << " samples index " << index;
        }
    }
}

TEST(SamplingPeriodRule, BelowTheTableTheFastestPeriodTheLimitsAllow) {
    const PeriodValue tooFast(0x13);  // 1 nS at 2500 samples per division
    EXPECT_EQ(0x26, Code(SamplingPeriodRule::DeriveOrFastest(tooFast, 7, Limits(kNone, kNone, 0x14, 0x26))));
    // With only the device's fast limit set, that limit is returned; with no limits at all, the
    // table's fastest entry 0x10 is returned.
    EXPECT_EQ(0x14, Code(SamplingPeriodRule::DeriveOrFastest(tooFast, 7, Limits(kNone, kNone, 0x14, kNone))));
    EXPECT_EQ(0x10, Code(SamplingPeriodRule::DeriveOrFastest(tooFast, 7, Limits(kNone, kNone, kNone, kNone))));
    // Where the division lands in the table, DeriveOrFastest gives Derive's answer, and
    // default-constructed limits clamp nothing.
    EXPECT_EQ(0x17, Code(SamplingPeriodRule::DeriveOrFastest(PeriodValue(0x18), 0, SamplingLimits{})));
    // Without a time per division there is nothing to fall back from, so the result is still none.
    EXPECT_EQ(-1, Code(SamplingPeriodRule::DeriveOrFastest(PeriodValue(kNone), 0, Limits(kNone, kNone, 0x14, 0x26))));
}

}  // namespace
