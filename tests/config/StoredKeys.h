#pragma once
// The keys a settings object would write, or a settings file holds, as
// "Group/Key" -> value, so that two can be compared key by key; and the
// lines of chosen groups of a settings file.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <map>
#include <string>
#include <vector>

using KeyMap = std::map<std::string, std::string>;

// Walks ini text (LF or CR LF line ends): onGroup(name) for each group
// header, onLine(line) for each other line that is not empty.
template <typename OnGroup, typename OnLine>
void WalkIni(const std::string& text, OnGroup onGroup, OnLine onLine) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']')
            onGroup(line.substr(1, line.size() - 2));
        else
            onLine(line);
    }
}

// Parses ini text.
inline KeyMap KeysOfText(const std::string& text) {
    KeyMap keys;
    std::string group;
    WalkIni(
        text, [&](const std::string& name) { group = name; },
        [&](const std::string& line) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                keys[group + "/" + line.substr(0, equals)] = line.substr(equals + 1);
        });
    return keys;
}

// The "key=value" lines of one group of ini text, in file order.
inline std::vector<std::string> GroupLines(const std::string& text, const std::string& group) {
    std::vector<std::string> lines;
    bool inGroup = false;
    WalkIni(
        text, [&](const std::string& name) { inGroup = name == group; },
        [&](const std::string& line) {
            if (inGroup)
                lines.push_back(line);
        });
    return lines;
}

// Every group of ini text whose name starts with prefix: its name with the
// prefix cut off, then its lines, in file order.
inline std::vector<std::string> GroupsUnder(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    bool inside = false;
    WalkIni(
        text,
        [&](const std::string& name) {
            inside = name.compare(0, prefix.size(), prefix) == 0;
            if (inside)
                lines.push_back("[" + name.substr(prefix.size()) + "]");
        },
        [&](const std::string& line) {
            if (inside)
                lines.push_back(line);
        });
    return lines;
}

inline KeyMap StoredKeys(const CommonVariables& settings) {
    wxMemoryInputStream empty("", 0);
    wxFileConfig config(empty, wxConvUTF8);
    config.SetExpandEnvVars(false);
    SettingsFile::WriteAll(config, settings);
    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string text(out.GetSize(), '\0');
    out.CopyTo(&text[0], text.size());
    return KeysOfText(text);
}

// The keys under a group path prefix, e.g. "RangeControl/Channel_2/".
inline KeyMap KeysUnder(const KeyMap& keys, const std::string& prefix) {
    KeyMap part;
    for (const auto& [key, value] : keys)
        if (key.compare(0, prefix.size(), prefix) == 0)
            part[key.substr(prefix.size())] = value;
    return part;
}
