/*
 * Reads and writes the main-window title settings under the ApplicationTitle group. Read leaves a
 * field as it was when its key gives nothing, and refuses a stored text that fails IsValidText.
 * ToValidText turns any text into one that passes that check.
 */
#include "settings/ApplTitle.h"

#include "settings/ConfigKey.h"

namespace {

const char* const kGroup = "ApplicationTitle/";

bool IsControl(wxUniChar c) {
    const wxUint32 code = c.GetValue();
    // C0 controls and DEL, e.g. a tab or a line break.
    return code < 0x20 || code == 0x7F;
}

void ReadText(ConfigReader& config, const wxString& path, wxString& field) {
    wxString value;
    if (!ConfigKey::ReadText(config, path, value))
        return;
    // Refuse leaves the stored value for the settings file to keep, while the field keeps its
    // default.
    if (ApplTitle::IsValidText(value))
        field = value;
    else
        config.Refuse(path);
}

}  // namespace

bool ApplTitle::IsValidText(const wxString& text) {
    // length counts wxString characters: 257 is refused, 256 passes.
    if (text.length() > static_cast<size_t>(kMaxTextLength))
        return false;
    for (wxUniChar c : text)
        if (IsControl(c))
            return false;
    return true;
}

wxString ApplTitle::ToValidText(const wxString& text) {
    // Cutting first means the loop touches at most kMaxTextLength characters, and a blank in place
    // of each control character keeps the length, so the result always passes IsValidText.
    wxString line = text.Left(kMaxTextLength);
    for (wxString::iterator it = line.begin(); it != line.end(); ++it)
        if (IsControl(*it))
            *it = ' ';
    return line;
}

ApplTitle::ApplTitle()
    : Title(wxString::FromUTF8("私のオシロ")), Version("Lumbrastel 2008.11.10") {}

ApplTitle& ApplTitle::Assign(const ApplTitle& source) {
    if (this != &source) {
        TitleChangeEnable = source.TitleChangeEnable;
        Title = source.Title;
        Version = source.Version;
    }
    return *this;
}

void ApplTitle::Read(ConfigReader& config) {
    const wxString group(kGroup);
    ConfigKey::Bool(config, group + "TitleChangeEnable", TitleChangeEnable);
    ReadText(config, group + "Title", Title);
    ReadText(config, group + "Version", Version);
}

void ApplTitle::Write(wxConfigBase& config) const {
    const wxString group(kGroup);
    ConfigKey::WriteBool(config, group + "TitleChangeEnable", TitleChangeEnable);
    ConfigKey::WriteText(config, group + "Title", Title);
    ConfigKey::WriteText(config, group + "Version", Version);
}
