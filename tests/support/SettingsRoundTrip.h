#pragma once
// Readings of a settings text that owe nothing to the settings code: what
// the toolkit's file-config parser makes of it, and what a person sees
// reading it a line at a time (which header each line sits under). The
// settings tests and the settings fuzzer hold what a save wrote against
// them (no test framework here). Whoever parses or reads through these
// holds a FileTextLocale meanwhile, as the program does around a load: the
// parser takes blanks and case from the thread's locale, and so do the
// line readings here.
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/string.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SettingsRoundTrip {

// A UTF-8 text as the toolkit's parser reads it, without expanding "$HOME".
inline std::unique_ptr<wxFileConfig> ParsedUtf8(const std::string& utf8) {
    wxLogNull quiet;  // the parser's warnings of repeated keys, which are no fault here
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

inline std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The value the parser holds at a full path ("/Group/Key"), in UTF-8.
inline std::optional<std::string> ValueAt(wxFileConfig& config, const std::string& path) {
    wxString value;
    if (!config.Read(wxString::FromUTF8(path), &value))
        return std::nullopt;
    return Utf8(value);
}

// One entry as the toolkit lists it: its group's path ("" for the root),
// its name, and its value. A name that holds a slash reads as a path, so
// its value is not asked for.
struct Entry {
    std::string group;
    std::string name;
    std::optional<std::string> value;
};

// Every entry of a configuration, group by group, through the toolkit's own
// listing.
inline void ListEntries(wxFileConfig& config, const wxString& group, std::vector<Entry>& entries) {
    config.SetPath(group.empty() ? wxString("/") : group);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie)) {
        Entry entry{Utf8(group), Utf8(name), std::nullopt};
        wxString value;
        if (name.Find('/') == wxNOT_FOUND && config.Read(name, &value))
            entry.value = Utf8(value);
        entries.push_back(std::move(entry));
    }
    wxArrayString children;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        children.Add(name);
    for (const wxString& child : children)
        ListEntries(config, group + "/" + child, entries);
    config.SetPath("/");
}

inline std::vector<Entry> Entries(wxFileConfig& config) {
    std::vector<Entry> entries;
    ListEntries(config, wxString(), entries);
    return entries;
}

// A text's lines: CR LF, a lone CR and a lone LF each end one, as the parser
// splits them.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The line's first character that is not a blank to the parser (the
// thread's locale), or 0 for a line of blanks.
inline wxUniChar FirstCharacter(const std::string& line) {
    const wxString text = wxString::FromUTF8(line);
    for (const wxUniChar c : text)
        if (!wxIsspace(c))
            return c;
    return 0;
}

// A text read a line at a time: for each header line as written (""
// standing for the lines before the first header), the lines under it that
// are not blank, in order; a header met again continues its list.
using Blocks = std::map<std::string, std::vector<std::string>>;

inline Blocks BlocksOf(const std::string& text) {
    Blocks blocks;
    std::vector<std::string>* current = &blocks[std::string()];
    for (const std::string& line : Lines(text)) {
        const wxUniChar first = FirstCharacter(line);
        if (first == 0)
            continue;
        if (first == '[')
            current = &blocks[line];
        else
            current->push_back(line);
    }
    return blocks;
}

// Bytes for a failure message, the unprintable ones as \xNN.
inline std::string Printable(const std::string& bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

}  // namespace SettingsRoundTrip
