#pragma once
// The "SETTINGS" panel at the left end of the time panel: the buttons that
// open the port dialog, the CSV export, the display settings, the
// configuration editor, the log panel and the test-signal generator. Each
// dialog is created with the panel as parent, run modally and destroyed; the
// keyboard focus then goes back to the scope. GUI thread only.
#include <wx/panel.h>

#include <functional>

class DataCollector;
class GraphControl;
class QuorvelDialog;
class Scope;
class TimeControl;
class wxButton;
class wxDialog;

class Settings : public wxPanel {
public:

    // Asks for the export's file name (parent, default name); empty when
    // the user cancels. Replaceable so that tests need not block.
    using SaveFileChooser = std::function<wxString(wxWindow* parent, const wxString& defaultName)>;
    // Shows a message (text, caption): an error under the caption "Error",
    // a notice under another.
    using MessageFunction = std::function<void(const wxString& text, const wxString& caption)>;
    // Asks a yes/no question (text, caption); true for yes.
    using ConfirmFunction = std::function<bool(const wxString& text, const wxString& caption)>;
    // Runs a dialog opened here modally and returns its result; replaceable
    // so that tests can drive the dialog inside its modal loop.
    using ModalRunner = std::function<int(wxDialog& dialog)>;

    Settings(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
    ~Settings() override;

    void SetOwner(QuorvelDialog* newOwner) { owner = newOwner; }
    QuorvelDialog* GetOwner() const { return owner; }

    void SetSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile = std::move(chooser); }
    void SetMessageFunction(MessageFunction function) { showMessage = std::move(function); }
    void SetConfirmFunction(ConfirmFunction function) { confirm = std::move(function); }
    void SetModalRunner(ModalRunner runner) { runModal = std::move(runner); }

    // Handlers, connected by the constructor.
    void OnComSetting(wxCommandEvent& event);
    void OnDataSave(wxCommandEvent& event);
    void OnDisplaySetting(wxCommandEvent& event);
    void OnConfigSetting(wxCommandEvent& event);
    void OnLogButton(wxCommandEvent& event);
    void OnSampleSetting(wxCommandEvent& event);

    wxButton* GetComButton() const { return comButton; }
    wxButton* GetDataSaveButton() const { return dataSaveButton; }
    wxButton* GetDisplayButton() const { return displayButton; }
    wxButton* GetConfigButton() const { return configButton; }
    wxButton* GetLogButton() const { return logButton; }
    wxButton* GetSampleButton() const { return sampleButton; }

    static const wxString& SaveMessage();
    static const wxString& SaveWildcard();
    static const wxString& BusyText();
    // The export found nothing to save.
    static const wxString& NoDataText();

private:
    void BuildControls();
    // After the port dialog left the port open.
    void RaiseSamplePeriods();
    // Sets each range position the box does not set (every one in HISTORY)
    // again, which brings its microvolts per division up to date.
    void RefreshMicroVoltsPerDiv();
    void RequestEraseRedraw();
    void FocusScope();
    static bool HoldsSamples(const GraphControl& store);

    Scope* GetScope() const;
    TimeControl* GetKnob(int index) const;

    QuorvelDialog* owner = nullptr;
    SaveFileChooser chooseSaveFile;
    MessageFunction showMessage;
    ConfirmFunction confirm;
    ModalRunner runModal;

    wxButton* comButton = nullptr;
    wxButton* dataSaveButton = nullptr;
    wxButton* displayButton = nullptr;
    wxButton* configButton = nullptr;
    wxButton* logButton = nullptr;
    wxButton* sampleButton = nullptr;
};
