#pragma once
// A check box bound to its yes/no field: a click is stored at once and
// Then's action follows it. GUI thread.
#include "config/FieldBinding.h"

#include <wx/checkbox.h>

#include <utility>

template <typename Field>
class BoundCheckBox : public FieldBinding {
public:
    BoundCheckBox(wxCheckBox* box, FieldOf<Field> field) : box(box), field(std::move(field)) {
        box->Bind(wxEVT_CHECKBOX, &BoundCheckBox::OnClick, this);
    }
    ~BoundCheckBox() override { box->Unbind(wxEVT_CHECKBOX, &BoundCheckBox::OnClick, this); }

    // What follows a click that was stored.
    BoundCheckBox& Then(std::function<void()> action) {
        after = std::move(action);
        return *this;
    }

    void Show() override {
        if (Field* target = field())
            box->SetValue(static_cast<bool>(*target));
    }

private:
    void OnClick(wxCommandEvent&) {
        Field* target = field();
        if (target == nullptr)
            return;
        *target = box->GetValue();
        if (after)
            after();
    }

    wxCheckBox* const box;
    const FieldOf<Field> field;
    std::function<void()> after;
};
