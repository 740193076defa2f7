#pragma once
// The acquisition engine's states.
enum CollectorStatus : int {
    Idle = 0,
    WaitConfigReply = 1,
    WaitSettingReply = 2,
    WaitAfterSwitch = 3,
    WaitSampleReply = 4,
    WaitStopReply = 5,
};
