#pragma once
// The bound controls of one page, sub-panel, row or state editor: it owns
// the bindings, shows them in the order they were made and collects those
// that wait for the collection. The field of a binding is given as a
// function that returns a pointer to it, or nullptr while there is no
// record (MemberOf makes one). GUI thread.
#include "config/BoundCheckBox.h"
#include "config/BoundChoice.h"
#include "config/BoundEntry.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class PageBindings {
public:
    template <typename GetField>
    using FieldType = std::remove_pointer_t<std::invoke_result_t<GetField&>>;

    template <typename GetField>
    BoundChoice<FieldType<GetField>>& Choice(wxChoice* choice, GetField field) {
        using Field = FieldType<GetField>;
        return Add(std::make_unique<BoundChoice<Field>>(choice, FieldOf<Field>(std::move(field))));
    }

    template <typename GetField>
    BoundCheckBox<FieldType<GetField>>& CheckBox(wxCheckBox* box, GetField field) {
        using Field = FieldType<GetField>;
        return Add(std::make_unique<BoundCheckBox<Field>>(box, FieldOf<Field>(std::move(field))));
    }

    // entry: a wxTextCtrl or a wxComboBox; rule and format as BoundEntry takes them.
    template <typename Control, typename GetField, typename Rule, typename Format>
    BoundEntry<FieldType<GetField>>& Entry(Control* entry, GetField field, Rule rule, Format format) {
        using Field = FieldType<GetField>;
        using Bound = BoundEntry<Field>;
        return Add(std::make_unique<Bound>(entry, FieldOf<Field>(std::move(field)), typename Bound::Rule(std::move(rule)),
                                           typename Bound::Format(std::move(format))));
    }

    // An entry whose text field takes the text as typed, at every
    // keystroke (the memos): no rule refuses it, so it has no colours.
    template <typename GetField>
    BoundEntry<wxString>& FreeText(wxTextCtrl* entry, GetField field) {
        return Entry(
            entry, std::move(field),
            [](const wxString& text, wxString* value) {
                *value = text;
                return true;
            },
            [](const wxString& value) { return value; });
    }

    // A binding of the page's own kind.
    template <typename Binding>
    Binding& Add(std::unique_ptr<Binding> binding) {
        Binding& added = *binding;
        bindings.push_back(std::move(binding));
        return added;
    }

    // Every field into its control, in the order the bindings were made.
    void Show();
    // What the controls that wait for the collection hold into their fields.
    void Collect();
    // The first binding whose control shows a text its rule refused, or
    // nullptr. A control its page hides or disables is out of the user's
    // reach: its text holds nothing back (FieldBinding::IsInUse).
    const FieldBinding* FirstRefused() const;
    // That binding's label (FieldBinding::Name), or empty when there is none.
    wxString RefusedEntry() const;
    // Every control that shows a refused text shows the value it last showed
    // again, which its field gets back (FieldBinding::DropRefusedText).
    void DropRefusedTexts();
    // The same for the controls out of use, once their page has hidden or
    // disabled them: the value they show when they come back is the one kept.
    void DropRefusedTextsOutOfUse();

private:
    std::vector<std::unique_ptr<FieldBinding>> bindings;
};
