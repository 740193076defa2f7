/*
 * Parses entry text as numbers in the C locale, using strtod_l and strtoll_l with one locale made
 * on first use. A process locale with a decimal comma therefore does not change how "1.5" is read.
 * Each parser accepts the text only when the conversion consumed every byte. wxString text is
 * converted to UTF-8 first.
 */
#include "settings/EntryNumber.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <locale.h>

namespace EntryNumber {
namespace {

locale_t CLocale() {
    // A function-local static, so newlocale runs once per process and the locale is kept for later
    // calls.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// strtod reads "0x1p3" too; an entry takes decimal text only.
bool IsHexadecimal(const char* begin, const char* end) {
    // Any 'x' in the consumed text marks a hexadecimal form that strtod accepted.
    return std::find(begin, end, 'x') != end || std::find(begin, end, 'X') != end;
}

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

}  // namespace

bool Parse(const std::string& text, double* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // errno is cleared first because the conversion only sets it on failure; a stale ERANGE would
    // otherwise refuse good text.
    errno = 0;
    const double parsed = strtod_l(begin, &end, CLocale());
    if (end == begin || errno == ERANGE) return false;
    // Trailing text such as "12 " or "1.5abc" is refused. So is a std::string with an embedded
    // NUL, because conversion stops at the NUL while size() counts past it.
    if (static_cast<std::size_t>(end - begin) != text.size()) return false;
    if (IsHexadecimal(begin, end)) return false;
    // strtod also reads "inf" and "nan"; an entry's number must be finite.
    if (!std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool Parse(const wxString& text, double* value) { return Parse(Utf8(text), value); }

bool ParseInt(const std::string& text, int* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long parsed = strtoll_l(begin, &end, 10, CLocale());
    if (end == begin || errno == ERANGE) return false;
    if (static_cast<std::size_t>(end - begin) != text.size()) return false;
    // Needed where long long is wider than 32 bits: "2147483648" converts without ERANGE and is
    // refused here.
    if (parsed < std::numeric_limits<std::int32_t>::min() ||
        parsed > std::numeric_limits<std::int32_t>::max())
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParseInt(const wxString& text, int* value) { return ParseInt(Utf8(text), value); }

}  // namespace EntryNumber
