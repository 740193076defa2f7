#pragma once
// The parsed settings file as the records' Read functions see it: the
// configuration to read keys from, and the report of the values a reader
// refused (ConfigKey refuses for them; a reader with a domain of its own
// calls Refuse), with the file's lines, where the reader has them, to say
// where a refused value is. GUI thread.
#include "settings/RefusedKeys.h"

#include <wx/string.h>

class ConfigLines;
class wxConfigBase;

class ConfigReader {
public:
    // lines: the text config was parsed from; null where there is none.
    ConfigReader(wxConfigBase& config, RefusedKeys& refused, const ConfigLines* lines = nullptr);
    // The configuration is back in the group it was in.
    ~ConfigReader();
    ConfigReader(const ConfigReader&) = delete;
    ConfigReader& operator=(const ConfigReader&) = delete;

    // The value of the key at path (relative to the configuration's group
    // when the reader was made); false when the key is missing.
    bool Read(const wxString& path, wxString& value);
    // The key's value is there but the field keeps its own.
    void Refuse(const wxString& key) const { refused.Add(key); }
    // The same for a value that holds, inside what shows of it, a character
    // that shows as a gap or nothing (its code: hidden): the report names its
    // line and the character, as a refused key's name does.
    void RefuseHolding(const wxString& key, char32_t hidden) const;

private:
    wxConfigBase& config;
    RefusedKeys& refused;
    const ConfigLines* lines;
    // The configuration's path when the reader was made ("" for the root).
    const wxString home;
    bool moved = false;
};
