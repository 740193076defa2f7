#pragma once
// The application object: owns the one settings object, holds the main dialog,
// the log lock and the closing flag, and forwards log entries to the log panel.
// wxGetApp() reaches it from any thread.
#include <wx/app.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <memory>

class CommonVariables;
class QuorvelDialog;

class QuorvelApp : public wxApp {
public:
    QuorvelApp();
    ~QuorvelApp() override;

    // Runs the whole program: the main dialog's modal loop. Returns true after
    // a normal close so that OnRun ends the program with status 0.
    bool OnInit() override;
    // No main loop of the toolkit's own once OnInit has run the main dialog.
    int OnRun() override;

    // The one way to write to the log, from any thread. frame, when not null,
    // points at a length-prefixed frame (first byte n, then n bytes) that is
    // copied during the call.
    void Log(wxString text, int category, const unsigned char* frame = nullptr);

    CommonVariables& GetSettings() { return *settings; }
    // Replaces the settings object (start-up, and tests that run without OnInit).
    void SetSettings(std::unique_ptr<CommonVariables> newSettings);

    QuorvelDialog* GetMainDialog() const { return mainDialog.load(std::memory_order_acquire); }
    void SetMainDialog(QuorvelDialog* dialog) { mainDialog.store(dialog, std::memory_order_release); }
    // Called by the main dialog's destructor: clears the registration (when it
    // is this dialog) and waits until no Log call still uses its log panel.
    void UnregisterMainDialog(QuorvelDialog* dialog);

    bool IsClosing() const { return closing.load(std::memory_order_acquire); }
    void SetClosing(bool value) { closing.store(value, std::memory_order_release); }

    wxCriticalSection& GetLogLock() { return logLock; }

private:
    void RunMainDialog();

    std::atomic<QuorvelDialog*> mainDialog{nullptr};
    std::atomic<int> logCallsInFlight{0};
    bool mainDialogDone = false;
    std::unique_ptr<CommonVariables> settings;
    wxCriticalSection logLock;
    std::atomic<bool> closing{false};
};

wxDECLARE_APP(QuorvelApp);
