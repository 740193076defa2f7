#include "settings/ConfigTextCheck.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <set>

namespace {

// A name as the parser keeps it: each backslash dropped and the character
// after it taken as it is (a backslash at the end is dropped alone).
wxString Unescape(const wxString& name) {
    wxString result;
    for (wxString::const_iterator it = name.begin(); it != name.end(); ++it) {
        if (*it == '\\' && ++it == name.end())
            break;
        result += *it;
    }
    return result;
}

// The group a header names, in one spelling for every way of writing it;
// empty for the root group.
wxString GroupKey(const wxString& name) {
    wxArrayString parts;
    {
        wxLogNull quiet;  // the parser warns of a ".." above the root the same way
        wxSplitPath(parts, "/" + Unescape(name));
    }
    wxString key;
    for (const wxString& part : parts)
        key += "/" + part.Lower();
    return key;
}

enum class LineFault { None, MissingKey, GroupAgain, UnclosedGroup, NotAnEntry, StrayByteOrderMark };

// Invisible in an editor: a header behind it looks like any other.
constexpr wxChar kByteOrderMark = 0xFEFF;

// One line without its end; groups collects the headers met so far.
LineFault CheckLine(const wxString& line, std::set<wxString>& groups, wxString& group) {
    const size_t length = line.length();
    size_t start = 0;
    while (start < length && wxIsspace(line[start]))
        ++start;
    if (start == length || line[start] == ';' || line[start] == '#')
        return LineFault::None;

    if (line[start] == '[') {
        size_t end = start;
        for (;;) {
            if (++end >= length)
                return LineFault::UnclosedGroup;
            if (line[end] == ']')
                break;
            if (line[end] == '\\' && ++end >= length)
                return LineFault::UnclosedGroup;
        }
        const wxString key = GroupKey(line.substr(start + 1, end - start - 1));
        // The root group may be named again; any other group only once.
        if (!key.empty() && !groups.insert(key).second) {
            group = ConfigTextCheck::Shown(line.substr(start + 1, end - start - 1));
            return LineFault::GroupAgain;
        }
        return LineFault::None;
    }

    size_t end = start;
    while (end < length && line[end] != '=') {
        if (line[end] == '\\' && ++end >= length)
            break;
        ++end;
    }
    if (end >= length)
        return line[start] == kByteOrderMark ? LineFault::StrayByteOrderMark : LineFault::NotAnEntry;
    wxString key = line.substr(start, end - start);
    key.Trim(true);
    return Unescape(key).empty() ? LineFault::MissingKey : LineFault::None;
}

// For the user: what is wrong with the line.
wxString Describe(LineFault fault, size_t lineNumber, const wxString& group) {
    switch (fault) {
    case LineFault::MissingKey:
        return wxString::Format(wxString::FromUTF8("%zu 行目: 「=」の前にキーの名前がありません。"), lineNumber);
    case LineFault::GroupAgain:
        return wxString::Format(wxString::FromUTF8("%zu 行目: グループ [%s] が二度目に現れます。"), lineNumber, group);
    case LineFault::UnclosedGroup:
        return wxString::Format(wxString::FromUTF8("%zu 行目: グループの見出しが「]」で閉じていません。"), lineNumber);
    case LineFault::StrayByteOrderMark:
        return wxString::Format(
            wxString::FromUTF8("%zu 行目: 行の始めにバイトオーダーマーク (U+FEFF) があり、見出しとも「キー=値」とも読めません。"),
            lineNumber);
    case LineFault::NotAnEntry:
    case LineFault::None:
        break;
    }
    return wxString::Format(wxString::FromUTF8("%zu 行目: グループの見出しでも「キー=値」の行でもありません。"),
                            lineNumber);
}

}  // namespace

wxString ConfigTextCheck::Shown(const wxString& text) {
    constexpr size_t kShownLength = 60;
    return text.length() > kShownLength ? text.substr(0, kShownLength) + "..." : text;
}

bool ConfigTextCheck::Check(const wxString& text, wxString* problem) {
    std::set<wxString> groups;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.length()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == wxString::npos)
            end = text.length();
        ++lineNumber;
        wxString group;
        const LineFault fault = CheckLine(text.substr(start, end - start), groups, group);
        if (fault != LineFault::None) {
            if (problem != nullptr)
                *problem = Describe(fault, lineNumber, group);
            return false;
        }
        if (end == text.length())
            break;
        // CR LF is one line end, a lone CR or LF another.
        start = end + (text[end] == '\r' && end + 1 < text.length() && text[end + 1] == '\n' ? 2 : 1);
    }
    return true;
}
