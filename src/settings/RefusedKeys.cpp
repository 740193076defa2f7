#include "settings/RefusedKeys.h"

void RefusedKeys::Add(const wxString& key) {
    ++count;
    if (firstKeys.size() < kNamedKeys)
        firstKeys.push_back(key);
}

wxString RefusedKeys::Describe() const {
    wxString text = wxString::FromUTF8("範囲外または読めない値: ") +
                    wxString::Format(wxString::FromUTF8("%lu 個"), static_cast<unsigned long>(count));
    for (const wxString& key : firstKeys)
        text += "\n" + key;
    if (count > firstKeys.size())
        text += "\n" + wxString::Format(wxString::FromUTF8("ほか %lu 個"),
                                        static_cast<unsigned long>(count - firstKeys.size()));
    return text;
}
