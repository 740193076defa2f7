#include "settings/ApplTitle.h"

#include "settings/ConfigKey.h"

#include <wx/control.h>
#include <wx/window.h>

namespace {

const char* const kGroup = "ApplicationTitle/";

bool IsControl(wxUniChar c) {
    const wxUint32 code = c.GetValue();
    return code < 0x20 || code == 0x7F;
}

void ReadText(ConfigReader& config, const wxString& path, wxString& field) {
    wxString value;
    if (!ConfigKey::ReadText(config, path, value))
        return;
    if (ApplTitle::IsValidText(value))
        field = value;
    else
        config.Refuse(path);
}

}  // namespace

bool ApplTitle::IsValidText(const wxString& text) {
    if (text.length() > static_cast<size_t>(kMaxTextLength))
        return false;
    for (wxUniChar c : text)
        if (IsControl(c))
            return false;
    return true;
}

wxString ApplTitle::ToValidText(const wxString& text) {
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

void ApplTitle::ApplyToWindow(wxWindow* titleLabel, wxWindow* versionLabel, wxWindow* extraWindow) {
    // The built-in texts are captured once, so they can be restored later.
    if (OriginalTitle.empty()) {
        if (titleLabel)
            OriginalTitle = titleLabel->GetLabel();
        if (versionLabel)
            OriginalVersion = versionLabel->GetLabel();
    }
    if (TitleChangeEnable) {
        // The user's texts are shown as typed: a label would take "&" for a
        // keyboard mnemonic and show "R&D" as "RD".
        if (titleLabel)
            titleLabel->SetLabel(wxControl::EscapeMnemonics(Title));
        if (versionLabel)
            versionLabel->SetLabel(wxControl::EscapeMnemonics(Version));
        if (extraWindow)
            extraWindow->Show();
    } else {
        if (titleLabel)
            titleLabel->SetLabel(OriginalTitle);
        if (versionLabel)
            versionLabel->SetLabel(OriginalVersion);
        if (extraWindow)
            extraWindow->Hide();
    }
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
