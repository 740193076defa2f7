#pragma once
// The title texts of the main window: the user's own title and version, and
// the built-in label texts captured before they are first replaced. GUI thread.
#include <wx/string.h>

class ConfigReader;
class wxConfigBase;
class wxWindow;

class ApplTitle {
public:
    // Title and Version are one line of at most this many characters (no
    // control character): the labels show one line, and a long text only
    // costs time to lay out. The settings file keeps the field for any other
    // value; the configuration editor's entries take no more.
    static constexpr int kMaxTextLength = 256;
    static bool IsValidText(const wxString& text);
    // The text as one valid line: control characters become blanks, the
    // rest is cut at kMaxTextLength.
    static wxString ToValidText(const wxString& text);

    ApplTitle();
    ApplTitle(const ApplTitle&) = delete;
    ApplTitle& operator=(const ApplTitle&) = delete;

    // Copies TitleChangeEnable, Title and Version; keeps the captured texts.
    ApplTitle& Assign(const ApplTitle& source);

    // Shows the user's texts (and the extra window) or the captured built-in
    // ones; captures the labels' own texts on the first call. Any window may
    // be null.
    void ApplyToWindow(wxWindow* titleLabel, wxWindow* versionLabel, wxWindow* extraWindow);

    void Read(ConfigReader& config);
    void Write(wxConfigBase& config) const;

    bool TitleChangeEnable = false;
    wxString Title;
    wxString Version;
    wxString OriginalTitle;
    wxString OriginalVersion;
};
