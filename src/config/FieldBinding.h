#pragma once
// One control of an editor page bound to one field of the record the page
// edits. A value takes one route into the record, named where its control
// is bound: most controls write their field the moment the user changes
// them; a few keep what the user did until the page is collected (a title
// text, the samples per division, an input's coupling bytes). No value
// takes both. Showing puts the field into the control and never writes it
// (an entry bound with BoundEntry::StoresWhatItShows is the one exception).
// A control whose rule refused what the user typed says so, by the name the
// user knows it by, so that the editor saves nothing while one does; one
// that its page hides or disables is out of the user's reach, so it holds
// nothing back, and its page drops its refused text (PageBindings). GUI thread.
#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <functional>

class wxWindow;

// Sent to the control that holds the keyboard focus when the user leaves it
// without moving the focus (FieldBinding::LeaveFocusedControl).
wxDECLARE_EVENT(EVT_CONTROL_LEFT, wxCommandEvent);

class FieldBinding {
public:
    enum class Route {
        AtOnce,     // the control writes its field when the user changes it
        OnCollect,  // the page's collection takes what the control holds
    };

    FieldBinding() = default;
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;
    virtual ~FieldBinding() = default;

    // The field into the control.
    virtual void Show() = 0;
    // What the control holds into the field, for Route::OnCollect.
    virtual void Collect() {}
    // Whether the control shows a text its rule refused (in red) while it
    // edits a record: its field holds an older value than the text says.
    // Show ends it (the control then shows what its field holds), unless
    // the control checks what it shows and its rule refuses that too.
    virtual bool HoldsRefusedText() const { return false; }
    // While the control holds a refused text: its field gets back the value
    // it held when last shown, so that no value met on the way to the refused
    // text stays behind, and the control shows that value again. Before the
    // control is pointed at another record, or once its page hides or
    // disables it.
    virtual void DropRefusedText() {}
    // Whether the user can see and edit the control where its page puts it.
    virtual bool IsInUse() const { return true; }

    // The control's label on its page, for messages.
    const wxString& Name() const { return name; }

    // The user leaves whatever control inside window has the keyboard focus
    // without moving the focus (a button that takes no focus on a click): it
    // is told by EVT_CONTROL_LEFT, as it would be by losing the focus.
    static void LeaveFocusedControl(wxWindow* window);

protected:
    void SetName(const wxString& label) { name = label; }
    // Whether neither control nor a panel it stands on is hidden or disabled,
    // up to its notebook page or its dialog: which notebook page is turned to
    // is the user's choice, not the page's.
    static bool IsShownAndEnabledOnItsPage(const wxWindow* control);

private:
    wxString name;
};

// The field a binding edits, looked up at each use: nullptr while the page
// edits no record (before its SetData, or a state editor pointed at none).
template <typename Field>
using FieldOf = std::function<Field*()>;

// The field member of the record that record points at, while it points at one.
template <typename Record, typename Field>
FieldOf<Field> MemberOf(Record* const& record, Field Record::*member) {
    return [&record, member]() -> Field* { return record != nullptr ? &(record->*member) : nullptr; };
}

// The value a field holds: an atomic field of a record shared with the
// workers holds its plain type.
template <typename Field>
struct FieldValue {
    using type = Field;
};
template <typename T>
struct FieldValue<std::atomic<T>> {
    using type = T;
};
template <typename Field>
using FieldValueOf = typename FieldValue<Field>::type;
