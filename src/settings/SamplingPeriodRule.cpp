#include "settings/SamplingPeriodRule.h"

#include "settings/PeriodTable.h"

namespace {

// Three table steps make a factor of ten: ten samples per division at index 0.
constexpr int kStepsPerDecade = 3;
constexpr int kLastPeriodIndex = PeriodTable::kNoneIndex - 1;

// The static table entry of a limit (it outlives the caller's limits record);
// nullptr for "no limit" and for a code that is not in the table.
const PeriodValue* TableEntry(const PeriodValue& limit) {
    return limit.Code() == PeriodValue::kNoneCode ? nullptr : PeriodTable::Find(limit.Code());
}

bool IsPeriod(const PeriodValue& value) {
    const int index = value.Index();
    return index >= 0 && index <= kLastPeriodIndex;
}

}  // namespace

const PeriodValue* SamplingPeriodRule::Derive(const PeriodValue& timebase, int samplesPerDivIndex,
                                              const SamplingLimits& limits) {
    if (!IsPeriod(timebase))
        return nullptr;
    int index = timebase.Index() - samplesPerDivIndex - kStepsPerDecade;
    if (index < 0)
        return nullptr;
    if (index > kLastPeriodIndex)
        index = kLastPeriodIndex;  // only for an index outside 0..7
    const PeriodValue* p = PeriodTable::At(index);
    if (const PeriodValue* slowest = TableEntry(limits.deviceSlowest); slowest && *p > *slowest)
        p = slowest;
    if (const PeriodValue* slowest = TableEntry(limits.timebaseSlowest); slowest && *p > *slowest)
        p = slowest;
    if (const PeriodValue* fastest = TableEntry(limits.deviceFastest); fastest && *p < *fastest)
        p = fastest;
    if (const PeriodValue* fastest = TableEntry(limits.timebaseFastest); fastest && *p < *fastest)
        p = fastest;
    return p;
}

const PeriodValue& SamplingPeriodRule::FastestAllowed(const SamplingLimits& limits) {
    for (const PeriodValue* limit : {&limits.timebaseFastest, &limits.deviceFastest})
        if (const PeriodValue* entry = TableEntry(*limit))
            return *entry;
    return *PeriodTable::At(0);
}

const PeriodValue* SamplingPeriodRule::DeriveOrFastest(const PeriodValue& timebase, int samplesPerDivIndex,
                                                       const SamplingLimits& limits) {
    if (!IsPeriod(timebase))
        return nullptr;
    const PeriodValue* p = Derive(timebase, samplesPerDivIndex, limits);
    return p != nullptr ? p : &FastestAllowed(limits);
}
