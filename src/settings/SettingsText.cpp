#include "settings/SettingsText.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomSize = 3;

// The length of the UTF-8 character that starts at p, 0 when none does.
size_t Utf8CharacterLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    // The second byte's range excludes overlong forms (E0, F0), surrogates
    // (ED) and code points past U+10FFFF (F4); C0, C1 and F5..FF lead nothing.
    unsigned char low = 0x80, high = 0xBF;
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

bool IsValidUtf8(const char* begin, const char* end) {
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* last = reinterpret_cast<const unsigned char*>(end);
    while (p < last) {
        const size_t length = Utf8CharacterLength(p, last);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Lines that are not UTF-8, read as CP932. The conversion is opened at the
// first such line: most files have none.
class Cp932Lines {
public:
    // False when the bytes are not CP932 text.
    bool Append(const char* begin, const char* end, std::string& utf8) {
        const size_t size = static_cast<size_t>(end - begin);
        if (size == 0)
            return true;
        if (!conv)
            conv = std::make_unique<wxCSConv>("CP932");
        if (!conv->IsOk())
            return false;
        const size_t length = conv->ToWChar(nullptr, 0, begin, size);
        if (length == wxCONV_FAILED)
            return false;
        wxWCharBuffer wide(length);
        if (conv->ToWChar(wide.data(), length, begin, size) == wxCONV_FAILED)
            return false;
        const wxString text(wide.data(), length);
        const wxScopedCharBuffer converted = text.utf8_str();
        if (converted.length() == 0)
            return false;
        utf8.append(converted.data(), converted.length());
        return true;
    }

private:
    std::unique_ptr<wxCSConv> conv;
};

}  // namespace

bool SettingsText::Decode(const std::string& bytes, std::string& utf8, wxString* problem) {
    utf8.clear();
    utf8.reserve(bytes.size());
    size_t start = bytes.compare(0, kUtf8BomSize, kUtf8Bom) == 0 ? kUtf8BomSize : 0;
    size_t lineNumber = 0;
    Cp932Lines shiftJisLines;
    while (start < bytes.size()) {
        ++lineNumber;
        // CR LF is one line end, a lone CR or LF another: as the parser and
        // the text check count lines. Neither byte occurs inside a character
        // of either encoding.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const char* const begin = bytes.data() + start;
        const char* const stop = bytes.data() + end;
        bool readable = std::memchr(begin, '\0', end - start) == nullptr;
        if (readable && IsValidUtf8(begin, stop))
            utf8.append(begin, stop);
        else if (readable)
            readable = shiftJisLines.Append(begin, stop, utf8);
        if (!readable) {
            if (problem != nullptr)
                *problem = wxString::Format(
                    wxString::FromUTF8("%zu 行目: UTF-8 または Shift-JIS のテキストとして読めません。"), lineNumber);
            return false;
        }
        const size_t next = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        utf8.append(bytes, end, std::min(next, bytes.size()) - end);
        start = next;
    }
    return true;
}

std::string SettingsText::WithCrLf(const std::string& utf8) {
    std::string crlf;
    crlf.reserve(utf8.size() + static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\n')));
    char previous = '\0';
    for (const char c : utf8) {
        if (c == '\n' && previous != '\r')
            crlf += '\r';
        crlf += c;
        previous = c;
    }
    return crlf;
}
