#pragma once
// The keys a settings object would write, or a settings file holds, as
// "Group/Key" -> value, so that two can be compared key by key.
#include "settings/CommonVariables.h"
#include "settings/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <map>
#include <string>

using KeyMap = std::map<std::string, std::string>;

// Parses ini text (LF or CR LF line ends).
inline KeyMap KeysOfText(const std::string& text) {
    KeyMap keys;
    std::string group;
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
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[group + "/" + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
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
