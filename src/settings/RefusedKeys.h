#pragma once
// The keys of a settings file whose values a load did not take: present, but
// not a number of the field's type or outside its domain, so the field kept
// the value it had. The records' readers fill it (through ConfigReader); the
// user is told once, with how many and the first few keys. A table index
// clamped to its table was taken, at the nearest end: it is not listed.
// GUI thread.
#include <wx/string.h>

#include <cstddef>
#include <vector>

class RefusedKeys {
public:
    // Keys named in the message; the rest are only counted.
    static constexpr std::size_t kNamedKeys = 5;

    // why, when given, says more of the value than that it was refused
    // (where it is and what it holds); the message shows it beside the key.
    void Add(const wxString& key, const wxString& why = wxString());

    bool IsEmpty() const { return count == 0; }
    std::size_t Count() const { return count; }
    // The first kNamedKeys keys, in reading order.
    const std::vector<wxString>& FirstKeys() const { return firstKeys; }

    // For the user: the count, then the first keys one a line (each with its
    // why, where there is one), then how many more ("範囲外または読めない値:
    // 7 個", keys, "ほか 2 個").
    wxString Describe() const;

private:
    std::size_t count = 0;
    std::vector<wxString> firstKeys;
    std::vector<wxString> firstWhys;
};
