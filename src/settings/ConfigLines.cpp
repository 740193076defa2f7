#include "settings/ConfigLines.h"

#include "settings/FileTextLocale.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/log.h>

#include <cwctype>

namespace {

constexpr char32_t kLastAscii = 0x7F;

// What the parser keeps of a name: each backslash dropped and the character
// after it taken as it is (a backslash at the end is dropped alone).
std::string Unescaped(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '\\' && ++at == name.size())
            break;
        result += name[at];
    }
    return result;
}

// The blanks the parser trims after a key (its Trim(): ASCII ones only).
bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t ConfigLines::Next(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size())
        length = 1;  // never past the end, whatever the text holds
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(at + i) & 0x3F);
    at += length;
    return c;
}

bool ConfigLines::IsBlank(char32_t c) {
    if (c <= kLastAscii)
        return IsAsciiBlank(static_cast<char>(c));
    const locale_t locale = FileTextLocale::Get();
    return locale != static_cast<locale_t>(0) && ::iswspace_l(static_cast<wint_t>(c), locale) != 0;
}

std::string ConfigLines::Folded(std::string_view utf8) {
    const locale_t locale = FileTextLocale::Get();
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char c = utf8[at];
        if (static_cast<unsigned char>(c) <= kLastAscii) {
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            ++at;
            continue;
        }
        const char32_t wide = Next(utf8, at);
        AppendUtf8(locale != static_cast<locale_t>(0)
                       ? static_cast<char32_t>(::towlower_l(static_cast<wint_t>(wide), locale))
                       : wide,
                   folded);
    }
    return folded;
}

ConfigLines::ConfigLines(std::string utf8) : text(std::move(utf8)) {
    groups.push_back(Group());  // the root
    groupIndex.emplace(std::string(), kRootGroup);
    Read();
}

void ConfigLines::Read() {
    int group = kRootGroup;
    std::size_t number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(Classify(begin, end, ++number, group));
        if (end == text.size())
            break;
        // CR LF is one line end, a lone CR or LF another.
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

ConfigLines::Line ConfigLines::Classify(std::size_t begin, std::size_t end, std::size_t number, int& group) {
    Line line{number, begin, end, begin, end, group, Kind::Blank};
    const std::string_view all(text);
    std::size_t at = begin;
    while (at < end) {
        std::size_t next = at;
        if (!IsBlank(Next(all.substr(0, end), next)))
            break;
        at = next;
    }
    line.start = at;
    if (at == end)
        return line;
    if (text[at] == ';' || text[at] == '#') {
        line.kind = Kind::Comment;
        return line;
    }
    if (text[at] == '[') {
        std::size_t close = at;
        for (;;) {
            if (++close >= end) {
                line.kind = Kind::UnclosedHeader;
                return line;
            }
            if (text[close] == ']')
                break;
            if (text[close] == '\\' && ++close >= end) {
                line.kind = Kind::UnclosedHeader;
                return line;
            }
        }
        line.kind = Kind::Header;
        line.mark = close;
        group = GroupOf(HeaderName(line));
        line.group = group;
        return line;
    }
    std::size_t equals = at;
    while (equals < end && text[equals] != '=') {
        if (text[equals] == '\\' && ++equals >= end)
            break;
        ++equals;
    }
    if (equals >= end) {
        line.kind = Kind::NotAnEntry;
        return line;
    }
    line.kind = Kind::Entry;
    line.mark = equals;
    return line;
}

int ConfigLines::GroupOf(std::string_view name) {
    wxArrayString parts;
    {
        wxLogNull quiet;  // the parser warns of a ".." above the root the same way
        wxSplitPath(parts, "/" + wxString::FromUTF8(Unescaped(name)));
    }
    std::string key;
    for (const wxString& part : parts) {
        const wxScopedCharBuffer utf8 = part.utf8_str();
        key += "/" + Folded(std::string_view(utf8.data(), utf8.length()));
    }
    const auto found = groupIndex.emplace(key, static_cast<int>(groups.size()));
    if (found.second)
        groups.push_back(Group{key, std::string(name)});
    return found.first->second;
}

int ConfigLines::FindGroup(const std::string& key) const {
    const auto found = groupIndex.find(key);
    return found == groupIndex.end() ? -1 : found->second;
}

std::string_view ConfigLines::AfterHeader(const Line& line) const {
    std::size_t at = line.mark + 1;
    while (at < line.end && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at == line.end || text[at] == ';' || text[at] == '#')
        return std::string_view();
    return View(at, line.end);
}

std::string ConfigLines::EntryName(const Line& line) const {
    std::string_view key = KeyText(line);
    while (!key.empty() && IsAsciiBlank(key.back()))
        key.remove_suffix(1);
    return Unescaped(key);
}

std::string ConfigLines::EntryKey(const Line& line) const {
    std::string name = EntryName(line);
    if (!name.empty() && name[0] == '!')
        name.erase(0, 1);
    return Folded(name);
}
