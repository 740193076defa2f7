#include "config/LiveApply.h"

#include "config/BoxReport.h"
#include "settings/CommonVariables.h"

namespace {

void CopyFileFields(DeviceConf& target, const DeviceConf& source) {
    target.LowerRange.store(source.LowerRange.load());
    target.HigherRange.store(source.HigherRange.load());
    target.ComportName = source.ComportName;
    target.ComportBaudrate.store(source.ComportBaudrate.load());
}

}  // namespace

namespace LiveApply {

void CopyEdited(CommonVariables& live, const CommonVariables& working) {
    auto guard = live.LockExclusive();
    live.GetApplTitle().Assign(working.GetApplTitle());
    live.GetDispControl().Assign(working.GetDispControl());
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
        live.GetInputSwitchControl(ch).Assign(working.GetInputSwitchControl(ch));
        live.GetRangeControl(ch).Assign(working.GetRangeControl(ch));
        live.GetRangeControlDefs(ch).Assign(working.GetRangeControlDefs(ch));
    }
    live.GetTimebaseControlDefs().Assign(working.GetTimebaseControlDefs());
    CopyFileFields(live.GetDeviceConf(), working.GetDeviceConf());
    // What the box reported while the editor was open (a configuration reply
    // sets it on the live object) wins over the copy's older values.
    BoxReport::PutBack(live, live.GetDeviceConf());
}

void CopyDisplay(CommonVariables& live, const DispControl& edited) {
    auto guard = live.LockExclusive();
    live.GetDispControl().Assign(edited);
    BoxReport::PutBackBufferSize(live.GetDispControl(), live.GetDeviceConf());
}

ChannelLineUp LineUpChannels(CommonVariables& live) {
    ChannelLineUp lineUp;
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch) {
        const RangeControl& range = live.GetRangeControl(ch);
        if (range.ControlType != kControlFixed) {
            // The settings reply writes the same pair on the reader thread
            // (under the shared lock): read, clamp and write it in one hold.
            auto guard = live.LockExclusive();
            live.SetRangePosition(ch, range.PositionOnDial(live.RangePosition[ch].load()));
        }
        const InputSwitchControl& input = live.GetInputSwitchControl(ch);
        if (input.ControlType.load() == kControlFixed) {
            const int coupling = input.FixedType.load();
            live.Coupling[ch].store(coupling);
            lineUp.fixedCoupling[ch] = true;
            lineUp.coupling[ch] = coupling;
        }
    }
    return lineUp;
}

}  // namespace LiveApply
