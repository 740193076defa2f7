#include "settings/ConfigTextCheck.h"

#include "settings/ConfigLines.h"
#include "settings/OwnKeys.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Invisible in an editor: the line behind it looks like any other.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

wxString Shown(std::string_view text) {
    return ConfigTextCheck::Shown(wxString::FromUTF8(text.data(), text.size()));
}

// The group a header's name would name without the blanks at either end of
// each part of its path; trimmed tells whether there were any.
std::string KeyWithoutBlanks(std::string_view name, bool& trimmed) {
    trimmed = false;
    std::string key;
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(at, end - at);
        std::size_t first = part.size();  // the first character that is not a blank
        std::size_t last = 0;             // one past the last
        for (std::size_t next = 0; next < part.size();) {
            const std::size_t here = next;
            if (!ConfigLines::IsBlank(ConfigLines::Next(part, next))) {
                first = std::min(first, here);
                last = next;
            }
        }
        if (first > 0 || last < part.size())
            trimmed = true;
        if (first < last)
            key += "/" + ConfigLines::Folded(part.substr(first, last - first));
        at = end + 1;
    }
    return key;
}

// A key whose last character, after the ASCII blanks the parser trims, is
// still a blank.
bool EndsInAWiderBlank(const std::string& name) {
    if (name.empty())
        return false;
    std::size_t last = name.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(name[last]) & 0xC0) == 0x80)
        --last;
    std::size_t at = last;
    return ConfigLines::IsBlank(ConfigLines::Next(name, at));
}

class LineChecker {
public:
    LineChecker(const ConfigLines& lines, const OwnKeys& own) : lines(lines), own(own), opened(lines.GroupCount()) {}

    // Empty when the line reads as it looks; else what is wrong with it.
    wxString Check(const ConfigLines::Line& line) {
        using Kind = ConfigLines::Kind;
        const std::size_t number = line.number;
        if (line.start < line.end && lines.Text().compare(line.start, 3, kByteOrderMark) == 0)
            return Say(line.kind == Kind::Entry
                           ? "%zu 行目: キーの前にバイトオーダーマーク (U+FEFF) があり、そのキーとしては読まれません。"
                           : "%zu 行目: 行の始めにバイトオーダーマーク (U+FEFF) があり、見出しとも「キー=値」とも読めません。",
                       number);
        switch (line.kind) {
        case Kind::Blank:
        case Kind::Comment:
            return wxString();
        case Kind::UnclosedHeader:
            return Say("%zu 行目: グループの見出しが「]」で閉じていません。", number);
        case Kind::NotAnEntry:
            return Say("%zu 行目: グループの見出しでも「キー=値」の行でもありません。", number);
        case Kind::Header:
            return CheckHeader(line);
        case Kind::Entry:
            return CheckEntry(line);
        }
        return wxString();
    }

private:
    wxString CheckHeader(const ConfigLines::Line& line) {
        const std::size_t number = line.number;
        const std::string_view after = lines.AfterHeader(line);
        if (!after.empty())
            return wxString::Format(Utf8("%zu 行目: グループの見出しの「]」の後に「%s」があり、読まれません。"), number,
                                    Shown(after));
        const std::string_view name = lines.HeaderName(line);
        bool trimmed = false;
        const std::string withoutBlanks = KeyWithoutBlanks(name, trimmed);
        if (trimmed && own.IsOwnGroup(withoutBlanks))
            return wxString::Format(
                Utf8("%zu 行目: グループ名「%s」の前後に空白があり、グループ [%s] としては読まれません。"), number,
                Shown(name), Shown(std::string_view(withoutBlanks).substr(1)));
        // The root group may be named again; any other group only once.
        if (line.group != ConfigLines::kRootGroup && opened[static_cast<std::size_t>(line.group)])
            return wxString::Format(Utf8("%zu 行目: グループ [%s] が二度目に現れます。"), number, Shown(name));
        opened[static_cast<std::size_t>(line.group)] = true;
        return wxString();
    }

    wxString CheckEntry(const ConfigLines::Line& line) {
        const std::size_t number = line.number;
        const std::string name = lines.EntryName(line);
        if (name.empty())
            return Say("%zu 行目: 「=」の前にキーの名前がありません。", number);
        const std::string& group = lines.GroupKey(line.group);
        if (!own.IsOwnGroup(group))
            return wxString();
        if (EndsInAWiderBlank(name))
            return wxString::Format(
                Utf8("%zu 行目: キー「%s」と「=」の間に全角などの空白があり、そのキーとしては読まれません。"), number,
                Shown(name));
        const auto first = keys.emplace(std::to_string(line.group) + "/" + lines.EntryKey(line), number);
        if (!first.second)
            return wxString::Format(Utf8("%zu 行目: グループ [%s] のキー %s が、%zu 行目に続いて二度目に現れます。"),
                                    number, Shown(lines.GroupName(line.group)), Shown(name), first.first->second);
        return wxString();
    }

    static wxString Say(const char* text, std::size_t number) { return wxString::Format(Utf8(text), number); }

    const ConfigLines& lines;
    const OwnKeys& own;
    std::vector<bool> opened;  // by group: a header has opened it
    // Keys met in this program's groups, with the line of each.
    std::unordered_map<std::string, std::size_t> keys;
};

}  // namespace

wxString ConfigTextCheck::Shown(const wxString& text) {
    constexpr size_t kShownLength = 60;
    return text.length() > kShownLength ? text.substr(0, kShownLength) + "..." : text;
}

bool ConfigTextCheck::Check(const ConfigLines& lines, const OwnKeys& own, wxString* problem) {
    LineChecker checker(lines, own);
    for (const ConfigLines::Line& line : lines.Lines()) {
        const wxString fault = checker.Check(line);
        if (!fault.empty()) {
            if (problem != nullptr)
                *problem = fault;
            return false;
        }
    }
    return true;
}
