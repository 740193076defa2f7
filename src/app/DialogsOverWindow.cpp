/*
 * Counts modal dialogs shown while it is registered, except the window itself, raising the count
 * in Enter and lowering it in Exit, and calls lastEnded each time the count falls back to zero.
 */
#include "app/DialogsOverWindow.h"

#include <wx/defs.h>

#include <utility>

DialogsOverWindow::DialogsOverWindow(const wxDialog& shownOver, std::function<void()> onLastEnded)
    : window(shownOver), lastEnded(std::move(onLastEnded))
{
    Register();
}

DialogsOverWindow::~DialogsOverWindow()
{
    Unregister();
}

int DialogsOverWindow::Enter(wxDialog* dialog)
{
    if (dialog != &window) {
        ++shown;
    }
    return wxID_NONE;  // the dialog is shown
}

void DialogsOverWindow::Exit(wxDialog* dialog)
{
    if (dialog != &window && --shown == 0 && lastEnded) {
        lastEnded();
    }
}
