#pragma once
// The application object: owns the one settings object and the closing flag,
// holds the main dialog, and is the program's entry into the log (forwarded
// to the log hub). Only app/ reaches it through wxGetApp(); the layers below
// are handed the settings and the closing flag when they are built.
#include "platform/ClosingFlag.h"

#include <wx/app.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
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

    // The way the application writes to the log, from any thread (LogHub).
    // frame, when not null, points at a whole length-prefixed frame (first
    // byte n, then n bytes) that is copied during the call.
    void Log(wxString text, int category, const unsigned char* frame = nullptr);

    // Tells the user something at start-up (text, caption, parent window);
    // replaceable so that tests need not block. Null restores the message box.
    using MessageFunction = std::function<void(const wxString& text, const wxString& caption, wxWindow* parent)>;
    void SetMessageFunction(MessageFunction function);

    CommonVariables& GetSettings() { return *settings; }
    // Replaces the settings object (start-up, and tests that run without
    // OnInit); never while a main dialog lives, whose workers hold it.
    void SetSettings(std::unique_ptr<CommonVariables> newSettings);

    QuorvelDialog* GetMainDialog() const { return mainDialog.load(std::memory_order_acquire); }
    void SetMainDialog(QuorvelDialog* dialog) { mainDialog.store(dialog, std::memory_order_release); }
    // Clears the registration when it is this dialog (its destructor).
    void UnregisterMainDialog(QuorvelDialog* dialog);

    // The one closing flag, handed to every worker the main dialog builds.
    ClosingFlag& GetClosingFlag() { return closing; }
    bool IsClosing() const { return closing.IsSet(); }
    void SetClosing(bool value) { closing.Set(value); }

private:
    // startupMessage, when not empty, is shown once the window is up.
    void RunMainDialog(const wxString& startupMessage);

    std::atomic<QuorvelDialog*> mainDialog{nullptr};
    bool mainDialogDone = false;
    std::unique_ptr<CommonVariables> settings;
    ClosingFlag closing;
    MessageFunction showMessage;
};

wxDECLARE_APP(QuorvelApp);
