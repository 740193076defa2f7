#pragma once
// The configuration editor "動作設定": a private working copy of the settings
// shown on six notebook pages (title, display, input switching, range
// positions, bit assignment, timebase), the two presets, writing and reading
// settings files, and "保存して終了", which makes the working copy live
// through the host and writes the default settings file. Neither that nor
// "ファイルに書込" goes ahead while an entry shows a text its rule refused
// (one its page hides or disables does not count): the editor names the
// entry and stays open. A save that would write in place without a copy of
// the old text, or where nothing keeps other saves of the file out, asks
// first (yes/no). Results: 1 saved,
// 0 discarded, the toolkit's cancel identifier for the close box and Escape
// (nothing applied). GUI thread; the dialog lives only while it is shown.
#include <wx/dialog.h>

#include <functional>
#include <memory>

class CommonVariables;
class ConfigAppTitle;
class ConfigDispPanel;
class ConfigHost;
class ConfigPage;
class ConfigRangeControlPanel;
class ConfigRangePanel;
class ConfigSwitchPanel;
class ConfigTimebasePanel;
class wxBookCtrlEvent;
class wxButton;
class wxCommandEvent;
class wxKeyEvent;
class wxNotebook;
class wxScrolledWindow;
struct SettingsSaveProblem;

class ConfigSet : public wxDialog {
public:
    static constexpr int kResultSaved = 1;
    static constexpr int kResultDiscarded = 0;
    static constexpr int kPageCount = 6;
    enum PageIndex { kTitlePage, kDisplayPage, kSwitchPage, kRangePage, kBitAssignPage, kTimebasePage };

    // Asks for a settings file to write (forWriting) or to read; empty when
    // the user cancels. Replaceable so that tests need not block.
    using FileChooser = std::function<wxString(wxWindow* parent, bool forWriting)>;
    // Shows an error message (text, caption).
    using MessageFunction = std::function<void(const wxString& text, const wxString& caption)>;
    // Asks the user whether to go on (text, caption): true for yes.
    using QuestionFunction = std::function<bool(const wxString& text, const wxString& caption)>;

    // The working copy starts as a copy of the host's live settings.
    ConfigSet(wxWindow* parent, ConfigHost& host, wxWindowID id = wxID_ANY);
    ~ConfigSet() override;

    void SetFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }
    void SetMessageFunction(MessageFunction function) { showMessage = std::move(function); }
    void SetQuestionFunction(QuestionFunction function) { askQuestion = std::move(function); }

    CommonVariables& GetWorkingCopy() { return *working; }

    // Every page shows the working copy, in the order the pages need.
    void ShowAllPages();
    // Every page's collection, then what follows it.
    void CollectAllPages();
    // Makes the working copy live and brings the main window in line.
    void ApplySettings();

    // Lays the dialog out for its pages again and keeps it within area,
    // letting the pages scroll when their content is larger.
    void FitWithin(const wxRect& area);

    void OnV1Default(wxCommandEvent& event);
    void OnV2Default(wxCommandEvent& event);
    void OnFileWrite(wxCommandEvent& event);
    void OnFileRead(wxCommandEvent& event);
    void OnSaveChanges(wxCommandEvent& event);
    void OnDiscard(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxNotebook* GetNotebook() const { return notebook; }
    wxScrolledWindow* GetPagePanel(int page) const { return pagePanels[page]; }
    ConfigAppTitle* GetTitlePage() const { return titlePage; }
    ConfigDispPanel* GetDisplayPage() const { return displayPage; }
    ConfigSwitchPanel* GetSwitchPage() const { return switchPage; }
    ConfigRangePanel* GetRangePage() const { return rangePage; }
    ConfigRangeControlPanel* GetBitAssignPage() const { return bitAssignPage; }
    ConfigTimebasePanel* GetTimebasePage() const { return timebasePage; }
    wxButton* GetV1Button() const { return v1Button; }
    wxButton* GetV2Button() const { return v2Button; }
    wxButton* GetFileWriteButton() const { return fileWriteButton; }
    wxButton* GetFileReadButton() const { return fileReadButton; }
    wxButton* GetSaveButton() const { return saveButton; }
    wxButton* GetDiscardButton() const { return discardButton; }

    static const wxString& FileWildcard();
    static const wxString& WriteMessage();
    static const wxString& ReadMessage();

private:
    void BuildControls();
    wxScrolledWindow* AddPage(int index, wxWindowID id, const char* name, const char* title);
    void SetPagesData();
    // Each page panel's content size into content and its minimum; returns
    // how much the dialog would then exceed area.
    wxSize MeasurePages(const wxRect& area, wxSize (&content)[kPageCount]);
    // What turning to page brings in line with the other pages.
    void TurnTo(int page);
    void ApplyPreset(bool v1);
    // What a refused text stopped, and what the user can do about it.
    struct Refusal;
    static const Refusal kNotSaved;
    static const Refusal kNotWritten;
    // Whether every entry's text is in use, once the entry being edited is
    // left; else turns to the page of one that shows a refused text and
    // says which, with the refusal's texts.
    bool EveryEntryInUse(const Refusal& refusal);
    void Finish(int result);
    wxString ErrorText(const char* what, const wxString& path) const;
    // Saves the working copy into path; where the save would have to do
    // without a copy of the old text or without keeping other saves out,
    // asks first and saves again with the user's consent. False when it was
    // not saved: a failure is told (with elsewhere), a refusal is not.
    bool SaveAsking(const wxString& path, const char* elsewhere);
    // A failed save: the file, the reason and, when the existing file was
    // kept (it could not be read, or the new one would be too large to
    // read), where the settings can go instead (elsewhere).
    wxString WriteErrorText(const wxString& path, const SettingsSaveProblem& problem, const char* elsewhere) const;
    // What the save asks before it does without what problem.asked names.
    wxString ConsentQuestion(const wxString& path, const SettingsSaveProblem& problem) const;

    ConfigHost& host;
    std::unique_ptr<CommonVariables> working;
    FileChooser chooseFile;
    MessageFunction showMessage;
    QuestionFunction askQuestion;

    wxNotebook* notebook = nullptr;
    wxScrolledWindow* pagePanels[kPageCount] = {};
    wxString pageTitles[kPageCount];
    ConfigPage* pages[kPageCount] = {};
    ConfigAppTitle* titlePage = nullptr;
    ConfigDispPanel* displayPage = nullptr;
    ConfigSwitchPanel* switchPage = nullptr;
    ConfigRangePanel* rangePage = nullptr;
    ConfigRangeControlPanel* bitAssignPage = nullptr;
    ConfigTimebasePanel* timebasePage = nullptr;
    wxButton* v1Button = nullptr;
    wxButton* v2Button = nullptr;
    wxButton* fileWriteButton = nullptr;
    wxButton* fileReadButton = nullptr;
    wxButton* saveButton = nullptr;
    wxButton* discardButton = nullptr;
};
