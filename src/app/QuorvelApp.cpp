#include "app/QuorvelApp.h"

#include "app/PortSet.h"
#include "app/QuorvelDialog.h"
#include "log/LogHub.h"
#include "platform/StateFolder.h"
#include "platform/UnicodeBlank.h"
#include "settings/CommonVariables.h"
#include "settings/ConfigTextCheck.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "settings/StoppedSaveNotice.h"

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

// Defined here rather than by the toolkit's application macro in main.cpp so
// that the tests, which link the library without main.cpp, reach the object.
QuorvelApp& wxGetApp() { return *static_cast<QuorvelApp*>(wxApp::GetInstance()); }

namespace {

const char* const kErrorCaption = "Error";

void ShowMessageBox(const wxString& text, const wxString& caption, wxWindow* parent)
{
    wxMessageBox(text, caption, wxOK | wxICON_ERROR, parent);
}

// What the user reads when the settings file is there but cannot be used.
wxString SettingsProblemText(const wxString& problem)
{
    wxFileName file(CommonVariables::kDefaultFileName);
    file.MakeAbsolute();
    return wxString::FromUTF8("設定ファイルを読み込めませんでした。\n") + file.GetFullPath() + "\n" + problem +
           wxString::FromUTF8("\n\n組み込みの設定で動作します。設定ファイルは変更しません。");
}

// What the user reads when some values of the settings file were not taken.
wxString RefusedValuesText(const RefusedKeys& refused)
{
    wxFileName file(CommonVariables::kDefaultFileName);
    file.MakeAbsolute();
    return wxString::FromUTF8("設定ファイルの一部の値を読み込みませんでした。\n") + file.GetFullPath() + "\n" +
           refused.Describe() +
           wxString::FromUTF8("\n\nこれらの項目は組み込みの値で動作します。設定ファイルは変更しません。");
}

// Start-up notices go in one message, a blank line apart.
void AddNotice(wxString& message, const wxString& notice)
{
    if (!message.empty() && !notice.empty()) {
        message += "\n\n";
    }
    message += notice;
}

// What the user reads when the port the file names is none the port dialog
// lists ("COM17", "COM\uFF15"): the dialog would show another one chosen
// without a word. A character that shows nothing, or as a gap other than an
// ASCII blank, is named by its code (UnicodeBlank, as the load trims it).
wxString UnlistedPortText(const wxString& port)
{
    wxString text = wxString::Format(wxString::FromUTF8("ポート名 DeviceConf/ComportName「%s」は、「通信開始」の"
                                                        "ポートの設定で選べる名前 (%s から %s) ではありません。"),
                                     ConfigTextCheck::Shown(port), DeviceConf::ListedPort(0),
                                     DeviceConf::ListedPort(DeviceConf::kListedPorts - 1));
    for (const wxUniChar c : port) {
        const auto code = static_cast<char32_t>(c.GetValue());
        if (!UnicodeBlank::IsAsciiBlank(code) && UnicodeBlank::IsBlankOrInvisible(code)) {
            text += wxString::Format(wxString::FromUTF8("名前に空白か見えない文字 (U+%04X) があります。"),
                                     static_cast<unsigned>(code));
            break;
        }
    }
    return text + wxString::Format(wxString::FromUTF8("ポートの設定では %s が選ばれます。"),
                                   DeviceConf::ListedPort(PortSet::kDefaultPortIndex));
}

// What the user reads when the file was read but some of its values will
// not work as written; empty when all will.
wxString ReadNoticeText(const RefusedKeys& refused, const wxString& port)
{
    const bool unlisted = DeviceConf::ListedPortIndex(port) < 0;
    if (!unlisted) {
        return refused.IsEmpty() ? wxString() : RefusedValuesText(refused);
    }
    if (!refused.IsEmpty()) {
        return RefusedValuesText(refused) + "\n\n" + UnlistedPortText(port);
    }
    wxFileName file(CommonVariables::kDefaultFileName);
    file.MakeAbsolute();
    return wxString::FromUTF8("設定ファイルのポート名は、ポートの設定で選べません。\n") + file.GetFullPath() + "\n" +
           UnlistedPortText(port) + wxString::FromUTF8("\n\n設定ファイルは変更しません。");
}

}  // namespace

QuorvelApp::QuorvelApp() : showMessage(ShowMessageBox)
{
    // No window of the program handles idle or update-UI events: the toolkit
    // need not offer them to every window after every event (a busy link
    // brings a display tick every frame).
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

// Deliberately does not save the settings: only the configuration editor
// writes the settings file.
QuorvelApp::~QuorvelApp() = default;

bool QuorvelApp::OnInit()
{
    SetClosing(false);

    // A file that is there but cannot be used changes nothing; the user is
    // told once the main window is up.
    auto newSettings = std::make_unique<CommonVariables>();
    wxString problem;
    RefusedKeys refused;
    StoppedSaveNotice stopped;
    const bool loaded = newSettings->Load(wxEmptyString, &problem, &refused, &stopped);
    const wxString readNotice = loaded ? ReadNoticeText(refused, newSettings->GetDeviceConf().ComportName)
                                       : SettingsProblemText(problem);
    newSettings->SetEntryAndPanelColours();
    SetSettings(std::move(newSettings));
    wxString startupMessage;
    // First: a save stopped half way may be why the file reads as it does
    // (found by the load, under the file's lock); with it every other save
    // of this user's that stopped, whatever its file, each decided under
    // that file's lock.
    SettingsFile::AddEveryStoppedSave(StateFolder::OfThisUser(), stopped);
    AddNotice(startupMessage, stopped.Text());
    AddNotice(startupMessage, readNotice);

    // Once per process: a second OnInit (tests) would only add duplicates.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxInitAllImageHandlers();
    }

    RunMainDialog(startupMessage);

    // The main dialog's modal loop was the program's whole run. Going on to
    // OnRun (which returns at once) instead of returning false lets a normal
    // close end with exit status 0 rather than the toolkit's start-up failure.
    mainDialogDone = true;
    return true;
}

void QuorvelApp::RunMainDialog(const wxString& startupMessage)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    SetMainDialog(&dialog);
    SetTopWindow(&dialog);
    if (!startupMessage.empty()) {
        // Runs in the modal loop, over the window just shown.
        dialog.CallAfter([this, &dialog, startupMessage] { showMessage(startupMessage, kErrorCaption, &dialog); });
    }
    dialog.ShowModal();
    SetTopWindow(nullptr);
}

int QuorvelApp::OnRun()
{
    if (mainDialogDone) {
        return 0;
    }
    return wxApp::OnRun();
}

void QuorvelApp::Log(wxString text, int category, const unsigned char* frame)
{
    LogHub::Write(text, category, frame, frame != nullptr ? static_cast<std::size_t>(frame[0]) + 1 : 0);
}

void QuorvelApp::UnregisterMainDialog(QuorvelDialog* dialog)
{
    QuorvelDialog* expected = dialog;
    mainDialog.compare_exchange_strong(expected, nullptr);
}

void QuorvelApp::SetMessageFunction(MessageFunction function)
{
    showMessage = function ? std::move(function) : ShowMessageBox;
}

void QuorvelApp::SetSettings(std::unique_ptr<CommonVariables> newSettings)
{
    settings = std::move(newSettings);
}
