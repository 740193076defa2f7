#pragma once
// The range pages' choices show a stored index; a value outside the items
// (a hand-edited settings file) leaves the choice without a selection
// instead of tripping the toolkit. GUI thread.
class wxChoice;

namespace ConfigChoice {

// Selects item index, or no item when index is not one of the items.
void Select(wxChoice* choice, int index);

}  // namespace ConfigChoice
