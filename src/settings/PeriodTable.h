#pragma once
// The 48 period values from 1 pS to 5000 S in ascending order, plus the
// code-255 "no value" entry at index 48. Built once on first use, read-only
// afterwards, safe to read from any thread.
#include "settings/PeriodValue.h"

class PeriodTable {
public:
    static constexpr int kSize = 49;
    static constexpr int kNoneIndex = 48;

    // The entry at index 0..48, nullptr otherwise.
    static const PeriodValue* At(int index);
    // The first entry with this code, nullptr when none has it.
    static const PeriodValue* Find(int code);
    // The entry with this code, or the code-255 entry when none has it
    // (for periods read from outside: file, device).
    static const PeriodValue& FindOrNone(int code);
    static const PeriodValue& None() { return *At(kNoneIndex); }
    // True for the code of one of the 48 periods; false for 255 ("no value")
    // and for every code the table does not hold.
    static bool IsPeriod(int code);

private:
    struct Entries;
    static const Entries& Build();
};
