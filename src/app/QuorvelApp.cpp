#include "app/QuorvelApp.h"

#include "app/QuorvelDialog.h"
#include "log/LogHub.h"
#include "settings/CommonVariables.h"

#include <wx/event.h>
#include <wx/image.h>

// Defined here rather than by the toolkit's application macro in main.cpp so
// that the tests, which link the library without main.cpp, reach the object.
QuorvelApp& wxGetApp() { return *static_cast<QuorvelApp*>(wxApp::GetInstance()); }

QuorvelApp::QuorvelApp()
{
    // No window of the program handles idle or update-UI events: the toolkit
    // need not offer them to every window after every event (a busy link
    // brings sixty display ticks a second).
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

// Deliberately does not save the settings: only the configuration editor
// writes the settings file.
QuorvelApp::~QuorvelApp() = default;

bool QuorvelApp::OnInit()
{
    SetClosing(false);

    auto newSettings = std::make_unique<CommonVariables>();
    newSettings->Load(wxEmptyString);
    SetSettings(std::move(newSettings));

    // Once per process: a second OnInit (tests) would only add duplicates.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxInitAllImageHandlers();
    }

    RunMainDialog();

    // The main dialog's modal loop was the program's whole run. Going on to
    // OnRun (which returns at once) instead of returning false lets a normal
    // close end with exit status 0 rather than the toolkit's start-up failure.
    mainDialogDone = true;
    return true;
}

void QuorvelApp::RunMainDialog()
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    SetMainDialog(&dialog);
    SetTopWindow(&dialog);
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

void QuorvelApp::SetSettings(std::unique_ptr<CommonVariables> newSettings)
{
    settings = std::move(newSettings);
}
