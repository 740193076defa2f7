#pragma once
// Every entry of a configuration object with its value, by full path
// ("/Group/Sub/Key"), groups in the order the object lists them: what a
// file holds once the parser has read it. Values are as the object keeps
// them, without environment-variable expansion. GUI thread.
#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

class wxConfigBase;

class ConfigEntries {
public:
    using Entry = std::pair<wxString, wxString>;  // path, value

    // Leaves the object's current path at the root.
    static std::vector<Entry> Of(wxConfigBase& config);
    // What write writes, entry by entry in the order written, with the full
    // path and the text each write gives, as a new file would hold them; no
    // configuration is built (a file configuration would make a line of
    // text, a group and an entry object for each).
    static std::vector<Entry> Written(const std::function<void(wxConfigBase&)>& write);
    // The path of the first entry that one object holds and the other does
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
