/*
 * Implements a period held as a mantissa and a power-of-ten exponent of picoseconds, packed into
 * one byte code with the mantissa nibble above the exponent nibble. The table index is cached in
 * an atomic and found on demand through PeriodTable; StepUp and StepDown use it to move along the
 * 1-2-5 sequence. ToSamplingPeriod derives the sample period for a time per division and clamps it
 * to the device and timebase limits. NumberText and UnitText turn the value into label text.
 */
#include "settings/PeriodValue.h"

#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"

namespace {

constexpr int kMantissaShift = 4;
constexpr int kNibble = 15;
// Picoseconds are mantissa x 10^(e % 3) x 1000^(e / 3); for example, e 7 gives 10 x 10^6.
constexpr std::int64_t kThousands[] = {1LL, 1000LL, 1000000LL, 1000000000LL,
                                       1000000000000LL, 1000000000000000LL};
constexpr std::int64_t kTens[] = {1, 10, 100};
// Table steps between a time per division and the sample period with the
// fewest samples per division (10): three steps are a factor of ten.
constexpr int kStepsPerDecade = 3;

}  // namespace

PeriodValue::PeriodValue(int code) { SetCode(code); }

PeriodValue::PeriodValue(const PeriodValue& other)
    : mantissa(other.mantissa), exponent(other.exponent), cachedIndex(other.CachedIndex()) {}

PeriodValue& PeriodValue::operator=(const PeriodValue& other) {
    if (this != &other) {
        mantissa = other.mantissa;
        exponent = other.exponent;
        cachedIndex.store(other.CachedIndex(), std::memory_order_relaxed);
    }
    return *this;
}

void PeriodValue::InitEntry(int code, int index) {
    SetCode(code);
    cachedIndex.store(index, std::memory_order_relaxed);
}

void PeriodValue::SetCode(int code) {
    // Code 35 splits into mantissa 2 and exponent 3: 2000 pS, which is 2 nS. The none code 255
    // gives 15 and 15.
    Set((code >> kMantissaShift) & kNibble, code & kNibble);
}

void PeriodValue::Set(int newMantissa, int newExponent) {
    mantissa = newMantissa;
    exponent = newExponent;
    // Any new value resets the cache, so the next Index() searches the table again.
    cachedIndex.store(kUnsetIndex, std::memory_order_relaxed);
}

int PeriodValue::Code() const {
    // Only the low four bits of each part survive in the code.
    return ((mantissa & kNibble) << kMantissaShift) | (exponent & kNibble);
}

int PeriodValue::Index() const {
    // A value whose code is not in the table keeps a negative index and searches again on every
    // call. The none code is found, at index 48.
    int index = CachedIndex();
    if (index >= 0)
        return index;
    if (const PeriodValue* entry = PeriodTable::Find(Code())) {
        index = entry->CachedIndex();
        cachedIndex.store(index, std::memory_order_relaxed);
    }
    return index;
}

const PeriodValue* PeriodValue::StepUp(int n) const {
    const int index = Index();
    // At gives nullptr outside 0..48. Index 47 (5000 S) stepped up by one lands on the none entry,
    // not on nullptr.
    return index < 0 ? nullptr : PeriodTable::At(index + n);
}

const PeriodValue* PeriodValue::StepDown(int n) const {
    const int index = Index();
    return index < 0 ? nullptr : PeriodTable::At(index - n);
}

std::int64_t PeriodValue::ToPicoseconds() const {
    // Exponents outside 0..15 cannot come from a code; keep them in range.
    const int e = exponent < 0 ? 0 : (exponent > 17 ? 17 : exponent);
    return mantissa * kTens[e % 3] * kThousands[e / 3];
}

void PeriodValue::FromPicoseconds(std::int64_t picoseconds) {
    // Lower digits are dropped: 2500 gives mantissa 2 and exponent 3, and negative input becomes 0
    // with exponent 0.
    int e = 0;
    if (picoseconds < 0)
        picoseconds = 0;
    while (picoseconds >= 10) {
        ++e;
        picoseconds /= 10;
    }
    Set(static_cast<int>(picoseconds), e);
}

std::int64_t PeriodValue::Ratio(const PeriodValue& other) const {
    const std::int64_t divisor = other.ToPicoseconds();
    // Integer division truncates, and a zero divisor gives 0 rather than dividing.
    return divisor == 0 ? 0 : ToPicoseconds() / divisor;
}

bool PeriodValue::operator==(const PeriodValue& other) const {
    return mantissa == other.mantissa && exponent == other.exponent;
}

bool PeriodValue::operator<(const PeriodValue& other) const {
    // Exponent first, so 500 pS (5, 2) sorts below 1 nS (1, 3).
    if (exponent != other.exponent)
        return exponent < other.exponent;
    return mantissa < other.mantissa;
}

const PeriodValue* PeriodValue::ToSamplingPeriod(const CommonVariables& settings) const {
    const int i = Index();
    if (i < 0)
        return nullptr;
    // Three steps are one decade, so NumSamplesPerDiv 3 moves six steps down. For example, 1
    // mS/div at index 27 gives index 21, which is 10 uS: 100 samples per division.
    const int j = i - settings.dispControl.NumSamplesPerDiv.load() - kStepsPerDecade;
    const PeriodValue* p = PeriodTable::At(j);
    if (!p)
        return nullptr;
    const PeriodValue& deviceSlowest = settings.deviceConf.GetSlowestPeriod();
    const PeriodValue& deviceFastest = settings.deviceConf.GetFastestPeriod();
    const PeriodValue& timebaseSlowest = settings.timebaseControlDefs.SlowestPeriod;
    const PeriodValue& timebaseFastest = settings.timebaseControlDefs.FastestPeriod;
    // The fast limits come last, so they win when the limits contradict.
    if (deviceSlowest.Code() != kNoneCode && *p > deviceSlowest)
        p = &deviceSlowest;
    if (timebaseSlowest.Code() != kNoneCode && *p > timebaseSlowest)
        p = &timebaseSlowest;
    if (deviceFastest.Code() != kNoneCode && *p < deviceFastest)
        p = &deviceFastest;
    if (timebaseFastest.Code() != kNoneCode && *p < timebaseFastest)
        p = &timebaseFastest;
    // Prefer the static entry: it outlives the settings object.
    if (const PeriodValue* entry = PeriodTable::Find(p->Code()))
        return entry;
    return p;
}

wxString PeriodValue::NumberText(bool compact) const {
    const int m = mantissa;
    // exponent % 3 chooses 1, 10 or 100 of the unit. In compact form, hundreds below 10^14 pS
    // become a fraction of the next unit: exponent 11 gives "0.1" with "S", against "100" with
    // "mS" in full form.
    switch (exponent % 3) {
    case 0:
        return compact && exponent >= 14 ? wxString::Format("%d000", m) : wxString::Format("%d", m);
    case 1:
        return compact && exponent >= 14 ? wxString() : wxString::Format("%d0", m);
    default:
        return compact && exponent < 14 ? wxString::Format("0.%d", m) : wxString::Format("%d00", m);
    }
}

wxString PeriodValue::UnitText(bool compact) const {
    // Compact shifts the unit up one step: exponent 15 gives "1000" with "S", while the full form
    // gives "1" with "000S". Units beyond index 5 give empty text.
    const int k = (compact ? exponent + 1 : exponent) / 3;
    switch (k) {
    case 0: return "pS";
    case 1: return "nS";
    case 2: return "uS";
    case 3: return "mS";
    case 4: return "S";
    case 5: return compact ? "S" : "000S";
    default: return wxString();
    }
}

wxString PeriodValue::Label(bool compact) const {
    return NumberText(compact) + UnitText(compact);
}
