/*
 * Splits a UTF-8 settings text into lines and classifies each one the way the toolkit's
 * file-config parser would, recording names and positions without building any configuration. The
 * constructor calls Read, which passes every line to Classify together with the current group; a
 * header resolves its name through GroupOf and changes the group for the lines after it. Groups
 * are kept in a vector, with an index from folded path key to position. The query methods reuse
 * Unescaped, Folded and GroupKeyOf, so names compare the same way wherever they are looked up.
 */
#include "settings/ConfigLines.h"

#include "platform/UnicodeBlank.h"
#include "platform/Utf8Text.h"
#include "settings/FileTextLocale.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/log.h>

#include <cwctype>

namespace {

// Characters up to this code are blanked and folded without the locale.
constexpr char32_t kLastAscii = 0x7F;

// The blanks the parser trims after a key (its Trim(): ASCII ones only).
bool IsAsciiBlank(char c) {
    // Space and the codes 0x09 to 0x0D: tab, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first character from at on that is not of a kind (the end when all are).
std::size_t SkipWhile(std::string_view text, std::size_t at, bool (*isOfKind)(char32_t)) {
    // at moves past a character only when it is of the kind, so it stops at the start of the first
    // character that is not.
    while (at < text.size()) {
        std::size_t next = at;
        if (!isOfKind(Utf8Text::Next(text, next)))
            break;
        at = next;
    }
    return at;
}

}  // namespace

std::string ConfigLines::Unescaped(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        // ++at runs only after a backslash; "a\]b" gives "a]b", and a backslash at the very end is
        // dropped with nothing after it.
        if (name[at] == '\\' && ++at == name.size())
            break;
        result += name[at];
    }
    return result;
}

bool ConfigLines::IsBlank(char32_t c) {
    if (c <= kLastAscii)
        return IsAsciiBlank(static_cast<char>(c));
    const locale_t locale = FileTextLocale::Get();
    // Without the file's locale, no character beyond ASCII counts as a blank.
    return locale != static_cast<locale_t>(0) && ::iswspace_l(static_cast<wint_t>(c), locale) != 0;
}

bool ConfigLines::IsUnseen(char32_t c) {
    return UnicodeBlank::IsBlankOrInvisible(c) || IsBlank(c);
}

std::string ConfigLines::Folded(std::string_view utf8) {
    const locale_t locale = FileTextLocale::Get();
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char c = utf8[at];
        if (static_cast<unsigned char>(c) <= kLastAscii) {
            // ASCII bytes fold A to Z only, whatever the locale.
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            ++at;
            continue;
        }
        // Next decodes one character and moves at past all of its bytes.
        const char32_t wide = Utf8Text::Next(utf8, at);
        Utf8Text::Append(locale != static_cast<locale_t>(0)
                             ? static_cast<char32_t>(::towlower_l(static_cast<wint_t>(wide), locale))
                             : wide,
                         folded);
    }
    return folded;
}

ConfigLines::ConfigLines(std::string utf8) : text(std::move(utf8)) {
    // The root sits at index 0 under the empty key, so a header that resolves to the root maps to
    // kRootGroup.
    groups.push_back(Group());  // the root
    groupIndex.emplace(std::string(), kRootGroup);
    Read();
}

void ConfigLines::Read() {
    int group = kRootGroup;
    std::size_t number = 0;
    std::size_t begin = 0;
    // An empty text gives no lines, and a final line end adds no empty line after it.
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos)
            end = text.size();
        // group is passed by reference: a header here sets the group of every later line.
        lines.push_back(Classify(begin, end, ++number, group));
        if (end == text.size())
            break;
        // CR LF is one line end, a lone CR or LF another.
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

ConfigLines::Line ConfigLines::Classify(std::size_t begin, std::size_t end, std::size_t number, int& group) {
    Line line{number, begin, end, begin, end, group, Kind::Blank};
    // The view stops at the line's end, so no scan reads into the next line.
    const std::string_view lineText = std::string_view(text).substr(0, end);
    const std::size_t at = SkipWhile(lineText, begin, IsBlank);
    // A line of characters that show nothing looks blank, and the parser,
    // which takes U+00A0 or U+200B for the start of a key, passes over it
    // as a line without '=' (and keeps it on a save).
    if (SkipWhile(lineText, at, IsUnseen) == end) {
        // start equals end: the line holds nothing that shows.
        line.start = end;
        return line;
    }
    line.start = at;
    if (text[at] == ';' || text[at] == '#') {
        line.kind = Kind::Comment;
        return line;
    }
    if (text[at] == '[') {
        // A backslash skips the character after it, so "[a\]b]" closes at its last ']'.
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
    // The same escape rule applies here: in "a\=b=c" the mark is the second '='.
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

std::string ConfigLines::GroupKeyOf(std::string_view path) {
    wxArrayString parts;
    {
        wxLogNull quiet;  // the parser warns of a ".." above the root the same way
        // The leading "/" makes the path absolute, so the split resolves it from the root.
        wxSplitPath(parts, "/" + wxString::FromUTF8(path.data(), path.size()));
    }
    std::string key;
    for (const wxString& part : parts) {
        const wxScopedCharBuffer utf8 = part.utf8_str();
        // Each part is folded; the root has no parts and gives "".
        key += "/" + Folded(std::string_view(utf8.data(), utf8.length()));
    }
    return key;
}

int ConfigLines::GroupOf(std::string_view name) {
    const std::string key = GroupKeyOf(Unescaped(name));
    // emplace inserts only a key not seen before, at the next free position, so a group keeps the
    // name from its first header.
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
    // The parser passes over all of it, with a warning unless it is spaces
    // and tabs up to a comment; blanks of other kinds look the same.
    const std::size_t at = SkipWhile(std::string_view(text).substr(0, line.end), line.mark + 1, IsUnseen);
    // A comment after the ']' counts as nothing.
    if (at == line.end || text[at] == ';' || text[at] == '#')
        return std::string_view();
    return View(at, line.end);
}

std::string ConfigLines::EntryName(const Line& line) const {
    std::string_view key = KeyText(line);
    // Only ASCII blanks are trimmed, so a trailing U+3000 stays part of the name.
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

std::size_t ConfigLines::LineOfKey(std::string_view path) const {
    const std::size_t slash = path.rfind('/');
    // A path without a slash names a key in the root, whose group key is "".
    const std::string group = GroupKeyOf(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
    const std::string key = Folded(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::size_t found = 0;
    // The loop does not stop at a match, so the last matching line wins.
    for (const Line& line : lines)
        if (line.kind == Kind::Entry && GroupKey(line.group) == group && EntryKey(line) == key)
            found = line.number;
    return found;
}
