#pragma once
// Brings edited settings onto the application's live settings object, which
// the acquisition and drawing threads read meanwhile. Each copy holds the
// object's lock exclusively for the copy alone (no window, no file, no wait
// for another thread inside). Window-free; GUI thread.
class CommonVariables;
class DispControl;

namespace LiveApply {

// Copies what the editor edits: title, display record, both input-switching,
// range and bit-field records, the timebase definition, and of DeviceConf the
// fields a settings file holds (LowerRange, HigherRange, ComportName,
// ComportBaudrate). What the device link owns stays live: range position,
// microvolts per division, vertical position, coupling, trigger level, the
// box's reported configuration, and the colours. Then what the box reported
// is put back (BoxReport::PutBack): its reference voltage where the user has
// not overridden it, and its buffer size once it has reported.
void CopyEdited(CommonVariables& live, const CommonVariables& working);

// The display settings dialog's write-back: all fourteen fields, then the
// box's buffer size again (BoxReport::PutBackBufferSize).
void CopyDisplay(CommonVariables& live, const DispControl& edited);

// How the running system follows the new settings, per channel.
struct ChannelLineUp {
    bool fixedCoupling[2] = {false, false};
    int coupling[2] = {0, 0};
};
// After CopyEdited: a channel whose range is not fixed keeps its range
// position inside the new dial and recomputes its microvolts per division,
// both under the lock held exclusively (a fixed one is set by the caller's
// fixed-range routine); a channel with fixed coupling gets that coupling
// stored. Returns which couplings the buttons must show.
ChannelLineUp LineUpChannels(CommonVariables& live);

}  // namespace LiveApply
