#pragma once
// The commands the acquisition state machine sends to the box, as the machine
// sees them: what to send, not how it reaches the wire, so that its steps can
// run without a port. Called on the thread that steps the machine.
#include <cstdint>

class PeriodValue;

class DeviceCommands {
public:
    virtual ~DeviceCommands() = default;
    virtual bool IsPortOpen() const = 0;
    virtual void SendNullMessage(unsigned count) = 0;
    virtual void SendResetAll() = 0;
    virtual void SendGetConf() = 0;
    virtual void SendGetSettings() = 0;
    virtual void SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2,
                                 std::uint8_t s2, std::uint8_t p2) = 0;
    virtual void SendStartSampling(const PeriodValue& period, int tm, int tl, int du, int delay, int count) = 0;
    virtual void SendStopSampling() = 0;
    virtual void ResetSequence() = 0;
};
