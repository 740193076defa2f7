#include "settings/ApplTitle.h"

#include "settings/ConfigKey.h"

#include <wx/window.h>

namespace {
const char* const kGroup = "ApplicationTitle/";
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
        if (titleLabel)
            titleLabel->SetLabel(Title);
        if (versionLabel)
            versionLabel->SetLabel(Version);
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

void ApplTitle::Read(wxConfigBase& config) {
    const wxString group(kGroup);
    ConfigKey::Bool(config, group + "TitleChangeEnable", TitleChangeEnable);
    ConfigKey::Text(config, group + "Title", Title);
    ConfigKey::Text(config, group + "Version", Version);
}

void ApplTitle::Write(wxConfigBase& config) const {
    const wxString group(kGroup);
    ConfigKey::WriteBool(config, group + "TitleChangeEnable", TitleChangeEnable);
    ConfigKey::WriteText(config, group + "Title", Title);
    ConfigKey::WriteText(config, group + "Version", Version);
}
