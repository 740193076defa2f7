#pragma once
// Page 0 of the configuration editor: whether the main window shows a title
// and version of the user's own, and those two texts (the working copy's
// ApplTitle). The choice is stored at once; the texts only when the page is
// collected. GUI thread.
#include "config/ConfigPage.h"

#include <wx/panel.h>

class ApplTitle;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

class ConfigAppTitle : public wxPanel, public ConfigPage {
public:
    static const wxWindowID ID_PANEL3;
    static const wxWindowID ID_APPTITLEENABLE;
    static const wxWindowID ID_APPTITLE;
    static const wxWindowID ID_APPVERSION;

    explicit ConfigAppTitle(wxWindow* parent, wxWindowID id = wxID_ANY);

    void SetData(ApplTitle* record);
    void ShowValues() override;
    void CollectValues() override;

    void OnTitleEnableSelect(wxCommandEvent& event);
    // Typing stores nothing: the texts reach the record through CollectValues.
    void OnTitleTextChange(wxCommandEvent& event);

    wxChoice* GetEnableChoice() const { return enableChoice; }
    wxTextCtrl* GetTitleEntry() const { return titleEntry; }
    wxTextCtrl* GetVersionEntry() const { return versionEntry; }

private:
    ApplTitle* record = nullptr;
    wxChoice* enableChoice = nullptr;
    wxTextCtrl* titleEntry = nullptr;
    wxTextCtrl* versionEntry = nullptr;
};
