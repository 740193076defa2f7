#pragma once
// The user's own title and version of the main window, and whether the
// main window shows them instead of its built-in texts (the main window
// applies them). GUI thread.
#include <wx/string.h>

class ConfigReader;
class wxConfigBase;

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

    // Copies TitleChangeEnable, Title and Version.
    ApplTitle& Assign(const ApplTitle& source);

    void Read(ConfigReader& config);
    void Write(wxConfigBase& config) const;

    bool TitleChangeEnable = false;
    wxString Title;
    wxString Version;
};
