#include "config/ConfigSet.h"

#include "config/BoxReport.h"
#include "config/ConfigAppTitle.h"
#include "config/ConfigDispPanel.h"
#include "config/ConfigHost.h"
#include "config/ConfigRangeControlPanel.h"
#include "config/ConfigRangePanel.h"
#include "config/ConfigSwitchPanel.h"
#include "config/ConfigTimebasePanel.h"
#include "config/EditorLook.h"
#include "config/FieldBinding.h"
#include "config/LiveApply.h"
#include "config/ScreenFit.h"
#include "config/WorkingCopy.h"
#include "settings/CommonVariables.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "settings/StoppedSaveNotice.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

const wxWindowID ID_V1DEFAULT = wxWindow::NewControlId();
const wxWindowID ID_V2DEFAULT = wxWindow::NewControlId();
const wxWindowID ID_FILEWRITE = wxWindow::NewControlId();
const wxWindowID ID_FILEREAD = wxWindow::NewControlId();
const wxWindowID ID_SAVECHANGES = wxWindow::NewControlId();
const wxWindowID ID_DISCARD = wxWindow::NewControlId();
const wxWindowID ID_USERDEFINITION = wxWindow::NewControlId();
const wxWindowID ID_TITLEPANEL = wxWindow::NewControlId();
const wxWindowID ID_DISPSETPANEL = wxWindow::NewControlId();
const wxWindowID ID_INPUTPANEL = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_PANEL6 = wxWindow::NewControlId();
const wxWindowID ID_RANGEPANEL = wxWindow::NewControlId();
const wxWindowID ID_BITASSSIGNPANEL = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();

constexpr int kBorder = 5;
constexpr int kButtonBorder = 2;
constexpr int kHeadingPoints = 18;
const wxSize kButtonSize(100, 32);
// Pages larger than the screen scroll in steps of this many pixels.
constexpr int kScrollStep = 10;
// A page never shrinks below this to make room.
const wxSize kSmallestPage(200, 120);

const char* const kErrorCaption = "Error";
const char* const kQuestionCaption = "Question";
// Which entry holds a refused text, between what was not done and what the user can do.
const char* const kRefusedEntry = "「%s」の「%s」の値は使えません（赤く表示された欄）。";
const char* const kSaveTip =
    "新しい動作設定をシステムに反映するとともに、\nデフォルトの設定ファイルに保存します。\n次回起動時にも有効です。\n"
    "一時的に変更したいときは、『表示設定』で\n変更してください。\n";
const char* const kDiscardTip = "動作設定で変更した結果を\nシステムに反映せずに、終了します。";

using EditorLook::Text;

// A path from the root, for a message. The folder the program runs in may
// have been removed meanwhile: a name in it then stays as given, without
// the toolkit's own words on the working folder it could not find.
wxString ShownPath(const wxString& path) {
    wxLogNull quiet;
    wxFileName file(path);
    if (!file.IsAbsolute()) {
        const wxString here = wxGetCwd();
        if (here.empty())
            return path;
        file.MakeAbsolute(here);
    }
    return file.GetFullPath();
}

wxButton* MakeButton(wxWindow* parent, wxWindowID id, const char* label, const char* name) {
    auto* button = new wxButton(parent, id, Text(label), wxDefaultPosition, kButtonSize, 0, wxDefaultValidator, name);
    EditorLook::KeepDesignedWidth(button, kButtonSize);
    return button;
}

// Pages change their content (rows shown or hidden): sizes are measured afresh.
void InvalidateBestSizes(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren())
        InvalidateBestSizes(child);
}

void LayoutTree(wxWindow* window) {
    window->Layout();
    for (wxWindow* child : window->GetChildren())
        LayoutTree(child);
}

// A click on the button leaves the keyboard focus where it was. A spin
// control that loses the focus reads its text: the timebase page's turns a
// refused text into the last valid number, and the check for refused texts
// that the button runs first would no longer see it.
void KeepFocusOnClick(wxButton* button) {
#ifdef __WXGTK__
    gtk_widget_set_focus_on_click(button->GetHandle(), FALSE);
#else
    (void)button;
#endif
}

// The notebook removes its pages one by one when it is destroyed. GTK tells
// each page's accessible, and when an assistive technology listens (the
// desktop's accessibility bridge), the page is asked for its state: GTK then
// looks up its tab label in the notebook the page has already left, and logs
// a critical per page. With the tabs hidden no tab label is looked up. The
// dialog is no longer on the screen by then.
void HideTabsBeforeClosing(wxNotebook* notebook) {
#ifdef __WXGTK__
    gtk_notebook_set_show_tabs(GTK_NOTEBOOK(notebook->GetHandle()), FALSE);
#else
    (void)notebook;
#endif
}

}  // namespace

struct ConfigSet::Refusal {
    const char* notDone;
    const char* request;
};

// Discarding the changes is a way on from the save, which ends the dialog,
// but none from the file write, which leaves it open.
const ConfigSet::Refusal ConfigSet::kNotSaved{"設定を保存しませんでした。",
                                              "値を直すか、「破棄して終了」で変更を破棄してください。"};
const ConfigSet::Refusal ConfigSet::kNotWritten{"設定ファイルに書き込みませんでした。", "値を直してください。"};

const wxString& ConfigSet::FileWildcard() {
    static const wxString text =
        Text("設定ファイル (*.ini)|*.ini|設定ファイル (*.cnf)|*.cnf|すべてのファイル|*.*");
    return text;
}

const wxString& ConfigSet::WriteMessage() {
    static const wxString text = Text("設定ファイルを保存します。ファイル名を指定してください");
    return text;
}

const wxString& ConfigSet::ReadMessage() {
    static const wxString text = Text("設定ファイルを読み込みます。ファイルを選んでください");
    return text;
}

ConfigSet::ConfigSet(wxWindow* parent, ConfigHost& configHost, wxWindowID id)
    : host(configHost), working(std::make_unique<CommonVariables>()) {
    Create(parent, id, "Configuration Settings", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    BuildControls();

    chooseFile = [](wxWindow* dialogParent, bool forWriting) {
        const long style = forWriting ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
        wxFileDialog dialog(dialogParent, forWriting ? WriteMessage() : ReadMessage(), wxEmptyString,
                            CommonVariables::kDefaultFileName, FileWildcard(), style);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
    showMessage = [this](const wxString& text, const wxString& caption) {
        wxMessageBox(text, caption, wxOK | wxICON_ERROR, this);
    };
    askQuestion = [this](const wxString& text, const wxString& caption) {
        wxMessageDialog question(this, text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        question.SetYesNoLabels(Text("保存する"), Text("保存しない"));
        return question.ShowModal() == wxID_YES;
    };

    v1Button->Bind(wxEVT_BUTTON, &ConfigSet::OnV1Default, this);
    v2Button->Bind(wxEVT_BUTTON, &ConfigSet::OnV2Default, this);
    fileWriteButton->Bind(wxEVT_BUTTON, &ConfigSet::OnFileWrite, this);
    fileReadButton->Bind(wxEVT_BUTTON, &ConfigSet::OnFileRead, this);
    saveButton->Bind(wxEVT_BUTTON, &ConfigSet::OnSaveChanges, this);
    discardButton->Bind(wxEVT_BUTTON, &ConfigSet::OnDiscard, this);
    // After the pages were added, so adding them ran no handler.
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ConfigSet::OnPageChanged, this);
    // Without a wxID_CANCEL button the toolkit ignores Escape in a dialog.
    Bind(wxEVT_CHAR_HOOK, &ConfigSet::OnCharHook, this);

    working->Assign(host.GetLiveSettings());
    SetPagesData();
    ShowAllPages();
    FitWithin(ScreenFit::ClientArea(this));
    ScreenFit::RefitOnFirstShow(this, [this] { FitWithin(ScreenFit::ClientArea(this)); });
}

ConfigSet::~ConfigSet() {
    // Removing the pages may switch the notebook's page on the way out; the
    // pages being destroyed must not be turned to.
    notebook->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ConfigSet::OnPageChanged, this);
    HideTabsBeforeClosing(notebook);
    // The pages point into the working copy: they go first, so that no late
    // event of theirs meets a freed record.
    DestroyChildren();
}

void ConfigSet::BuildControls() {
    v1Button = MakeButton(this, ID_V1DEFAULT, "V1 default", "ID_V1DEFAULT");
    v2Button = MakeButton(this, ID_V2DEFAULT, "V2 default", "ID_V2DEFAULT");
    auto* heading = new wxStaticText(this, wxID_ANY, Text("動作設定"), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT1");
    EditorLook::SetHeadingFont(heading, EditorLook::ArialFont(kHeadingPoints));
    fileWriteButton = MakeButton(this, ID_FILEWRITE, "ファイルに書込", "ID_FILEWRITE");
    fileReadButton = MakeButton(this, ID_FILEREAD, "ファイルから読込", "ID_FILEREAD");
    saveButton = MakeButton(this, ID_SAVECHANGES, "保存して終了", "ID_SAVECHANGES");
    saveButton->SetToolTip(Text(kSaveTip));
    discardButton = MakeButton(this, ID_DISCARD, "破棄して終了", "ID_DISCARD");
    KeepFocusOnClick(saveButton);
    KeepFocusOnClick(fileWriteButton);
    discardButton->SetToolTip(Text(kDiscardTip));
    notebook = new wxNotebook(this, ID_USERDEFINITION, wxDefaultPosition, wxDefaultSize, 0, "ID_USERDEFINITION");
    notebook->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // The six pages in notebook order.
    CommonVariables& live = host.GetLiveSettings();
    wxScrolledWindow* panel = AddPage(kTitlePage, ID_TITLEPANEL, "ID_TITLEPANEL", "アプリケーションタイトル設定");
    pages[kTitlePage] = titlePage = new ConfigAppTitle(panel);
    panel->GetSizer()->Add(titlePage, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    panel = AddPage(kDisplayPage, ID_DISPSETPANEL, "ID_DISPSETPANEL", "表示設定");
    pages[kDisplayPage] = displayPage = new ConfigDispPanel(panel, live, host.GetSampleCapacity());
    panel->GetSizer()->Add(displayPage, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    panel = AddPage(kSwitchPage, ID_INPUTPANEL, "ID_INPUTPANEL", "入力切替制御設定");
    auto* leftFiller = new wxPanel(panel, ID_PANEL5, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL5");
    pages[kSwitchPage] = switchPage = new ConfigSwitchPanel(panel, live);
    auto* rightFiller = new wxPanel(panel, ID_PANEL6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PANEL6");
    auto* switchRow = new wxBoxSizer(wxHORIZONTAL);
    switchRow->Add(leftFiller, 1, wxEXPAND);
    switchRow->Add(switchPage, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    switchRow->Add(rightFiller, 1, wxEXPAND);
    panel->GetSizer()->Add(switchRow, 1, wxEXPAND);

    panel = AddPage(kRangePage, ID_RANGEPANEL, "ID_RANGEPANEL", "レンジ制御設定");
    pages[kRangePage] = rangePage = new ConfigRangePanel(panel, live);
    panel->GetSizer()->Add(rangePage, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    panel = AddPage(kBitAssignPage, ID_BITASSSIGNPANEL, "ID_BITASSSIGNPANEL", "レンジ制御ビット割当");
    pages[kBitAssignPage] = bitAssignPage = new ConfigRangeControlPanel(panel, live);
    panel->GetSizer()->Add(bitAssignPage, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    panel = AddPage(kTimebasePage, ID_PANEL1, "ID_PANEL1", "タイムベース設定");
    pages[kTimebasePage] = timebasePage = new ConfigTimebasePanel(panel, live);
    panel->GetSizer()->Add(timebasePage, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    // Added once filled: a page added empty is laid out at the notebook's
    // initial size, which squeezes GTK's entries below their minimum.
    for (int page = 0; page < kPageCount; ++page)
        notebook->AddPage(pagePanels[page], pageTitles[page], false);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(EditorLook::StackedPair(v1Button, v2Button, kButtonBorder), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(heading, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(EditorLook::StackedPair(fileWriteButton, fileReadButton, kButtonBorder), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(EditorLook::StackedPair(saveButton, discardButton, kButtonBorder), 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(notebook, 1, wxALL | wxEXPAND, kBorder);
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(column, 1, wxALL | wxEXPAND, kBorder);
    SetSizer(margin);
}

wxScrolledWindow* ConfigSet::AddPage(int index, wxWindowID id, const char* name, const char* title) {
    auto* panel = new wxScrolledWindow(notebook, id, wxDefaultPosition, wxDefaultSize,
                                       wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL, name);
    panel->SetScrollRate(kScrollStep, kScrollStep);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    pagePanels[index] = panel;
    pageTitles[index] = Text(title);
    return panel;
}

void ConfigSet::SetPagesData() {
    CommonVariables& copy = *working;
    titlePage->SetData(&copy.GetApplTitle());
    displayPage->SetData(&copy.GetDispControl());
    switchPage->SetData(&copy.GetInputSwitchControl(0));
    rangePage->SetData(&copy.GetRangeControl(0), &copy.GetRangeControlDefs(0));
    bitAssignPage->SetData(copy.GetRangeControlDefs(0));
    timebasePage->SetData(&copy.GetTimebaseControlDefs());
}

void ConfigSet::FitWithin(const wxRect& area) {
    // Every page asks for its whole content first; only when the dialog
    // would not fit do the pages give up the excess: pages with rows let the
    // rows scroll (what stands above them stays in view), then the page
    // panels scroll whatever is still too large.
    for (ConfigPage* page : pages)
        page->FitHeight(INT_MAX);
    wxSize content[kPageCount];
    wxSize excess = MeasurePages(area, content);
    if (excess.y > 0) {
        int tallest = 0;
        for (const wxSize& size : content)
            tallest = std::max(tallest, size.y);
        for (ConfigPage* page : pages)
            page->FitHeight(tallest - excess.y - 2 * kBorder);
        excess = MeasurePages(area, content);
    }
    GetSizer()->SetSizeHints(this);
    if (excess.x > 0 || excess.y > 0) {
        for (int page = 0; page < kPageCount; ++page) {
            wxSize smaller = content[page] - excess;
            smaller.IncTo(kSmallestPage);
            pagePanels[page]->SetMinSize(smaller);
        }
        SetMinSize(wxDefaultSize);
        GetSizer()->SetSizeHints(this);
        wxSize size = GetSize();
        size.DecTo(area.GetSize());
        SetMinSize(size);
        SetSize(size);
    }
    Layout();
    // GTK allocates a page's inner panels at their current sizes before the
    // page lays them out; laid out now, top down, none is ever squeezed.
    for (wxScrolledWindow* panel : pagePanels) {
        panel->SetSize(panel->GetMinSize());
        panel->FitInside();
        LayoutTree(panel);
    }
    ScreenFit::CentreWithin(this, area);
}

wxSize ConfigSet::MeasurePages(const wxRect& area, wxSize (&content)[kPageCount]) {
    InvalidateBestSizes(this);
    for (int page = 0; page < kPageCount; ++page) {
        pagePanels[page]->SetMinSize(wxDefaultSize);
        content[page] = pagePanels[page]->GetSizer()->GetMinSize();
        pagePanels[page]->SetMinSize(content[page]);
    }
    SetMinSize(wxDefaultSize);
    // What the content asks for, before the toolkit clamps a window to the screen.
    return ScreenFit::Excess(ClientToWindowSize(GetSizer()->GetMinSize()), area);
}

// ---- How the pages hang together: the order they show in, what turning to
// a page brings in line, what follows the collection. Nothing else ties one
// page to another.

void ConfigSet::ShowAllPages() {
    // The bit fields (page 4) before the range rows (page 3) that decode through them.
    for (int page : {kTitlePage, kDisplayPage, kSwitchPage, kBitAssignPage, kRangePage, kTimebasePage})
        pages[page]->ShowValues();
}

void ConfigSet::TurnTo(int page) {
    switch (page) {
    case kRangePage:
        // The rows' copies go into the record; then the rows show (and, in
        // assign mode, decode through) the bit fields as page 4 left them.
        rangePage->CollectValues();
        rangePage->ShowPartSeparators();
        break;
    case kTimebasePage:
        // The dials derive their periods with the samples per division of the
        // display page, which reach the record when it is collected.
        displayPage->CollectValues();
        timebasePage->SetSamplesPerDivIndex(working->GetDispControl().NumSamplesPerDiv.load());
        break;
    default:
        break;
    }
}

void ConfigSet::CollectAllPages() {
    for (ConfigPage* page : pages)
        page->CollectValues();
    // Rows in assign mode follow bit fields changed since they were shown.
    rangePage->FollowChangedBitFields();
}

void ConfigSet::ApplyPreset(bool v1) {
    WorkingCopy::ApplyPreset(*working, v1 ? WorkingCopy::Preset::V1 : WorkingCopy::Preset::V2,
                             host.GetLiveSettings().GetDeviceConf());
    ShowAllPages();
}

void ConfigSet::OnV1Default(wxCommandEvent&) { ApplyPreset(true); }

void ConfigSet::OnV2Default(wxCommandEvent&) { ApplyPreset(false); }

void ConfigSet::OnFileWrite(wxCommandEvent&) {
    if (!EveryEntryInUse(kNotWritten))
        return;
    const wxString path = chooseFile(this, true);
    if (path.empty())
        return;
    CollectAllPages();
    SaveAsking(path, "設定は「ファイルに書込」で別のファイルに書き込めます。");
}

bool ConfigSet::SaveAsking(const wxString& path, const char* elsewhere) {
    SaveConsent consent;
    for (;;) {
        SettingsSaveProblem problem;
        if (working->Save(path, &problem, consent))
            return true;
        const bool askedBefore = (problem.asked.withoutCopy && consent.withoutCopy) ||
                                 (problem.asked.withoutLock && consent.withoutLock);
        if (problem.kind != FileOutcome::Kind::ConsentNeeded || askedBefore) {
            showMessage(WriteErrorText(path, problem, elsewhere), kErrorCaption);
            return false;
        }
        // No is the user's answer: the file stays as it is, and they know.
        if (!askQuestion(ConsentQuestion(path, problem), kQuestionCaption))
            return false;
        consent.withoutCopy = consent.withoutCopy || problem.asked.withoutCopy;
        consent.withoutLock = consent.withoutLock || problem.asked.withoutLock;
    }
}

void ConfigSet::OnFileRead(wxCommandEvent&) {
    const wxString path = chooseFile(this, false);
    if (path.empty())
        return;
    // A file that cannot be read or decoded changes nothing, pages included.
    wxString problem;
    RefusedKeys refused;
    StoppedSaveNotice stopped;
    const bool loaded = working->Load(path, &problem, &refused, &stopped);
    // First: a save of the file that stopped half way may be why it reads
    // as it does.
    wxString message = stopped.Text();
    const auto add = [&message](const wxString& text) { message += (message.empty() ? "" : "\n\n") + text; };
    if (!loaded) {
        add(ErrorText("設定ファイルを読み込めませんでした。", path) + "\n" + problem);
    } else {
        BoxReport::PutBack(*working, host.GetLiveSettings().GetDeviceConf());
        ShowAllPages();
        if (!refused.IsEmpty())
            add(ErrorText("設定ファイルの一部の値を読み込みませんでした。", path) + "\n" + refused.Describe() +
                Text("\n\nこれらの項目は読み込む前の値のままです。"));
    }
    if (!message.empty())
        showMessage(message, kErrorCaption);
}

void ConfigSet::OnSaveChanges(wxCommandEvent&) {
    if (!EveryEntryInUse(kNotSaved))
        return;
    ApplySettings();
    // The file gets what was just made live: what the box reported while the
    // editor was open goes into the copy by the rule the apply used. This run
    // uses the new settings even when the file cannot be written.
    BoxReport::PutBack(*working, host.GetLiveSettings().GetDeviceConf());
    SaveAsking(CommonVariables::kDefaultFileName,
               "新しい設定はこの実行の間は有効です。「動作設定」の「ファイルに書込」で別のファイルに書き込めます。");
    Finish(kResultSaved);
}

void ConfigSet::OnDiscard(wxCommandEvent&) { Finish(kResultDiscarded); }

void ConfigSet::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (event.GetEventObject() == notebook)
        TurnTo(event.GetSelection());
}

void ConfigSet::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Finish(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void ConfigSet::ApplySettings() {
    CollectAllPages();
    WorkingCopy::MirrorChannel1(*working);
    CommonVariables& live = host.GetLiveSettings();
    LiveApply::CopyEdited(live, *working);
    const LiveApply::ChannelLineUp lineUp = LiveApply::LineUpChannels(live);

    host.ApplyTitles(live.GetApplTitle());
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        if (lineUp.fixedCoupling[ch])
            host.ShowCoupling(ch, lineUp.coupling[ch]);
    host.RequestEraseRedraw();
    host.RedrawRangeDials();
    host.UpdateSamplePeriods();
    // Nothing goes to the box now; the next start sends the new control bytes.
    host.SetRangeSwitchNeeded();
}

bool ConfigSet::EveryEntryInUse(const Refusal& refusal) {
    // The buttons take no focus: the entry being edited is left here, as a
    // click elsewhere leaves it.
    FieldBinding::LeaveFocusedControl(this);
    for (int page = 0; page < kPageCount; ++page) {
        const wxString entry = pages[page]->RefusedEntry();
        if (entry.empty())
            continue;
        notebook->SetSelection(page);
        showMessage(Text(refusal.notDone) + "\n" + wxString::Format(Text(kRefusedEntry), pageTitles[page], entry) +
                        "\n" + Text(refusal.request),
                    kErrorCaption);
        return false;
    }
    return true;
}

void ConfigSet::Finish(int result) {
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

wxString ConfigSet::ErrorText(const char* what, const wxString& path) const {
    return Text(what) + "\n" + ShownPath(path);
}

wxString ConfigSet::WriteErrorText(const wxString& path, const SettingsSaveProblem& problem,
                                   const char* elsewhere) const {
    using Kind = FileOutcome::Kind;
    wxString text = ErrorText("設定ファイルに書き込めませんでした。", path);
    if (!problem.reason.empty())
        text += "\n" + problem.reason;
    if (problem.partlyWritten) {
        text += "\n\n" + Text("書き込みが途中で失敗し、元の内容に戻せなかったため、ファイルの内容が不完全なおそれがあります。");
        if (!problem.oldTextCopy.empty())
            text += Text("元の内容は次のファイルに残しました:") + "\n" + ShownPath(problem.oldTextCopy) + "\n";
        else
            text += Text("元の内容を写して残せる場所がなかったため、元の内容は失われたおそれがあります。\n");
        text += Text(elsewhere);
    }
    const char* kept =
        problem.ExistingKept() ? "既存のファイルは読み込めなかったため、変更せずに残しました。" : nullptr;
    switch (problem.kind) {
    case Kind::NewTooLarge:
        kept = "書き込むと読み込めない大きさになるため、既存のファイルは変更せずに残しました。";
        break;
    case Kind::NewReadsOtherwise:
        kept = "書き込んでも次に読み込むと同じ設定にならないため、既存のファイルは変更せずに残しました。";
        break;
    case Kind::Busy:
    case Kind::ConsentNeeded:
        kept = "既存のファイルは変更せずに残しました。";
        break;
    case Kind::Changed:
        kept = "既存のファイルは別のプログラムが変更したままにしました。";
        break;
    case Kind::NoName:  // ExistingKept(), above
    case Kind::Unreadable:
    case Kind::NotPlain:
    case Kind::TooLarge:
    case Kind::ExistingRefused:
    case Kind::Done:
    case Kind::Refused:
        break;
    }
    if (kept != nullptr)
        text += "\n\n" + Text(kept) + Text(elsewhere);
    return text;
}

wxString ConfigSet::ConsentQuestion(const wxString& path, const SettingsSaveProblem& problem) const {
    if (problem.asked.withoutLock)
        return ErrorText("設定ファイルを保存する間、このプログラムのほかの保存を締め出せません。", path) + "\n" +
               Text("このファイルシステムはファイルのロックに対応しておらず、代わりのロックファイルも作れません:") +
               "\n" + problem.reason + "\n\n" +
               Text("ほかの保存と同時に書き込むと、ファイルの内容が壊れるおそれがあります。それでも保存しますか?");
    return ErrorText("設定ファイルを、保存する前の内容の写しを残さずに書き込むことになります。", path) + "\n" +
           Text("写しを作れる場所がありません:") + "\n" + problem.reason + "\n\n" +
           Text("書き込みが途中で止まると (強制終了や停電)、ファイルの内容が不完全になり、元の内容は残りません。"
                "それでも保存しますか?");
}
