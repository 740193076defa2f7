/*
 * Runs show, collect and refused-text handling over the page's bindings in creation order.
 */
#include "config/PageBindings.h"

void PageBindings::Show() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        binding->Show();
}

void PageBindings::Collect() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        binding->Collect();
}

const FieldBinding* PageBindings::FirstRefused() const {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        if (binding->HoldsRefusedText() && binding->IsInUse())
            return binding.get();
    return nullptr;
}

wxString PageBindings::RefusedEntry() const {
    const FieldBinding* refused = FirstRefused();
    // An empty name means nothing holds back the save.
    return refused != nullptr ? refused->Name() : wxString();
}

void PageBindings::DropRefusedTexts() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        binding->DropRefusedText();
}

void PageBindings::DropRefusedTextsOutOfUse() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        if (!binding->IsInUse())
            binding->DropRefusedText();
}
