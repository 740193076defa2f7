#include "config/ConfigChoice.h"

#include "config/ConfigLook.h"

#include <wx/choice.h>

namespace ConfigChoice {

wxArrayString Items(std::initializer_list<const char*> texts) {
    wxArrayString items;
    for (const char* text : texts)
        items.Add(ConfigLook::Text(text));
    return items;
}

wxArrayString PolarityItems() { return Items({"　正", "　負"}); }

wxArrayString SignedDataItems() { return Items({"　無", "　有"}); }

void Select(wxChoice* choice, int index) {
    const bool isItem = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(isItem ? index : wxNOT_FOUND);
}

}  // namespace ConfigChoice
