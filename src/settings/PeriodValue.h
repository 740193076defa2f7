#pragma once
// A time quantity of the 1-2-5 sequence: Mantissa x 10^Exponent picoseconds
// (sample periods, times per division, timebase limits). Small value type, no
// lock; a value crossing threads travels as its one-byte Code(). The cached
// table index is filled lazily and may be filled from any thread.
#include <wx/string.h>

#include <atomic>
#include <cstdint>

class CommonVariables;

class PeriodValue {
public:
    // The code that stands for "no value" (in a limit: no limit).
    static constexpr int kNoneCode = 255;
    static constexpr int kUnsetIndex = -1;

    PeriodValue() = default;
    explicit PeriodValue(int code);
    PeriodValue(const PeriodValue& other);
    PeriodValue& operator=(const PeriodValue& other);

    // Only for building the period table: value of the code and its own index.
    void InitEntry(int code, int index);
    void SetCode(int code);
    void Set(int mantissa, int exponent);

    int Code() const;
    int Mantissa() const { return mantissa; }
    int Exponent() const { return exponent; }
    // The stored table index, negative while unknown; never searches.
    int CachedIndex() const { return cachedIndex.load(std::memory_order_relaxed); }
    // The table index, searched by code (and cached) when unknown; negative
    // when no table entry has this code.
    int Index() const;

    // Table entries n places above / below this value; nullptr past either end
    // of the table or when this value has no table index.
    const PeriodValue* StepUp(int n) const;
    const PeriodValue* StepDown(int n) const;

    std::int64_t ToPicoseconds() const;
    // Leading digit and decimal exponent of a positive count (lower digits
    // are dropped); 0 gives 0 x 10^0.
    void FromPicoseconds(std::int64_t picoseconds);
    // This value divided by the other, truncated; 0 when the other is 0 ps.
    std::int64_t Ratio(const PeriodValue& other) const;

    bool operator==(const PeriodValue& other) const;
    bool operator!=(const PeriodValue& other) const { return !(*this == other); }
    bool operator<(const PeriodValue& other) const;
    bool operator<=(const PeriodValue& other) const { return !(other < *this); }
    bool operator>(const PeriodValue& other) const { return other < *this; }
    bool operator>=(const PeriodValue& other) const { return !(*this < other); }

    // The sample period that belongs to this time per division under the
    // given settings (samples per division, device and timebase limits);
    // nullptr when it falls outside the table. The result refers to a table
    // entry or to a limit field of the settings.
    const PeriodValue* ToSamplingPeriod(const CommonVariables& settings) const;

    // Label texts such as "100uS" / "0.1mS" (compact: hundred-fold values as
    // a fraction of the next unit, whole seconds without "000").
    wxString NumberText(bool compact) const;
    wxString UnitText(bool compact) const;
    wxString Label(bool compact) const;

private:
    int mantissa = 0;
    int exponent = 0;
    mutable std::atomic<int> cachedIndex{kUnsetIndex};
};
