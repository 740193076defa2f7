#pragma once
// What the configuration editor does to its private working copy as a whole:
// the reset before a preset, the two presets, the box's reference voltage
// and buffer size brought in after a preset or a file read, and channel 2's
// range settings made copies of channel 1's before the copy goes live.
// Window-free; GUI thread (the working copy is private to it).
class CommonVariables;
class DeviceConf;

namespace WorkingCopy {

enum class Preset { V1, V2 };

// Every record the editor edits (title, display, both input-switching, range
// and bit-field records, timebase) := a default-constructed one. The channel
// state, DeviceConf and the colours stay.
void ResetEdited(CommonVariables& working);

// ResetEdited, then the preset, then what the box reported in this run:
// its reference voltage (by the one rule of the range record) and, once it
// has reported, its buffer size, so the page shows what applying makes live.
void ApplyPreset(CommonVariables& working, Preset preset, const DeviceConf& box);

// Both channels' range records take the box's reference voltage when the user
// has not overridden it (RangeControl::AdoptDeviceVref).
void AdoptDeviceVref(CommonVariables& working, const DeviceConf& box);

// Channel 2's RangeControl and RangeControlDefs := channel 1's (the range pages
// edit channel 1 only).
void MirrorChannel1(CommonVariables& working);

}  // namespace WorkingCopy
