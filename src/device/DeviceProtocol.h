#pragma once
// Codes of the acquisition box's frame protocol. A reply's code is its
// command's code with bit 7 set. Multi-byte numbers are big-endian.
#include <cstdint>

namespace DeviceProtocol {
constexpr std::uint8_t RESET_ALL = 0x31;
constexpr std::uint8_t GET_CONFIGURATION = 0x32;
constexpr std::uint8_t GET_SETTINGS = 0x33;
constexpr std::uint8_t RANGE_SWITCH = 0x34;
constexpr std::uint8_t START_SAMPLING = 0x39;
constexpr std::uint8_t STOP_SAMPLING_REQ = 0x3A;
constexpr std::uint8_t kReplyBit = 0x80;

constexpr std::uint8_t REPLY_CONFIGURATION = GET_CONFIGURATION | kReplyBit;  // 0xB2
constexpr std::uint8_t REPLY_SETTINGS = GET_SETTINGS | kReplyBit;            // 0xB3
constexpr std::uint8_t REPLY_DATA_BLOCK = START_SAMPLING | kReplyBit;        // 0xB9
constexpr std::uint8_t REPLY_STOP = STOP_SAMPLING_REQ | kReplyBit;           // 0xBA

// Smallest length byte N each reply needs for the fields it carries.
constexpr unsigned kConfigurationMinN = 9;   // code + 8 parameter bytes
constexpr unsigned kSettingsMinN = 8;        // code + 7 parameter bytes
constexpr unsigned kNoSettingsMinN = 2;      // code + the 0xFF marker
constexpr std::uint8_t kNoSettingsMarker = 0xFF;
constexpr unsigned kDataBlockHeaderN = 5;    // code, channel, 24-bit start
constexpr unsigned kDataBlockFirstSample = 6;

constexpr unsigned kNullMessageCount = 12;
constexpr unsigned kMaxFrameBytes = 256;
}  // namespace DeviceProtocol
