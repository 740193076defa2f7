#pragma once
// A period field that one thread writes while others read it: kept as the
// one-byte code of a period-table entry in an atomic, so readers always see a
// whole value. A value that is not in the table is stored as code 255.
#include "settings/PeriodTable.h"

#include <atomic>
#include <cstdint>

class SharedPeriod {
public:
    explicit SharedPeriod(int code = PeriodValue::kNoneCode) { SetCode(code); }
    SharedPeriod(const SharedPeriod&) = delete;
    SharedPeriod& operator=(const SharedPeriod& other) { SetCode(other.Code()); return *this; }
    SharedPeriod& operator=(const PeriodValue& value) { SetCode(value.Code()); return *this; }

    // The table entry of the stored code (static, lives for the whole run).
    const PeriodValue& Get() const { return PeriodTable::FindOrNone(Code()); }
    operator const PeriodValue&() const { return Get(); }

    int Code() const { return code.load(std::memory_order_acquire); }
    void SetCode(int value) {
        code.store(static_cast<std::uint8_t>(PeriodTable::FindOrNone(value).Code()),
                   std::memory_order_release);
    }
    std::int64_t ToPicoseconds() const { return Get().ToPicoseconds(); }
    wxString Label(bool compact) const { return Get().Label(compact); }

private:
    std::atomic<std::uint8_t> code{PeriodValue::kNoneCode};
};
