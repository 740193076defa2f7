/*
 * Builds the choices the editor pages share: item lists passed through EditorLook::Text, a factory
 * that sets the selection and background, and a select that falls back to no item.
 */
#include "config/ConfigChoice.h"

#include "config/EditorLook.h"

#include <wx/choice.h>

namespace ConfigChoice {

wxArrayString Items(std::initializer_list<const char*> texts) {
    wxArrayString items;
    for (const char* text : texts)
        items.Add(EditorLook::Text(text));
    return items;
}

wxArrayString ControlTypeItems() { return Items({"固定", "データ収集部から取得", "パソコンから設定"}); }

wxArrayString PolarityItems() { return Items({"　正", "　負"}); }

wxArrayString SignedDataItems() { return Items({"　無", "　有"}); }

wxChoice* Create(wxWindow* parent, wxWindowID id, const wxArrayString& items, int selected,
                 const wxColour& background, const char* name) {
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator, name);
    choice->SetSelection(selected);
    choice->SetBackgroundColour(background);
    return choice;
}

void Select(wxChoice* choice, int index) {
    // The negative index is tested first, so the unsigned cast only sees non-negative values. With
    // three items, an index of 3 or -1 selects no item.
    const bool isItem = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(isItem ? index : wxNOT_FOUND);
}

}  // namespace ConfigChoice
