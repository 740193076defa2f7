#include "generator/EntryNumber.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace EntryNumber {
namespace {

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

bool Parse(const std::string& text, double* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod_l(begin, &end, CLocale());
    if (end == begin || errno == ERANGE) return false;
    if (static_cast<std::size_t>(end - begin) != text.size()) return false;
    // strtod also reads "inf" and "nan"; a generator parameter must be finite.
    if (!std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

}  // namespace EntryNumber
