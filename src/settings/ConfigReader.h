#pragma once
// The parsed settings file as the records' Read functions see it: the
// configuration to read keys from, and the report of the values a reader
// refused (ConfigKey refuses for them; a reader with a domain of its own
// calls Refuse). GUI thread.
#include "settings/RefusedKeys.h"

#include <wx/string.h>

class wxConfigBase;

class ConfigReader {
public:
    ConfigReader(wxConfigBase& config, RefusedKeys& refused) : config(config), refused(refused) {}
    ConfigReader(const ConfigReader&) = delete;
    ConfigReader& operator=(const ConfigReader&) = delete;

    wxConfigBase& Config() const { return config; }
    // The key's value is there but the field keeps its own.
    void Refuse(const wxString& key) const { refused.Add(key); }

private:
    wxConfigBase& config;
    RefusedKeys& refused;
};
