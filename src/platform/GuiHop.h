#pragma once
// The one way a worker thread reaches a window: the change runs on the GUI
// thread through CallAfter on the window it changes, with the values it
// needs captured by copy, and is dropped once the program is closing (the
// window's pending calls die with the window, so a hop never outlives it).
// A worker never waits for the hop. `grep GuiHop::` finds every such place.
#include "platform/ClosingFlag.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <utility>

namespace GuiHop {

// Always later, also when called on the GUI thread.
template <typename Fn>
void Post(wxEvtHandler& window, const ClosingFlag& closing, Fn change)
{
    const ClosingFlag* flag = &closing;
    window.CallAfter([flag, change]() {
        if (!flag->IsSet())
            change();
    });
}

// At once on the GUI thread, otherwise as Post.
template <typename Fn>
void Run(wxEvtHandler& window, const ClosingFlag& closing, Fn change)
{
    if (wxIsMainThread()) {
        change();
        return;
    }
    Post(window, closing, std::move(change));
}

}  // namespace GuiHop
