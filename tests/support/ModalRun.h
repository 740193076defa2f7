#pragma once
// Runs a modal dialog as a user works with it: actions run inside its modal
// loop; when they did not end the dialog, the loop ends with kNotEnded. A
// loop that the actions keep running (a nested dialog nobody ends) is ended
// by a LoopDeadline, and the test fails. GUI thread.
#include "support/LoopDeadline.h"

#include <wx/dialog.h>

#include <functional>

constexpr int kNotEnded = -99;

inline int RunModal(wxDialog& dialog, std::function<void()> actions) {
    dialog.CallAfter([&dialog, actions = std::move(actions)] {
        actions();
        if (dialog.IsModal())
            dialog.EndModal(kNotEnded);
    });
    const LoopDeadline deadline("a modal dialog's loop");
    return dialog.ShowModal();
}
