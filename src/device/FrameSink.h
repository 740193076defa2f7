#pragma once
// Who takes each received frame on the serial reader thread, as soon as it is
// cut (SerialPort::SetFrameSink). Handing a frame over in place, rather than
// through a queue to another thread, spares a thread wake-up per burst and
// keeps the turnaround at a run's end short.
#include <cstdint>

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // frame: `count` bytes, byte 0 the length N (count = N + 1); valid during
    // the call only.
    virtual void TakeFrame(const std::uint8_t* frame, unsigned count) = 0;
};
