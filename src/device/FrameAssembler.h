#pragma once
// Cuts a byte stream into length-prefixed frames (byte 0 = N, then N bytes).
// Plain logic without I/O: the serial reader feeds it what it read and takes
// each completed frame. A partial frame whose bytes stop for kSilenceLimit is
// dropped, so one lost byte cannot misframe the link for ever.
#include <chrono>
#include <cstddef>
#include <cstdint>

class FrameAssembler {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSilenceLimit{100};
    static constexpr unsigned kMaxFrame = 256;

    // Consumes bytes until one frame is complete or the data run out; returns
    // the count consumed. Once a frame is complete it consumes nothing more
    // until Take() is called.
    std::size_t Feed(const std::uint8_t* data, std::size_t count, Clock::time_point now);

    bool HasFrame() const { return complete; }
    const std::uint8_t* Frame() const { return frame; }
    unsigned FrameLength() const { return filled; }  // N + 1 once complete
    void Take();

    bool HasPartial() const { return !complete && filled > 0; }
    unsigned PartialLength() const { return complete ? 0 : filled; }
    // When a partial frame's silence reaches kSilenceLimit.
    Clock::time_point SilenceEnds() const { return lastByte + kSilenceLimit; }
    // Drops a partial frame that has been silent for kSilenceLimit; returns
    // whether it did.
    bool DropIfStale(Clock::time_point now);
    void Reset();

private:
    std::uint8_t frame[kMaxFrame] = {};
    unsigned filled = 0;
    bool complete = false;
    Clock::time_point lastByte{};
};
