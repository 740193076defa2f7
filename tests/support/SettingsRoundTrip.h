#pragma once
// What a settings file that Load accepts must keep through a save and the
// next load: the settings that were saved, and every entry of other programs
// with the text it was read with. Shared by the settings tests and the
// settings fuzzer (no test framework here).
#include "settings/CommonVariables.h"
#include "settings/ConfigEntries.h"
#include "settings/SettingsFile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SettingsRoundTrip {

// A UTF-8 text as the toolkit's parser reads it.
inline std::unique_ptr<wxFileConfig> ParsedUtf8(const std::string& utf8) {
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

// The entries of a file that are not the settings' own keys (the parser
// takes names without regard to case).
inline std::vector<ConfigEntries::Entry> Foreign(wxFileConfig& file) {
    static const std::set<wxString> own = [] {
        std::set<wxString> paths;
        for (const ConfigEntries::Entry& entry : SettingsFile::StoredEntries(CommonVariables()))
            paths.insert(entry.first.Lower());
        return paths;
    }();
    std::vector<ConfigEntries::Entry> foreign;
    for (ConfigEntries::Entry& entry : ConfigEntries::Of(file))
        if (own.count(entry.first.Lower()) == 0)
            foreign.push_back(std::move(entry));
    return foreign;
}

// A difference in a line: the path, then each side's value or "(none)".
inline std::string Describe(const ConfigEntries::Difference& difference) {
    const auto side = [](bool in, const wxString& value) {
        return in ? "[" + std::string(value.utf8_str()) + "]" : std::string("(none)");
    };
    return std::string(difference.path.utf8_str()) + ": " + side(difference.inA, difference.aValue) + " against " +
           side(difference.inB, difference.bValue);
}

// The first difference between the settings two objects would store.
inline ConfigEntries::Difference StoredDifference(const CommonVariables& a, const CommonVariables& b) {
    return ConfigEntries::FirstDifference(SettingsFile::StoredEntries(a), SettingsFile::StoredEntries(b));
}

}  // namespace SettingsRoundTrip
