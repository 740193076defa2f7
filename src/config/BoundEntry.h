#pragma once
// A text entry (or an editable combo box) bound to its field, with the rule
// that decides which texts the field takes and the entry's colours. Every
// change of the text (typing, Enter, an item picked from a combo box's
// list) is checked at once: a text the rule accepts is stored, the entry
// takes its valid colour and Then's action follows; any other text stores
// nothing and turns the entry the toolkit's stock red. An entry bound
// without Colours keeps its colour, and an OnCollect entry checks nothing
// until the page is collected.
//
// When the user leaves an entry whose text was stored (the focus moves on,
// Enter, or EVT_CONTROL_LEFT), it shows the value its field keeps (Format),
// so that what is seen is what is saved: "1000.00" for a ratio typed as
// "999.999". A refused text stays as typed, for the user to mend.
//
// Showing puts the field's text (Format) into the entry and writes nothing.
// The entry then shows what its field keeps and a save writes, so a refused
// text it replaced holds no save back any more; the entry keeps its colour
// until the next edit (ShowsValid gives it the valid one). With
// StoresWhatItShows, showing checks the shown text as a typed one instead,
// and the field keeps every value as the entry shows it (the ratios with two
// decimals, the reference voltage with three): a typed text is stored as its
// value's Format reads back, and accepted only when the rule takes that text
// too. So what is saved once saves again unchanged. GUI thread.
#include "config/EditorLook.h"
#include "config/FieldBinding.h"

#include <wx/colour.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <optional>
#include <utility>

template <typename Field>
class BoundEntry : public FieldBinding {
public:
    using Value = FieldValueOf<Field>;
    // True and *value set when the rule accepts the text; else *value untouched.
    using Rule = std::function<bool(const wxString& text, Value* value)>;
    // The text that shows a value.
    using Format = std::function<wxString(const Value& value)>;

    // An entry that reports Enter (wxTE_PROCESS_ENTER) checks its text again then.
    BoundEntry(wxTextCtrl* entry, FieldOf<Field> field, Rule rule, Format format)
        : BoundEntry(static_cast<wxWindow*>(entry), entry, std::move(field), std::move(rule), std::move(format)) {
        textCtrl = entry;
        textCtrl->Bind(wxEVT_TEXT, &BoundEntry::OnEdit, this);
        if (textCtrl->HasFlag(wxTE_PROCESS_ENTER))
            textCtrl->Bind(wxEVT_TEXT_ENTER, &BoundEntry::OnEnter, this);
    }
    // A combo box's pick from its list is checked as a typed text.
    BoundEntry(wxComboBox* entry, FieldOf<Field> field, Rule rule, Format format)
        : BoundEntry(static_cast<wxWindow*>(entry), entry, std::move(field), std::move(rule), std::move(format)) {
        comboBox = entry;
        comboBox->Bind(wxEVT_TEXT, &BoundEntry::OnEdit, this);
        comboBox->Bind(wxEVT_COMBOBOX, &BoundEntry::OnEdit, this);
    }
    ~BoundEntry() override {
        if (textCtrl != nullptr) {
            textCtrl->Unbind(wxEVT_TEXT, &BoundEntry::OnEdit, this);
            if (textCtrl->HasFlag(wxTE_PROCESS_ENTER))
                textCtrl->Unbind(wxEVT_TEXT_ENTER, &BoundEntry::OnEnter, this);
        } else {
            comboBox->Unbind(wxEVT_TEXT, &BoundEntry::OnEdit, this);
            comboBox->Unbind(wxEVT_COMBOBOX, &BoundEntry::OnEdit, this);
        }
        window->Unbind(wxEVT_KILL_FOCUS, &BoundEntry::OnFocusLost, this);
        window->Unbind(EVT_CONTROL_LEFT, &BoundEntry::OnLeft, this);
    }

    // The entry's background while its text is accepted; a refused text turns it red.
    BoundEntry& Colours(const wxColour& validBackground) {
        valid = &validBackground;
        return *this;
    }
    // Showing gives the entry its valid colour, whatever the field holds: a
    // value the rule would refuse (never from the settings file) looks
    // normal until it is edited.
    BoundEntry& ShowsValid() {
        showing = Showing::kValidColour;
        return *this;
    }
    // The field keeps values as the entry shows them (see above).
    BoundEntry& StoresWhatItShows() {
        showing = Showing::kAsShown;
        return *this;
    }
    // The text waits for the page's collection.
    BoundEntry& OnCollect() {
        route = Route::OnCollect;
        return *this;
    }
    // What follows a text that was stored.
    BoundEntry& Then(std::function<void(const Value& value)> action) {
        after = std::move(action);
        return *this;
    }
    // The entry's label on its page (FieldBinding::Name).
    BoundEntry& Named(const wxString& label) {
        SetName(label);
        return *this;
    }

    void Show() override {
        Field* target = field();
        if (target == nullptr)
            return;
        const Value current = *target;
        const wxString shown = format(current);
        if (showing == Showing::kAsShown) {
            EnterText(shown);
        } else {
            text->ChangeValue(shown);
            // What the entry shows is now what its field keeps and a save
            // writes: it holds no save back, whatever colour it keeps.
            accepted = true;
            if (showing == Showing::kValidColour && valid != nullptr)
                EditorLook::ShowValidity(window, true, *valid);
        }
        shownValue = static_cast<Value>(*target);
    }

    void Collect() override {
        Field* target = field();
        Value value{};
        if (route == Route::OnCollect && target != nullptr && rule(text->GetValue(), &value))
            *target = value;
    }

    // Checks text as a typed one: stored when the rule accepts it, the entry
    // coloured, Then's action run. True when accepted. Nothing happens while
    // the page edits no record.
    bool Check(const wxString& typed) {
        Field* target = field();
        if (target == nullptr)
            return false;
        Value value{};
        accepted = rule(typed, &value);
        if (accepted && showing == Showing::kAsShown)
            accepted = rule(format(value), &value);
        if (accepted)
            *target = value;
        if (valid != nullptr)
            EditorLook::ShowValidity(window, accepted, *valid);
        if (accepted && after)
            after(value);
        return accepted;
    }
    // Puts a text into the entry as the user's typing would, and checks it.
    bool EnterText(const wxString& typed) {
        text->ChangeValue(typed);
        return Check(typed);
    }
    // Whether the entry's text was accepted when it was last checked.
    bool IsAccepted() const { return accepted; }

    bool HoldsRefusedText() const override { return !accepted && field() != nullptr; }
    void DropRefusedText() override {
        Field* target = field();
        if (accepted || target == nullptr)
            return;
        if (shownValue)
            *target = *shownValue;
        // Checked as shown, so that it takes its colour and what follows a
        // stored value (a row's derived values) follows this one too.
        const Value kept = *target;
        EnterText(format(kept));
        shownValue = kept;
    }
    bool IsInUse() const override { return text->IsEditable() && IsShownAndEnabledOnItsPage(window); }

private:
    enum class Showing { kKeepsColour, kValidColour, kAsShown };

    BoundEntry(wxWindow* window, wxTextEntry* text, FieldOf<Field> field, Rule rule, Format format)
        : window(window), text(text), field(std::move(field)), rule(std::move(rule)), format(std::move(format)) {
        window->Bind(wxEVT_KILL_FOCUS, &BoundEntry::OnFocusLost, this);
        window->Bind(EVT_CONTROL_LEFT, &BoundEntry::OnLeft, this);
    }

    void OnEdit(wxCommandEvent& event) {
        if (route != Route::AtOnce) {
            event.Skip();
            return;
        }
        // A combo box's event carries its text, or the item picked from its list.
        Check(comboBox != nullptr ? event.GetString() : text->GetValue());
    }
    void OnEnter(wxCommandEvent& event) {
        OnEdit(event);
        ShowKeptValue();
    }
    void OnFocusLost(wxFocusEvent& event) {
        event.Skip();
        ShowKeptValue();
    }
    void OnLeft(wxCommandEvent&) { ShowKeptValue(); }

    // The user leaves the entry: an accepted text gives way to the value its
    // field keeps. A text that waits for the collection is the value itself.
    void ShowKeptValue() {
        const Field* target = field();
        if (!accepted || route != Route::AtOnce || target == nullptr)
            return;
        const Value kept = *target;
        const wxString shown = format(kept);
        // Unchanged, the entry keeps its cursor and selection.
        if (text->GetValue() != shown)
            text->ChangeValue(shown);
        shownValue = kept;
    }

    wxWindow* const window;
    wxTextEntry* const text;
    wxTextCtrl* textCtrl = nullptr;
    wxComboBox* comboBox = nullptr;
    const FieldOf<Field> field;
    const Rule rule;
    const Format format;
    const wxColour* valid = nullptr;
    Showing showing = Showing::kKeepsColour;
    Route route = Route::AtOnce;
    std::function<void(const Value& value)> after;
    bool accepted = true;
    // What the field held when the entry last showed it.
    std::optional<Value> shownValue;
};
