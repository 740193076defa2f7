/*
 * Applies the mode and flag changes; each guard returns without changing anything, so callers must
 * read the state back rather than assume the change took.
 */
#include "panel/VerticalModeState.h"

void VerticalModeState::Reset() {
    mode = kNorm;
    on[0] = on[1] = true;
    inverted[0] = inverted[1] = false;
}

void VerticalModeState::ToggleOn(int channel) {
    // A channel stays on in ADD and X-Y: its button is disabled there.
    if (mode != kNorm)
        return;
    on[channel] = !on[channel];
}

// Turning a channel off keeps its INV flag, so the inversion returns when the channel is turned on
// again.
void VerticalModeState::ToggleInverted(int channel) {
    if (!on[channel])
        return;
    inverted[channel] = !inverted[channel];
}

void VerticalModeState::SelectNorm() { mode = kNorm; }

bool VerticalModeState::SelectAdd() {
    if (!AddXyEnabled())
        return false;
    mode = kAdd;
    return true;
}

bool VerticalModeState::SelectXy() {
    if (!AddXyEnabled())
        return false;
    mode = kXy;
    return true;
}
