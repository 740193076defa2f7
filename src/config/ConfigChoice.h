#pragma once
// The range pages' choices show a stored index; a value outside the items
// (a hand-edited settings file) leaves the choice without a selection
// instead of tripping the toolkit. GUI thread.
#include <wx/arrstr.h>

#include <initializer_list>

class wxChoice;

namespace ConfigChoice {

// Item texts from UTF-8 source texts, through the translation lookup.
wxArrayString Items(std::initializer_list<const char*> texts);
// "　正", "　負": the item index is the stored Polarity.
wxArrayString PolarityItems();
// "　無", "　有": the item index is the stored SignedData.
wxArrayString SignedDataItems();

// Selects item index, or no item when index is not one of the items.
void Select(wxChoice* choice, int index);

}  // namespace ConfigChoice
