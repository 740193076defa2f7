#pragma once
// Page 0 of the configuration editor: whether the main window shows a title
// and version of the user's own, and those two texts (the working copy's
// ApplTitle). The choice is stored at once; the texts only when the page is
// collected. Each entry holds at all times the one line that the settings
// file loads back (TitleEntryRule). GUI thread.
#include "config/ConfigPage.h"
#include "config/PageBindings.h"

#include <wx/panel.h>

class ApplTitle;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;
class wxWindowCreateEvent;

class ConfigAppTitle : public wxPanel, public ConfigPage {
public:
    explicit ConfigAppTitle(wxWindow* parent, wxWindowID id = wxID_ANY);

    void SetData(ApplTitle* record);
    void ShowValues() override;
    // The two texts, as the one line each entry keeps.
    void CollectValues() override;

    // Keeps the edited entry's text one valid line. Typing stores nothing:
    // the texts reach the record through CollectValues.
    void OnTitleTextChange(wxCommandEvent& event);

    wxChoice* GetEnableChoice() const { return enableChoice; }
    wxTextCtrl* GetTitleEntry() const { return titleEntry; }
    wxTextCtrl* GetVersionEntry() const { return versionEntry; }

private:
    // Title and version entries at least as wide as the built-in texts need.
    void FitBuiltInTexts();
    void OnEntryRealised(wxWindowCreateEvent& event);
    // Puts the entry's edited text in line with its last kept text.
    static void KeepOneLine(wxTextCtrl* entry, wxString& kept);

    ApplTitle* record = nullptr;
    PageBindings bindings;
    // What each entry held after its last edit (always a valid line).
    wxString titleKept;
    wxString versionKept;
    wxChoice* enableChoice = nullptr;
    wxTextCtrl* titleEntry = nullptr;
    wxTextCtrl* versionEntry = nullptr;
};
