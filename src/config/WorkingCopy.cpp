/*
 * Each function changes the working copy in place and leaves the live settings alone. ApplyPreset
 * relies on the reset coming first, so fields a preset does not set go back to their defaults
 * instead of keeping earlier edits. BoxReport::PutBack runs last, so the box's own reported values
 * win over the preset's.
 */
#include "config/WorkingCopy.h"

#include "config/BoxReport.h"
#include "settings/BuiltinPresets.h"
#include "settings/CommonVariables.h"

namespace WorkingCopy {

void ResetEdited(CommonVariables& working) {
    working.GetApplTitle().Assign(ApplTitle());
    working.GetDispControl().Assign(DispControl());
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        working.GetInputSwitchControl(ch).Assign(InputSwitchControl());
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        working.GetRangeControl(ch).Assign(RangeControl());
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        working.GetRangeControlDefs(ch).Assign(RangeControlDefs());
    working.GetTimebaseControlDefs().Assign(TimebaseControlDefs());
}

void ApplyPreset(CommonVariables& working, Preset preset, const DeviceConf& box) {
    ResetEdited(working);
    if (preset == Preset::V1)
        ApplyV1Defaults(working);
    else
        ApplyV2Defaults(working);
    // The presets carry a fixed reference voltage and buffer sizes; the box's own win.
    BoxReport::PutBack(working, box);
}

// Only index 1 is written, from index 0.
void MirrorChannel1(CommonVariables& working) {
    working.GetRangeControl(1).Assign(working.GetRangeControl(0));
    working.GetRangeControlDefs(1).Assign(working.GetRangeControlDefs(0));
}

}  // namespace WorkingCopy
