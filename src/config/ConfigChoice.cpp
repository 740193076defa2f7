#include "config/ConfigChoice.h"

#include <wx/choice.h>

namespace ConfigChoice {

void Select(wxChoice* choice, int index) {
    const bool isItem = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(isItem ? index : wxNOT_FOUND);
}

}  // namespace ConfigChoice
