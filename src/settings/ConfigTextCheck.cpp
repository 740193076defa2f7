#include "settings/ConfigTextCheck.h"

#include "platform/UnicodeBlank.h"
#include "platform/Utf8Text.h"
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

// A control character: an editor shows it as nothing or as a sign of its
// own, never as itself.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A character the user cannot tell by its look: one that shows nothing or
// as a gap other than an ASCII blank (ConfigLines::IsUnseen), or a control
// character other than ASCII's blanks, which show as themselves.
bool UntoldByItsLook(char32_t c) {
    return !UnicodeBlank::IsAsciiBlank(c) && (ConfigLines::IsUnseen(c) || IsControl(c));
}

// The first character of text that UntoldByItsLook, 0 when none is.
char32_t FirstUntold(std::string_view text) {
    for (std::size_t next = 0; next < text.size();) {
        const char32_t c = Utf8Text::Next(text, next);
        if (UntoldByItsLook(c))
            return c;
    }
    return 0;
}

// A name as an editor shows it: without the characters that show nothing
// or as a gap (ConfigLines::IsUnseen) at either end of it, or of each part
// of a group's path, and without those that show nothing inside (a blank
// inside shows as a gap, and stays). What was left out, and where, tells the
// user what to look for: the first character the user cannot tell by its
// look, not an ASCII blank, which shows as itself; an ASCII blank when it
// was all.
class ShownName {
public:
    ShownName(std::string_view name, bool pathParts) {
        std::size_t at = 0;
        for (;;) {
            std::size_t end = pathParts ? name.find('/', at) : std::string_view::npos;
            if (end == std::string_view::npos)
                end = name.size();
            AddPart(name.substr(at, end - at));
            if (end == name.size())
                break;
            text += '/';
            at = end + 1;
        }
    }

    const std::string& Text() const { return text; }
    // The character left out that the user is told of, 0 when none was.
    char32_t Hidden() const { return Told().character; }
    // Where it was, for the user: before, inside or after what shows.
    wxString Where() const {
        const std::size_t at = Told().at;
        const char* const place = at == 0 ? "前" : at == text.size() ? "後ろ" : "中";
        return wxString::FromUTF8(place);
    }

private:
    struct LeftOut {
        char32_t character = 0;
        std::size_t at = 0;  // where in text it would be
    };

    const LeftOut& Told() const { return unseen.character != 0 ? unseen : asciiBlank; }

    void AddPart(std::string_view part) {
        std::size_t first = part.size();  // the first character that shows
        std::size_t last = 0;             // one past the last
        for (std::size_t next = 0; next < part.size();) {
            const std::size_t here = next;
            if (!ConfigLines::IsUnseen(Utf8Text::Next(part, next))) {
                first = std::min(first, here);
                last = next;
            }
        }
        for (std::size_t next = 0; next < part.size();) {
            const std::size_t here = next;
            const char32_t c = Utf8Text::Next(part, next);
            if (here >= first && here < last && !UnicodeBlank::IsInvisible(c)) {
                text.append(part.substr(here, next - here));
                continue;
            }
            LeftOut& slot = UnicodeBlank::IsAsciiBlank(c) ? asciiBlank : unseen;
            if (slot.character == 0)
                slot = LeftOut{c, text.size()};
        }
    }

    std::string text;
    LeftOut unseen;      // the first left out that is no ASCII blank
    LeftOut asciiBlank;  // the first ASCII blank left out
};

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
            return NotAnEntry(line);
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
        if (!after.empty()) {
            // What shows nothing of itself is named, never shown as nothing.
            const char32_t untold = FirstUntold(after);
            if (untold != 0)
                return wxString::Format(
                    Utf8("%zu 行目: グループの見出しの「]」の後に、空白か見えない文字 (U+%04X) を含む「%s」があり、読まれません。"),
                    number, static_cast<unsigned>(untold), Shown(after));
            return wxString::Format(Utf8("%zu 行目: グループの見出しの「]」の後に「%s」があり、読まれません。"), number,
                                    Shown(after));
        }
        // One of this program's groups to the eye, another to the parser:
        // a save would add the real one beside it.
        const ShownName shown(ConfigLines::Unescaped(lines.HeaderName(line)), true);
        if (shown.Hidden() != 0 && own.IsOwnGroup(ConfigLines::GroupKeyOf(shown.Text())))
            return wxString::Format(
                Utf8("%zu 行目: グループ [%s] の名前の%sに空白か見えない文字 (U+%04X) があり、そのグループとしては読まれません。"),
                number, Shown(shown.Text()), shown.Where(), static_cast<unsigned>(shown.Hidden()));
        // The root group may be named again; any other group only once.
        if (line.group != ConfigLines::kRootGroup && opened[static_cast<std::size_t>(line.group)])
            return wxString::Format(Utf8("%zu 行目: グループ [%s] が二度目に現れます。"), number,
                                    Shown(lines.HeaderName(line)));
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
        // One of this program's keys to the eye, another to the parser: the
        // setting would not be read, and a save would add the real key.
        const ShownName shown(name, false);
        if (shown.Hidden() != 0 && IsOwnKey(line.group, shown.Text()))
            return wxString::Format(
                Utf8("%zu 行目: キー %s の%sに空白か見えない文字 (U+%04X) があり、そのキーとしては読まれません。"),
                number, Shown(shown.Text()), shown.Where(), static_cast<unsigned>(shown.Hidden()));
        const auto first = keys.emplace(std::to_string(line.group) + "/" + lines.EntryKey(line), number);
        if (!first.second)
            return wxString::Format(Utf8("%zu 行目: グループ [%s] のキー %s が、%zu 行目に続いて二度目に現れます。"),
                                    number, Shown(lines.GroupName(line.group)), Shown(name), first.first->second);
        return wxString();
    }

    wxString NotAnEntry(const ConfigLines::Line& line) const {
        // "\u00A0[DeviceConf]" looks like a header, "\u200B;" like a
        // comment, and the parser passes either over; a line of a control
        // character alone may look blank.
        std::size_t at = line.start;
        const char32_t first = Utf8Text::Next(std::string_view(lines.Text()).substr(0, line.end), at);
        if (ConfigLines::IsUnseen(first) || IsControl(first))
            return wxString::Format(
                Utf8("%zu 行目: 行の始めに空白か見えない文字 (U+%04X) があり、見出しとも「キー=値」とも読めません。"),
                line.number, static_cast<unsigned>(first));
        return Say("%zu 行目: グループの見出しでも「キー=値」の行でもありません。", line.number);
    }

    bool IsOwnKey(int group, std::string name) const {
        if (!name.empty() && name[0] == '!')
            name.erase(0, 1);
        return own.IsOwnKey(lines.GroupKey(group), ConfigLines::Folded(name));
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
