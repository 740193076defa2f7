#pragma once
// The settings as a file holds them, entry by entry: each key's full path
// ("/Group/Sub/Key") with its text, as the records write them; and the first
// difference between two such lists, which tells a save whose text would
// give other settings than it was to keep. Any thread.
#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

class wxConfigBase;

class ConfigEntries {
public:
    using Entry = std::pair<wxString, wxString>;  // path, value

    // What write writes, entry by entry in the order written, with the full
    // path and the text each write gives, as a new file would hold them; no
    // configuration is built (a file configuration would make a line of
    // text, a group and an entry object for each).
    static std::vector<Entry> Written(const std::function<void(wxConfigBase&)>& write);
    // The path of the first entry that one list holds and the other does
    // not hold with the same value (a's first, in a's order), with the value
    // each holds; empty when both hold the same entries.
    struct Difference {
        wxString path;
        wxString aValue, bValue;
        bool inA = false, inB = false;
        bool Any() const { return inA || inB; }
    };
    static Difference FirstDifference(const std::vector<Entry>& a, const std::vector<Entry>& b);
};
