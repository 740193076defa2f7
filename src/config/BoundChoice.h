#pragma once
// A choice bound to its field. An item stands for its index unless Items
// says otherwise; a field value that no item shows leaves the choice without
// a selection (ConfigChoice::Select), and a choice without a selection, or
// on an item that stands for no value, keeps the stored value. A pick is
// stored at once and Then's action follows it, unless the binding is
// OnCollect. GUI thread.
#include "config/ConfigChoice.h"
#include "config/FieldBinding.h"

#include <wx/choice.h>

#include <optional>
#include <type_traits>
#include <utility>

template <typename Field>
class BoundChoice : public FieldBinding {
public:
    using Value = FieldValueOf<Field>;
    // The value an item stands for; nothing for an item that stands for none.
    using ValueOfItem = std::function<std::optional<Value>(int item)>;
    // The item that shows a value; wxNOT_FOUND for none.
    using ItemOfValue = std::function<int(Value value)>;

    BoundChoice(wxChoice* choice, FieldOf<Field> field)
        : choice(choice),
          field(std::move(field)),
          valueOf(&BoundChoice::ValueOfIndex),
          itemOf(&BoundChoice::IndexOfValue) {
        choice->Bind(wxEVT_CHOICE, &BoundChoice::OnPick, this);
    }
    ~BoundChoice() override { choice->Unbind(wxEVT_CHOICE, &BoundChoice::OnPick, this); }

    // Items that stand for other values than their index.
    BoundChoice& Items(ValueOfItem valueOfItem, ItemOfValue itemOfValue) {
        valueOf = std::move(valueOfItem);
        itemOf = std::move(itemOfValue);
        return *this;
    }
    // The pick waits for the page's collection.
    BoundChoice& OnCollect() {
        route = Route::OnCollect;
        return *this;
    }
    // What follows a pick that was stored.
    BoundChoice& Then(std::function<void()> action) {
        after = std::move(action);
        return *this;
    }

    void Show() override {
        if (Field* target = field())
            ConfigChoice::Select(choice, itemOf(*target));
    }
    void Collect() override {
        if (route == Route::OnCollect)
            Store();
    }

private:
    // Without Items: the item index is the value (a number field).
    static std::optional<Value> ValueOfIndex(int item) {
        if constexpr (std::is_arithmetic_v<Value>)
            return static_cast<Value>(item);
        else
            return std::nullopt;
    }
    static int IndexOfValue(Value value) {
        if constexpr (std::is_arithmetic_v<Value>)
            return static_cast<int>(value);
        else
            return wxNOT_FOUND;
    }

    bool Store() {
        Field* target = field();
        const int item = choice->GetSelection();
        if (target == nullptr || item == wxNOT_FOUND)
            return false;
        const std::optional<Value> value = valueOf(item);
        if (!value)
            return false;
        *target = *value;
        return true;
    }

    void OnPick(wxCommandEvent& event) {
        if (route != Route::AtOnce) {
            event.Skip();
            return;
        }
        if (Store() && after)
            after();
    }

    wxChoice* const choice;
    const FieldOf<Field> field;
    ValueOfItem valueOf;
    ItemOfValue itemOf;
    Route route = Route::AtOnce;
    std::function<void()> after;
};
