#pragma once
// The rule that turns a time per division into the sample period the front
// panel uses, with every input spelt out: the samples-per-division index and
// the four period limits. PeriodValue::ToSamplingPeriod applies the same rule
// to a settings object; the configuration editor's timebase preview applies
// it to values that are not in one settings object (its working copy's
// limits, the box's reported limits, the display page's pending choice).
// Pure function of its inputs; any thread.
#include "settings/PeriodValue.h"

struct SamplingLimits {
    // Code 255 (the default) means "no limit".
    PeriodValue deviceSlowest{PeriodValue::kNoneCode};
    PeriodValue timebaseSlowest{PeriodValue::kNoneCode};
    PeriodValue deviceFastest{PeriodValue::kNoneCode};
    PeriodValue timebaseFastest{PeriodValue::kNoneCode};
};

class SamplingPeriodRule {
public:
    // The table entry (index + 3) steps below the time per division, lowered
    // to the slow limits and then raised to the fast limits (the fast limits
    // win when the limits contradict). nullptr when the time per division is
    // no period or the step-down falls below the table.
    static const PeriodValue* Derive(const PeriodValue& timebase, int samplesPerDivIndex,
                                     const SamplingLimits& limits);

    // What the front-panel knob uses when the step-down falls below the
    // table: the fastest period the limits allow (the timebase limit, else
    // the box's, else the shortest period of the table).
    static const PeriodValue& FastestAllowed(const SamplingLimits& limits);

    // Derive, falling back to FastestAllowed below the table; nullptr only
    // when the time per division is no period.
    static const PeriodValue* DeriveOrFastest(const PeriodValue& timebase, int samplesPerDivIndex,
                                              const SamplingLimits& limits);
};
