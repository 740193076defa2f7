#pragma once
// The title texts of the main window: the user's own title and version, and
// the built-in label texts captured before they are first replaced. GUI thread.
#include <wx/string.h>

class wxConfigBase;
class wxWindow;

class ApplTitle {
public:
    ApplTitle();
    ApplTitle(const ApplTitle&) = delete;
    ApplTitle& operator=(const ApplTitle&) = delete;

    // Copies TitleChangeEnable, Title and Version; keeps the captured texts.
    ApplTitle& Assign(const ApplTitle& source);

    // Shows the user's texts (and the extra window) or the captured built-in
    // ones; captures the labels' own texts on the first call. Any window may
    // be null.
    void ApplyToWindow(wxWindow* titleLabel, wxWindow* versionLabel, wxWindow* extraWindow);

    void Read(wxConfigBase& config);
    void Write(wxConfigBase& config) const;

    bool TitleChangeEnable = false;
    wxString Title;
    wxString Version;
    wxString OriginalTitle;
    wxString OriginalVersion;
};
