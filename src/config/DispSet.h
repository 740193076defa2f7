#pragma once
// The display settings dialog "表示設定": the display page alone, on a copy of
// the live DispControl that the caller owns. "OK" ends with 1, "CANCEL" with
// 0, the close box with the toolkit's cancel identifier, which the caller
// treats as "OK". EditLiveDisplay is the whole command of the main window's
// button. GUI thread; the dialog lives only while it is shown.
#include <wx/dialog.h>

#include <functional>

class CommonVariables;
class ConfigDispPanel;
class ConfigHost;
class wxButton;
class wxCloseEvent;
class wxCommandEvent;

class DispSet : public wxDialog {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 0;

    // Runs a dialog modally and returns its result; tests drive the dialog
    // inside its modal loop.
    using ModalRunner = std::function<int(wxDialog& dialog)>;
    // Shows a message to the user (tests replace it).
    using MessageFunction = std::function<void(const wxString& text, const wxString& caption)>;

    // live: the application's settings object (colours); sampleCapacity:
    // samples per channel of the sample store.
    DispSet(wxWindow* parent, CommonVariables& live, int sampleCapacity, wxWindowID id = wxID_ANY);

    ConfigDispPanel* GetPage() const { return page; }
    wxButton* GetOkButton() const { return okButton; }
    wxButton* GetCancelButton() const { return cancelButton; }
    void SetMessageFunction(MessageFunction function) { showMessage = std::move(function); }

    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    // Copies the live display record, shows it in a dialog with the speed bound
    // greyed, and on any result but 0 makes the edited copy live, has both
    // timebase knobs derive their sample periods again and redraws the screen.
    // No file is written. Returns the dialog's result.
    static int EditLiveDisplay(wxWindow* parent, ConfigHost& host, const ModalRunner& runModal);

private:
    void FitToContent();
    void OnClose(wxCloseEvent& event);
    // False, after telling the user which entry, while one shows a refused text.
    bool EveryEntryInUse();
    void Finish(int result);

    ConfigDispPanel* page = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    MessageFunction showMessage;
};
