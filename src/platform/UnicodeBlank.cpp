#include "platform/UnicodeBlank.h"

#include <glib.h>

namespace {

constexpr char32_t kFirstNonAscii = 0x80;

}  // namespace

bool UnicodeBlank::IsBlank(char32_t c) {
    if (c < kFirstNonAscii)
        return c == ' ' || (c >= '\t' && c <= '\r');
    switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

bool UnicodeBlank::IsFormat(char32_t c) {
    return c >= kFirstNonAscii && g_unichar_type(static_cast<gunichar>(c)) == G_UNICODE_FORMAT;
}
