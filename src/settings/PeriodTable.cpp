/*
 * Holds the single table of period entries, built lazily in a function-local static. Entries are
 * looked up by index, or by code with a linear search; FindOrNone falls back to the none entry.
 */
#include "settings/PeriodTable.h"

namespace {

constexpr int kDecades = 16;
// A code is the mantissa nibble above the exponent nibble, so 16, 32 and 80 are mantissas 1, 2 and
// 5 at exponent 0.
constexpr int kCodeOne = 16;   // 1 x 10^e has code 16 + e
constexpr int kCodeTwo = 32;   // 2 x 10^e
constexpr int kCodeFive = 80;  // 5 x 10^e

}  // namespace

struct PeriodTable::Entries {
    PeriodValue values[kSize];

    Entries() {
        for (int e = 0; e < kDecades; ++e) {
            // Decade e fills indices 3e..3e+2. For example, index 7 is code 34, 2 x 10^2 pS = 200
            // pS. InitEntry caches each entry's own index, so Index() on an entry needs no search.
            values[3 * e].InitEntry(kCodeOne + e, 3 * e);
            values[3 * e + 1].InitEntry(kCodeTwo + e, 3 * e + 1);
            values[3 * e + 2].InitEntry(kCodeFive + e, 3 * e + 2);
        }
        values[kNoneIndex].InitEntry(PeriodValue::kNoneCode, kNoneIndex);
    }
};

const PeriodTable::Entries& PeriodTable::Build() {
    // Built on first use, so no static initialiser can see it half made.
    static const Entries entries;
    return entries;
}

const PeriodValue* PeriodTable::At(int index) {
    if (index < 0 || index >= kSize)
        return nullptr;
    return &Build().values[index];
}

const PeriodValue* PeriodTable::Find(int code) {
    const Entries& entries = Build();
    for (const PeriodValue& entry : entries.values)
        if (entry.Code() == code)
            return &entry;
    return nullptr;
}

const PeriodValue& PeriodTable::FindOrNone(int code) {
    const PeriodValue* entry = Find(code);
    // At(kNoneIndex) is never nullptr, since 48 is below kSize.
    return entry ? *entry : *At(kNoneIndex);
}

bool PeriodTable::IsPeriod(int code) {
    // The none entry is in the table, so its code is excluded explicitly.
    return code != PeriodValue::kNoneCode && Find(code) != nullptr;
}
