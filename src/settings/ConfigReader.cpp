#include "settings/ConfigReader.h"

#include "settings/ConfigLines.h"

#include <wx/confbase.h>

ConfigReader::ConfigReader(wxConfigBase& config, RefusedKeys& refused, const ConfigLines* lines)
    : config(config), refused(refused), lines(lines), home(config.GetPath()) {}

ConfigReader::~ConfigReader() {
    if (moved)
        config.SetPath(home.empty() ? wxString("/") : home);
}

bool ConfigReader::Read(const wxString& path, wxString& value) {
    // The keys come group by group: the configuration is moved to each
    // group once. A read of a key's full path in the configuration's group
    // moves it nowhere, where a read of the relative path would move it
    // there and back.
    const wxString full = home + "/" + path;
    const wxString group = full.BeforeLast('/');
    if (!group.empty() && group != config.GetPath()) {
        config.SetPath(group);
        moved = true;
    }
    return config.Read(full, &value);
}

void ConfigReader::RefuseHolding(const wxString& key, char32_t hidden) const {
    const std::size_t line = lines != nullptr ? lines->LineOfKey(std::string(key.utf8_str())) : 0;
    if (line == 0) {
        Refuse(key);
        return;
    }
    refused.Add(key, wxString::Format(wxString::FromUTF8("%zu 行目の値の中に空白か見えない文字 (U+%04X) があります"), line,
                                      static_cast<unsigned>(hidden)));
}
