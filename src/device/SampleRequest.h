#pragma once
// One acquisition order: samples per channel, sample period, trigger bits and
// level, delay. Build fills it from the front panel's mirrors and the display
// settings only (never from a control), so it runs on the GUI thread for the
// pending request and on the collector thread for the active one.
#include "settings/PeriodValue.h"
#include "store/PanelModes.h"

class DispControl;
struct PanelState;

class SampleRequest {
public:
    // Trigger bits of the START_SAMPLING frame.
    static constexpr int kTriggerAuto = 0x80;
    static constexpr int kTriggerRising = 0x40;
    static constexpr int kTriggerFalling = 0x20;
    static constexpr int kTriggerDelayed = 0x10;
    static constexpr int kTriggerSourceCh1 = 0x01;
    static constexpr int kTriggerSourceCh2 = 0x02;
    // Delay unit codes.
    static constexpr int kDelayMicroseconds = 2;
    static constexpr int kDelayMilliseconds = 3;
    static constexpr int kDelaySeconds = 4;
    // The frame carries the delay in 16 bits and the count in 24; the store
    // holds 2^20 samples per channel.
    static constexpr int kMaxDelay = 0xFFFF;
    static constexpr int kMaxSamples = 1 << 20;
    static constexpr int kMinSamples = 1;

    void Build(int lengthArgument, const PanelState& panel, const DispControl& display, int triggerLevel);

    bool valid = false;
    // The display mode the run was asked for: REALTIME (one run of a series)
    // or SINGLE (one shot, then HISTORY). Given with the request, not read
    // at the run's start, so a mode change between the request and the
    // start cannot give the run another kind; Build leaves it.
    int mode = DisplayMode::kRealtime;
    int reqLen = 0;
    int num = 0;
    PeriodValue period;
    int tm = 0;
    int tl = 0;
    int DU = kDelayMicroseconds;
    int delay = 0;
};
