#pragma once
// Where the serial reader hands each received frame, on the reader thread, as
// soon as it is cut; the port is given its sink when it is built. Handing a
// frame over in place, rather than through a queue to another thread, spares
// a thread wake-up per burst and keeps the turnaround at a run's end short;
// the reading waits while a sink works.
#include <cstdint>

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // frame: `count` bytes, byte 0 the length N (count = N + 1); valid during
    // the call only.
    virtual void TakeFrame(const std::uint8_t* frame, unsigned count) = 0;
    // The port has opened a new line (its SerialDevice line number): every
    // frame from now on comes from it, none from the line before. On the
    // reader thread, before the line's first frame, so that whatever the sink
    // keeps of a line starts afresh.
    virtual void BeginLine(unsigned line) = 0;
};
