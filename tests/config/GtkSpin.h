#pragma once
// A GTK spin button's text as GTK's own editing leaves it, and GTK's own
// reading of it: the spin control of the timebase page and the spin arrows
// of the hold-off count are both one. wxWidgets offers no path into a spin
// button's text that the user's keys take, so the few GTK calls are looked
// up in the toolkit the program already runs on.
#include <gtest/gtest.h>
#include <wx/window.h>

#include <dlfcn.h>

class GtkSpin {
public:
    explicit GtkSpin(wxWindow* spin) : widget(spin->GetHandle()) {}

    // Select all, then each key at the caret: GTK's spin button refuses a
    // key that is not a digit or a leading sign, so "12.7" reads "127".
    void Type(const char* keys) {
        Call<void>("gtk_editable_delete_text", widget, 0, -1);
        int caret = 0;
        for (const char* key = keys; *key != '\0'; ++key) {
            Call<void>("gtk_editable_insert_text", widget, key, 1, &caret);
            Call<void>("gtk_editable_set_position", widget, caret);
        }
    }
    // Enter: GTK reads the text into the control's value.
    void PressEnter() { Call<int>("gtk_widget_activate", widget); }
    // Leaving the field: the same reading.
    void Leave() { Call<void>("gtk_spin_button_update", widget); }
    // A click on the up arrow: GTK reads the text, then steps.
    void ClickUp() {
        constexpr int kStepForward = 0;  // GTK_SPIN_STEP_FORWARD
        Leave();
        Call<void>("gtk_spin_button_spin", widget, kStepForward, 1.0);
    }

private:
    // Calls GTK's function name, of that result type, with args as they are.
    template <typename Result, typename... Args>
    static void Call(const char* name, Args... args) {
        void* function = dlsym(RTLD_DEFAULT, name);
        if (function == nullptr) {
            ADD_FAILURE() << "GTK has no " << name;
            return;
        }
        reinterpret_cast<Result (*)(Args...)>(function)(args...);
    }

    void* widget;
};
