#include "settings/ConfigReader.h"

#include "settings/ConfigLines.h"

void ConfigReader::RefuseHolding(const wxString& key, char32_t hidden) const {
    const std::size_t line = lines != nullptr ? lines->LineOfKey(std::string(key.utf8_str())) : 0;
    if (line == 0) {
        Refuse(key);
        return;
    }
    refused.Add(key, wxString::Format(wxString::FromUTF8("%zu 行目の値の中に空白か見えない文字 (U+%04X) があります"), line,
                                      static_cast<unsigned>(hidden)));
}
