/*
 * Carries the box's values into settings: PutBack hands the reference voltage to every channel's
 * range record, then leaves the buffer size to PutBackBufferSize.
 */
#include "config/BoxReport.h"

#include "settings/CommonVariables.h"

namespace BoxReport {

void PutBack(CommonVariables& settings, const DeviceConf& box) {
    const double aref = box.GetAref();
    for (int ch = 0; ch < CommonVariables::kChannels; ++ch)
        settings.GetRangeControl(ch).AdoptDeviceVref(aref);
    PutBackBufferSize(settings.GetDispControl(), box);
}

void PutBackBufferSize(DispControl& display, const DeviceConf& box) {
    if (box.Reported.load())
        display.ApplyDeviceBufferSize(box.GetBufferSize());
}

}  // namespace BoxReport
