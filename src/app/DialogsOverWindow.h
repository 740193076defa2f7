#pragma once
// Counts the dialogs shown modally while a window is up (every modal dialog
// of the program opens over the main window), and tells when the last of
// them has ended. The toolkit ends a dialog's modal loop only while that
// loop is the innermost one, so a window closed while a dialog over it runs
// its own loop is told when that loop has ended and its own is innermost
// again. GUI thread only; registered for its whole life.
#include <wx/modalhook.h>

#include <functional>

class wxDialog;

class DialogsOverWindow : public wxModalDialogHook {
public:
    // window: its own modal showing is not counted.
    DialogsOverWindow(const wxDialog& window, std::function<void()> lastEnded);
    ~DialogsOverWindow() override;

    bool AnyShown() const { return shown > 0; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    const wxDialog& window;
    std::function<void()> lastEnded;
    int shown = 0;
};
