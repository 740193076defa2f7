#include "settings/SettingsText.h"

#include "platform/Utf8Text.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomSize = 3;

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Most of a file is ASCII: no call for it.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8Text::ValidLength(text, at);
        if (length == 0)
            return false;
        at += length;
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
        if (readable && IsValidUtf8(std::string_view(begin, end - start)))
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
