#include "config/SpinArrows.h"

#include <wx/spinbutt.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
// GTK's "input" signal asks for the value the text stands for: the one held.
gint KeepHeldValue(GtkSpinButton* spin, gdouble* value, gpointer) {
    *value = gtk_adjustment_get_value(gtk_spin_button_get_adjustment(spin));
    return TRUE;
}
#endif

}  // namespace

namespace SpinArrows {

void TakeNoTypedText(wxSpinButton* spin) {
#ifdef __WXGTK__
    g_signal_connect(spin->GetHandle(), "input", G_CALLBACK(KeepHeldValue), nullptr);
#else
    (void)spin;
#endif
}

}  // namespace SpinArrows
