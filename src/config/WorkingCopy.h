#pragma once
// What the configuration editor does to its private working copy as a whole:
// the reset before a preset, the two presets (with what the box reported put
// back, BoxReport), and channel 2's range settings made copies of channel 1's
// before the copy goes live.
// Window-free; GUI thread (the working copy is private to it).
class CommonVariables;
class DeviceConf;

namespace WorkingCopy {

enum class Preset { V1, V2 };

// Every record the editor edits (title, display, both input-switching, range
// and bit-field records, timebase) := a default-constructed one. The channel
// state, DeviceConf and the colours stay.
void ResetEdited(CommonVariables& working);

// ResetEdited, then the preset, then what the box reported in this run
// (BoxReport::PutBack), so the pages show what applying makes live.
void ApplyPreset(CommonVariables& working, Preset preset, const DeviceConf& box);

// Channel 2's RangeControl and RangeControlDefs := channel 1's (the range pages
// edit channel 1 only).
void MirrorChannel1(CommonVariables& working);

}  // namespace WorkingCopy
