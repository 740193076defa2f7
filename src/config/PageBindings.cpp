#include "config/PageBindings.h"

void PageBindings::Show() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        binding->Show();
}

void PageBindings::Collect() {
    for (const std::unique_ptr<FieldBinding>& binding : bindings)
        binding->Collect();
}
