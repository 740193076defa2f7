#pragma once
// The contract between the configuration editor and each of its pages. A
// page edits a part of the editor's working copy that it is handed with its
// own SetData (never owned). Its controls store their values by one route
// each: most the moment the user changes them, a few when the page is
// collected. Showing puts the record into the controls and never writes it
// (but for the entries that store back what they show, rounded). The editor
// shows every page after building and after the working copy was replaced
// as a whole (a preset, a file read), and collects every page before it
// applies the copy or writes a file, neither of which it does while an entry
// shows a text its rule refused. GUI thread.
#include <wx/string.h>

class ConfigPage {
public:
    virtual ~ConfigPage() = default;

    virtual void ShowValues() = 0;
    // A page whose controls all store their values as they change has
    // nothing to collect.
    virtual void CollectValues() {}
    // The label of an entry that shows a text its rule refused (in red),
    // as the user finds it on the page; empty when every entry's text is
    // in use. An entry the page hides or disables is out of the user's
    // reach and does not count. Pages without such entries have none.
    virtual wxString RefusedEntry() const { return wxString(); }
    // The editor does not fit the screen: a page whose rows can scroll lets
    // them, so that the page is at most height high (with what stands above
    // the rows still in view); a height the page fits shows every row.
    // Pages without such rows ignore it (the editor scrolls the whole page).
    virtual void FitHeight(int /*height*/) {}
};
