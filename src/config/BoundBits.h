#pragma once
// A row of check boxes bound to the bits of a whole-number field, box k
// showing bit k (a control byte's eight bits). A click stores the number the
// boxes show at once, bits above the boxes cleared, and Then's action
// follows. GUI thread.
#include "config/FieldBinding.h"

#include <wx/checkbox.h>

#include <array>
#include <cstddef>
#include <utility>

template <typename Field, std::size_t Bits>
class BoundBits : public FieldBinding {
public:
    using Boxes = std::array<wxCheckBox*, Bits>;

    BoundBits(const Boxes& boxes, FieldOf<Field> field) : boxes(boxes), field(std::move(field)) {
        for (wxCheckBox* box : boxes)
            box->Bind(wxEVT_CHECKBOX, &BoundBits::OnClick, this);
    }
    ~BoundBits() override {
        for (wxCheckBox* box : boxes)
            box->Unbind(wxEVT_CHECKBOX, &BoundBits::OnClick, this);
    }

    // What follows a click that was stored.
    BoundBits& Then(std::function<void()> action) {
        after = std::move(action);
        return *this;
    }

    void Show() override {
        if (const Field* target = field())
            for (std::size_t bit = 0; bit < Bits; ++bit)
                boxes[bit]->SetValue(((*target >> bit) & 1) != 0);
    }

private:
    void OnClick(wxCommandEvent&) {
        Field* target = field();
        if (target == nullptr)
            return;
        Field value = 0;
        for (std::size_t bit = 0; bit < Bits; ++bit)
            if (boxes[bit]->GetValue())
                value |= Field(1) << bit;
        *target = value;
        if (after)
            after();
    }

    const Boxes boxes;
    const FieldOf<Field> field;
    std::function<void()> after;
};
