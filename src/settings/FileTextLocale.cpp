#include "settings/FileTextLocale.h"

namespace {

const char* const kLocaleName = "C.UTF-8";

}  // namespace

locale_t FileTextLocale::Get() {
    // Made once and kept for the process: every load and save uses it.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, kLocaleName, static_cast<locale_t>(0));
    return locale;
}

wxString FileTextLocale::Problem() {
    return wxString::Format(wxString::FromUTF8("文字の種類を判定するロケール %s がこのシステムにありません。"),
                            kLocaleName);
}

FileTextLocale::FileTextLocale() {
    if (const locale_t locale = Get())
        previous = ::uselocale(locale);
}

FileTextLocale::~FileTextLocale() {
    if (previous != nullptr)
        ::uselocale(previous);
}
