#pragma once
// The commands the acquisition state machine sends to the box, as the machine
// sees them: what to send, not how it reaches the wire, so that its steps can
// run without a port. Called on the thread that steps the machine, except
// GetOpenLine.
#include <cstdint>

class PeriodValue;

class DeviceCommands {
public:
    virtual ~DeviceCommands() = default;
    virtual bool IsPortOpen() const = 0;
    // Each opening of the port is a new line, numbered (0: none). The line
    // open now; any thread: a reset asked for on the GUI thread is for the
    // line open then.
    virtual unsigned GetOpenLine() const = 0;
    // The commands from now on are for `line`: once it is lost or the port
    // opened anew, they change nothing and go out on no line, until the next
    // reset names the new one.
    virtual void UseLine(unsigned line) = 0;
    virtual void SendNullMessage(unsigned count) = 0;
    virtual void SendResetAll() = 0;
    virtual void SendGetConf() = 0;
    virtual void SendGetSettings() = 0;
    virtual void SendRangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2,
                                 std::uint8_t s2, std::uint8_t p2) = 0;
    virtual void SendStartSampling(const PeriodValue& period, int tm, int tl, int du, int delay, int count) = 0;
    virtual void SendStopSampling() = 0;
};
