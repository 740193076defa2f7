/*
 * Builds the column of buttons on the "SETTINGS" panel. Each handler runs one dialog or action
 * against the owning QuorvelDialog and then, in most cases, gives the keyboard focus back to the
 * scope. File choice, messages, yes/no questions and modal runs go through the four function
 * members the constructor fills, never straight to wxFileDialog or wxMessageBox. Every handler
 * does nothing until SetOwner has given a non-null owner. Dialogs are built in an inner block, so
 * each is destroyed before the follow-up work on the main window starts.
 */
#include "app/Settings.h"

#include "export/CsvExportFlow.h"
#include "export/CsvExporter.h"
#include "app/PortSet.h"
#include "app/QuorvelApp.h"
#include "app/QuorvelDialog.h"
#include "config/ConfigSet.h"
#include "config/DispSet.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "generator/SampleSet.h"
#include "panel/PanelLook.h"
#include "panel/TimeControl.h"
#include "settings/CommonVariables.h"
#include "settings/InputSwitchControl.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// Each identifier is drawn from wxWidgets' pool at static initialisation, so it cannot clash with
// ids that other windows draw the same way.
const long ID_STATICTEXT1 = wxWindow::NewControlId();
const long ID_COM_SETTING = wxWindow::NewControlId();
const long ID_DATASAVE = wxWindow::NewControlId();
const long ID_DISPLAY_SETTING = wxWindow::NewControlId();
const long ID_CONFIGSETTING = wxWindow::NewControlId();
const long ID_BUTTON2 = wxWindow::NewControlId();
const long ID_PANEL1 = wxWindow::NewControlId();
const long ID_SAMPLE_SETTING = wxWindow::NewControlId();

constexpr int kButtonBorder = 5;
constexpr int kCaptionBorder = 4;
constexpr int kCaptionPoints = 14;
const wxSize kSpacerSize(86, 3);

// The log button's two labels; OnLogButton swaps between them.
const char* const kShowLogLabel = "ログ表示";
const char* const kHideLogLabel = "ログ非表示";
// Besides being shown, this text is what the default showMessage compares against to choose the
// error icon, so error messages must use exactly this caption.
const char* const kErrorCaption = "Error";
const char* const kSaveCaption = "データ保存";

// The literals in this file are UTF-8 bytes; converting them explicitly keeps the labels
// independent of the locale the program runs under.
wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

}  // namespace

// Each text is a function-local static, built on first call once wxWidgets is running, and every
// later call returns the same object.
const wxString& Settings::SaveMessage()
{
    static const wxString text = Utf8("収集したデータを保存します。ファイル名を指定してください");
    return text;
}

const wxString& Settings::SaveWildcard()
{
    static const wxString text =
        Utf8("CSVファイル (*.csv)|*.csv|テキストファイル (*.txt)|*.txt|すべてのファイル|*.*");
    return text;
}

const wxString& Settings::BusyText()
{
    static const wxString text = "The acquisition is still running. No data were saved.";
    return text;
}

const wxString& Settings::NoDataText()
{
    static const wxString text = Utf8(
        "保存するデータがありません。 \n\n"
        "データを収集するか、サンプル・データを生成してから、もう一度実行してください。");
    return text;
}

Settings::Settings(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    Create(parent, id, pos, size, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    BuildControls();

    // An empty path is what OnDataSave takes as a cancel, so the default chooser returns
    // wxString() unless the dialog ends with wxID_OK.
    chooseSaveFile = [](wxWindow* dialogParent, const wxString& defaultName) {
        // No overwrite prompt here: the name typed is never written itself;
        // the export asks about the page files it would replace.
        wxFileDialog dialog(dialogParent, SaveMessage(), wxEmptyString, defaultName, SaveWildcard(), wxFD_SAVE);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
    showMessage = [this](const wxString& text, const wxString& caption) {
        // The icon is picked by comparing caption text, so a notice only gets the information icon
        // if its caption differs from kErrorCaption.
        const long icon = caption == kErrorCaption ? wxICON_ERROR : wxICON_INFORMATION;
        wxMessageBox(text, caption, wxOK | icon, this);
    };
    confirm = [this](const wxString& text, const wxString& caption) {
        // wxNO_DEFAULT makes No the default button, so pressing Enter does not confirm.
        return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) == wxYES;
    };
    runModal = [](wxDialog& dialog) { return dialog.ShowModal(); };

    comButton->Bind(wxEVT_BUTTON, &Settings::OnComSetting, this);
    dataSaveButton->Bind(wxEVT_BUTTON, &Settings::OnDataSave, this);
    displayButton->Bind(wxEVT_BUTTON, &Settings::OnDisplaySetting, this);
    configButton->Bind(wxEVT_BUTTON, &Settings::OnConfigSetting, this);
    logButton->Bind(wxEVT_BUTTON, &Settings::OnLogButton, this);
    sampleButton->Bind(wxEVT_BUTTON, &Settings::OnSampleSetting, this);
}

Settings::~Settings() = default;

void Settings::BuildControls()
{
    auto* caption = new wxStaticText(this, ID_STATICTEXT1, "SETTINGS");
    caption->SetFont(PanelLook::CourierFont(kCaptionPoints, true));
    comButton = new wxButton(this, ID_COM_SETTING, Utf8("通信開始"));
    dataSaveButton = new wxButton(this, ID_DATASAVE, Utf8("データ保存"));
    displayButton = new wxButton(this, ID_DISPLAY_SETTING, Utf8("表示設定"));
    configButton = new wxButton(this, ID_CONFIGSETTING, Utf8("動作設定"));
    logButton = new wxButton(this, ID_BUTTON2, Utf8(kShowLogLabel));
    auto* spacer = new wxPanel(this, ID_PANEL1, wxDefaultPosition, kSpacerSize, wxTAB_TRAVERSAL);
    sampleButton = new wxButton(this, ID_SAMPLE_SETTING, Utf8("サンプルデータ"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(caption, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kCaptionBorder);
    // The order in this list is the top-to-bottom order of the buttons.
    for (wxButton* button : {comButton, dataSaveButton, displayButton, configButton, logButton}) {
        column->Add(button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kButtonBorder);
    }
    // Proportion 1 lets the spacer take all spare height, which keeps the sample-data button at
    // the bottom of the column.
    column->Add(spacer, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kButtonBorder);
    column->Add(sampleButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kButtonBorder);
    SetSizer(column);
    // Fit sizes the panel to its content, and SetSizeHints makes that size its minimum.
    column->Fit(this);
    column->SetSizeHints(this);
}

Scope* Settings::GetScope() const
{
    return owner ? owner->GetScope() : nullptr;
}

TimeControl* Settings::GetKnob(int index) const
{
    if (owner == nullptr) {
        return nullptr;
    }
    // Any index other than kKnobA gives knob B.
    return index == TimeControl::kKnobA ? owner->GetKnobA() : owner->GetKnobB();
}

void Settings::RequestEraseRedraw()
{
    if (Scope* scope = GetScope()) {
        scope->RequestDraw(false, 0, 0);
    }
}

void Settings::FocusScope()
{
    if (Scope* scope = GetScope()) {
        scope->SetFocus();
    }
}

void Settings::OnComSetting(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    DataCollector* collector = owner->GetDataCollector();
    {
        // The inner block destroys the port dialog before the port is checked and the mode
        // changes.
        PortSet dialog(this, wxID_ANY);
        dialog.Init(collector);
        dialog.ShowDeviceInfo();
        runModal(dialog);  // the port state decides, not the result
    }
    if (collector == nullptr || !collector->IsPortOpen()) {
        return;
    }
    // Both updates happen before ChangeMode, so the REALTIME request finds the knobs and the
    // per-division values already updated.
    RaiseSamplePeriods();
    RefreshMicroVoltsPerDiv();
    owner->ChangeMode(DisplayMode::kRealtime, 0, true, false);
    FocusScope();
}

void Settings::RaiseSamplePeriods()
{
    // The fastest period the device allows is a floor. With a fastest of 10 and a knob sample
    // period of 5, the knob goes to 10; a knob at 20 stays at 20.
    const PeriodValue fastest = wxGetApp().GetSettings().GetDeviceConf().GetFastestPeriod();
    for (int index : {TimeControl::kKnobA, TimeControl::kKnobB}) {
        TimeControl* knob = GetKnob(index);
        if (knob == nullptr) {
            continue;
        }
        // Only the derived sample period goes up, never the time per division.
        if (fastest > knob->GetSamplePeriod()) {
            knob->SetSamplePeriod(fastest);
        }
        // Every knob is redrawn, raised or not.
        knob->Redraw();
    }
}

void Settings::RefreshMicroVoltsPerDiv()
{
    CommonVariables& settings = wxGetApp().GetSettings();
    const bool history = owner->GetDisplayMode() == DisplayMode::kHistory;
    for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
        // In REALTIME a channel whose range is controlled from the device is skipped; in HISTORY
        // every channel is refreshed.
        if (settings.GetRangeControl(channel).ControlType != kControlFromDevice || history) {
            // Brings MicroVoltsPerDiv up to date with the current position,
            // in one hold: the settings reply may write the pair meanwhile.
            auto guard = settings.LockExclusive();
            settings.SetRangePosition(channel, settings.RangePosition[channel].load());
        }
    }
}

void Settings::OnDataSave(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    // The switch to HISTORY happens first and stays in force even when the export ends early.
    owner->ChangeMode(DisplayMode::kHistory, 0, true, false);
    GraphControl& store = owner->GetSampleStore();
    if (!HoldsSamples(store)) {
        showMessage(NoDataText(), kErrorCaption);
        return;
    }
    // The default file name comes from the start time of the stored samples.
    const wxString path = chooseSaveFile(this, CsvExporter::DefaultFileName(store.GetStartTime()));
    if (path.empty()) {
        return;
    }
    // A run under way may still be writing the store: let it finish first.
    switch (owner->StopAcquisitionAndWaitForIdle()) {
    case GeneratorOwner::IdleWait::Idle:
        break;
    case GeneratorOwner::IdleWait::StillRunning:
        showMessage(BusyText(), kErrorCaption);
        return;
    case GeneratorOwner::IdleWait::Closing:
        return;  // the main window is going: no file, no message
    }
    // A run that started meanwhile may have reset the counts.
    if (!HoldsSamples(store)) {
        showMessage(NoDataText(), kErrorCaption);
        return;
    }
    // Questions and notices carry the save caption, while errors carry kErrorCaption, which gives
    // them the error icon through showMessage.
    CsvExportFlow::Run(
        store, path, [this](const wxString& question) { return confirm(question, Utf8(kSaveCaption)); },
        [this](const wxString& text, bool error) { showMessage(text, error ? wxString(kErrorCaption) : Utf8(kSaveCaption)); });
}

bool Settings::HoldsSamples(const GraphControl& store)
{
    // The store holds samples when either channel's high-water count is above zero.
    return store.GetHighWater(0) > 0 || store.GetHighWater(1) > 0;
}

void Settings::OnDisplaySetting(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    // The display dialog is run through the same runModal, so a replaced runner drives it too.
    DispSet::EditLiveDisplay(this, *owner, runModal);
    FocusScope();
}

void Settings::OnConfigSetting(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    int result = ConfigSet::kResultDiscarded;
    {
        ConfigSet dialog(this, *owner);
        result = runModal(dialog);
    }
    // The close box and Escape end with a non-zero result as well: the fixed
    // positions are refreshed then too, with the settings unchanged.
    if (result != ConfigSet::kResultDiscarded) {
        // Fixed ranges are applied again and the scope is redrawn only when the editor did not end
        // with kResultDiscarded.
        owner->ReapplyFixedRanges();
        RequestEraseRedraw();
    }
    FocusScope();
}

void Settings::OnLogButton(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    // The owner's real state decides the toggle, not the button label, so the label always matches
    // what is shown afterwards.
    if (owner->IsLogShown()) {
        owner->ShowLog(false);
        logButton->SetLabel(Utf8(kShowLogLabel));
    } else {
        owner->ShowLog(true);
        logButton->SetLabel(Utf8(kHideLogLabel));
    }
}

void Settings::OnSampleSetting(wxCommandEvent&)
{
    if (owner == nullptr) {
        return;
    }
    int result = SampleSet::kResultCancelled;
    {
        SampleSet dialog(this, owner->GetSampleSetParams(), owner->GetSampleStore(), *owner,
                         wxGetApp().GetSettings());
        // The dialog's fields are filled from the stored parameters before it opens.
        dialog.ShowValues();
        result = runModal(dialog);
    }
    // The scope is redrawn only when the generator dialog was not cancelled.
    if (result != SampleSet::kResultCancelled) {
        RequestEraseRedraw();
    }
    FocusScope();
}
