#include "settings/ConfigKey.h"

#include "platform/UnicodeBlank.h"
#include "settings/EntryNumber.h"
#include "settings/PeriodTable.h"

#include <cwchar>
#include <string>

namespace {

// The character inside a value's shown part that makes it no number to the
// eye: the first that shows as a gap or nothing and is no ASCII blank, else
// the first ASCII blank; 0 when it holds none.
char32_t HiddenInside(const wxString& shown) {
    char32_t asciiBlank = 0;
    for (const wxUniChar c : shown) {
        const auto code = static_cast<char32_t>(c.GetValue());
        if (!UnicodeBlank::IsBlankOrInvisible(code))
            continue;
        if (!UnicodeBlank::IsAsciiBlank(code))
            return code;
        if (asciiBlank == 0)
            asciiBlank = code;
    }
    return asciiBlank;
}

// A value that is no number: with what stands inside it, where that is why.
void RefuseNumber(ConfigReader& config, const wxString& path, const wxString& shown) {
    const char32_t hidden = HiddenInside(shown);
    if (hidden != 0)
        config.RefuseHolding(path, hidden);
    else
        config.Refuse(path);
}

}  // namespace

wxString ConfigKey::ShownPart(const wxString& value) {
    const auto unseen = [](wxUniChar c) { return UnicodeBlank::IsBlankOrInvisible(static_cast<char32_t>(c.GetValue())); };
    std::size_t first = 0;
    std::size_t last = value.length();
    while (first < last && unseen(value[first]))
        ++first;
    while (last > first && unseen(value[last - 1]))
        --last;
    return value.Mid(first, last - first);
}

bool ConfigKey::ReadText(ConfigReader& config, const wxString& path, wxString& value) {
    return config.Read(path, value);
}

bool ConfigKey::ReadLong(ConfigReader& config, const wxString& path, long& value) {
    wxString written;
    if (!ReadText(config, path, written))
        return false;
    const wxString text = ShownPart(written);
    int parsed = 0;
    if (EntryNumber::ParseInt(text, &parsed)) {
        value = parsed;
        return true;
    }
    RefuseNumber(config, path, text);
    return false;
}

bool ConfigKey::ReadReal(ConfigReader& config, const wxString& path, double& value) {
    wxString written;
    if (!ReadText(config, path, written))
        return false;
    const wxString text = ShownPart(written);
    if (EntryNumber::Parse(text, &value))
        return true;
    RefuseNumber(config, path, text);
    return false;
}

void ConfigKey::Text(ConfigReader& config, const wxString& path, wxString& field) {
    wxString value;
    if (ReadText(config, path, value))
        field = value;
}

void ConfigKey::Period(ConfigReader& config, const wxString& path, PeriodValue& field) {
    long code = 0;
    if (ReadLong(config, path, code))
        field = PeriodTable::FindOrNone(static_cast<int>(std::clamp(code, -1L, 256L)));
}

// A save writes some 900 numbers, and a read-back makes them again:
// formatted without wxString::Format, whose buffers cost the most there.
void ConfigKey::WriteInt(wxConfigBase& config, const wxString& path, long value) {
    config.Write(path, wxString(std::to_wstring(value)));
}

void ConfigKey::WriteBool(wxConfigBase& config, const wxString& path, bool value) {
    WriteInt(config, path, value ? 1 : 0);
}

void ConfigKey::WriteReal(wxConfigBase& config, const wxString& path, double value) {
    // The wide "%g" that wxString::Format runs, in the process's locale.
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof *text, L"%g", value);
    config.Write(path, wxString(text));
}

void ConfigKey::WriteText(wxConfigBase& config, const wxString& path, const wxString& value) {
    config.Write(path, value);
}

void ConfigKey::WritePeriod(wxConfigBase& config, const wxString& path, const PeriodValue& value) {
    WriteInt(config, path, value.Code());
}
