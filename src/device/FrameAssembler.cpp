/*
 * Collects one length-prefixed frame at a time in a fixed buffer. Feed copies bytes until N + 1
 * are held, Take or Reset frees the buffer for the next frame, and DropIfStale discards a partial
 * frame after silence.
 */
#include "device/FrameAssembler.h"

#include <algorithm>
#include <cstring>

std::size_t FrameAssembler::Feed(const std::uint8_t* data, std::size_t count, Clock::time_point now)
{
    if (complete || count == 0)
        return 0;
    lastByte = now;
    std::size_t used = 0;
    // A frame's first byte is its length N. A frame with N = 0 is complete with that byte alone.
    if (filled == 0) {
        frame[0] = data[0];
        filled = 1;
        used = 1;
    }
    const unsigned wanted = frame[0] + 1u;
    // For example, with N = 5, 1 byte filled and 10 offered, 5 are taken and 5 are left to the
    // caller for the next frame.
    const std::size_t take = std::min<std::size_t>(wanted - filled, count - used);
    std::memcpy(frame + filled, data + used, take);
    filled += static_cast<unsigned>(take);
    used += take;
    complete = filled == wanted;
    return used;
}

void FrameAssembler::Take()
{
    filled = 0;
    complete = false;
}

bool FrameAssembler::DropIfStale(Clock::time_point now)
{
    if (!HasPartial() || now - lastByte < kSilenceLimit)
        return false;
    // complete is already false for a partial frame, so only the count is reset.
    filled = 0;
    return true;
}

void FrameAssembler::Reset()
{
    filled = 0;
    complete = false;
}
