/*
 * Counts every refused key but keeps only the first kNamedKeys with their reasons; Describe turns
 * them into one message for the user.
 */
#include "settings/RefusedKeys.h"

void RefusedKeys::Add(const wxString& key, const wxString& why) {
    ++count;
    // After five keys only the count grows, so storage stays bounded however many values a load
    // refuses.
    if (firstKeys.size() < kNamedKeys) {
        firstKeys.push_back(key);
        firstWhys.push_back(why);
    }
}

wxString RefusedKeys::Describe() const {
    wxString text = wxString::FromUTF8("範囲外または読めない値: ") +
                    wxString::Format(wxString::FromUTF8("%lu 個"), static_cast<unsigned long>(count));
    for (std::size_t i = 0; i < firstKeys.size(); ++i)
        text += "\n" + firstKeys[i] + (firstWhys[i].empty() ? wxString() : ": " + firstWhys[i]);
    // With seven refused and five named, this adds a line for the other two.
    if (count > firstKeys.size())
        text += "\n" + wxString::Format(wxString::FromUTF8("ほか %lu 個"),
                                        static_cast<unsigned long>(count - firstKeys.size()));
    return text;
}
