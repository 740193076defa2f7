#pragma once
// What the box reported, put back into settings whose edited records were
// just replaced as a whole (a preset or a file read into the editor's working
// copy, the editor's apply onto the live object and onto the copy it then
// saves, the display dialog's write-back): the records come from the user or
// a file, the box's values from the box. One rule for all of them.
// Window-free; the caller holds whatever lock the settings need (an apply:
// the live object's exclusive one).
class CommonVariables;
class DeviceConf;
class DispControl;

namespace BoxReport {

// Both channels' reference voltage by the one rule of the range record
// (RangeControl::AdoptDeviceVref: not overridden, the box's value above
// 0.1 V), then the buffer size as PutBackBufferSize does.
void PutBack(CommonVariables& settings, const DeviceConf& box);

// Once the box has reported its configuration in this run, its buffer size
// into the display record (DispControl::ApplyDeviceBufferSize).
void PutBackBufferSize(DispControl& display, const DeviceConf& box);

}  // namespace BoxReport
