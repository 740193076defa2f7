#pragma once
// A spin button whose arrows are its only input. GTK builds the toolkit's
// spin button on a spin entry of no width: keys typed into it (once Tab has
// reached it) are not shown, yet GTK reads them as the button's new value
// when the button loses the focus or steps. Here GTK's reading answers the
// value the button already holds, so no typed text ever becomes a value and
// the arrows step on from the value shown beside them. GUI thread.
class wxSpinButton;

namespace SpinArrows {

void TakeNoTypedText(wxSpinButton* spin);

}  // namespace SpinArrows
