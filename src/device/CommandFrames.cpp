/*
 * Builds each command frame as plain bytes in a 16-byte buffer with a length. Apart from the null
 * message, the first byte counts the bytes after it: 0x01 then GET_CONFIGURATION, or 0x0A then
 * START_SAMPLING and nine argument bytes.
 */
#include "device/CommandFrames.h"

#include "device/DeviceProtocol.h"

#include <algorithm>
#include <initializer_list>

namespace {
CommandFrame Make(std::initializer_list<std::uint8_t> bytes)
{
    CommandFrame frame;
    for (std::uint8_t b : bytes)
        frame.bytes[frame.length++] = b;
    return frame;
}

// Takes the eight bits of value starting at bit shift. StartSampling sends count 0x012345 as 0x01,
// 0x23, 0x45, high byte first, and drops any bits above the three bytes.
std::uint8_t Byte(int value, int shift) { return static_cast<std::uint8_t>((value >> shift) & 0xFF); }
}  // namespace

CommandFrame CommandFrames::NullMessage(unsigned count)
{
    CommandFrame frame;
    // Sends all-zero bytes; a count above 16 sends 16.
    frame.length = std::min<unsigned>(count, sizeof frame.bytes);
    return frame;
}

CommandFrame CommandFrames::ResetAll()
{
    using namespace DeviceProtocol;
    return Make({0x0C, RESET_ALL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, RESET_ALL});
}

CommandFrame CommandFrames::GetConfiguration() { return Make({0x01, DeviceProtocol::GET_CONFIGURATION}); }

CommandFrame CommandFrames::GetSettings() { return Make({0x01, DeviceProtocol::GET_SETTINGS}); }

CommandFrame CommandFrames::RangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1, std::uint8_t r2,
                                        std::uint8_t s2, std::uint8_t p2)
{
    return Make({0x07, DeviceProtocol::RANGE_SWITCH, r1, p1, s1, r2, p2, s2});
}

CommandFrame CommandFrames::StartSampling(std::uint8_t periodCode, int tm, int tl, int du, int delay, int count)
{
    return Make({0x0A, DeviceProtocol::START_SAMPLING, periodCode, Byte(tm, 0), Byte(tl, 0), Byte(du, 0),
                 Byte(delay, 8), Byte(delay, 0), Byte(count, 16), Byte(count, 8), Byte(count, 0)});
}

CommandFrame CommandFrames::StopSampling() { return Make({0x01, DeviceProtocol::STOP_SAMPLING_REQ}); }
