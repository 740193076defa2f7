#pragma once
// The vertical display mode with the per-channel ON and INV flags, and the
// rules that keep them consistent: ADD and X-Y only with both channels on,
// no channel switched off outside NORM, no inverting a channel that is off.
// Window-free; the Vertical panel owns one (GUI thread) and derives its
// buttons' enabled state from it.
class VerticalModeState {
public:
    static constexpr int kNorm = 1;
    static constexpr int kAdd = 2;
    static constexpr int kXy = 3;

    int Mode() const { return mode; }
    bool IsOn(int channel) const { return on[channel]; }
    bool IsInverted(int channel) const { return inverted[channel]; }

    // Back to NORM, both channels on, neither inverted.
    void Reset();
    void ToggleOn(int channel);
    void ToggleInverted(int channel);
    void SelectNorm();
    // False, changing nothing, unless both channels are on.
    bool SelectAdd();
    bool SelectXy();

    // Which buttons may be pressed.
    bool OnButtonEnabled(int /*channel*/) const { return mode == kNorm; }
    bool InvButtonEnabled(int channel) const { return on[channel]; }
    bool AddXyEnabled() const { return on[0] && on[1]; }

private:
    int mode = kNorm;
    bool on[2] = {true, true};
    bool inverted[2] = {false, false};
};
