/*
 * Checks that each CommandFrames builder produces exactly the expected bytes, by comparing a table
 * of built frames with hand-written byte lists.
 */
#include "device/CommandFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Compares only the first length bytes, so anything past the frame's end is ignored.
std::vector<int> Bytes(const CommandFrame& frame) { return std::vector<int>(frame.bytes, frame.bytes + frame.length); }

struct FrameCase {
    const char* name;
    CommandFrame frame;
    std::vector<int> expected;
};
}  // namespace

TEST(CommandFrames, EveryCommandByteForByte)
{
    // In each frame the first byte counts the bytes after it: 0x0A is 0x39 plus ten. Delay 5000 is
    // 0x13 0x88 and count 1500 is 0x00 0x05 0xDC, most significant byte first; 1048576 is 0x10
    // 0x00 0x00.
    const FrameCase cases[] = {
        {"null message", CommandFrames::NullMessage(12), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"reset", CommandFrames::ResetAll(), {0x0C, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x31}},
        {"get configuration", CommandFrames::GetConfiguration(), {0x01, 0x32}},
        {"get settings", CommandFrames::GetSettings(), {0x01, 0x33}},
        // Arguments r1 s1 p1 r2 s2 p2; the wire carries range, position, switch.
        {"range switch", CommandFrames::RangeSwitch(0x17, 0x02, 0x80, 0x0E, 0x03, 0x7F),
         {0x07, 0x34, 0x17, 0x80, 0x02, 0x0E, 0x7F, 0x03}},
        {"start 1uS AUTO rising CH1, delay 5000 us, 1500 samples",
         CommandFrames::StartSampling(0x16, 0xC1, 128, 2, 5000, 1500),
         {0x0A, 0x39, 0x16, 0xC1, 0x80, 0x02, 0x13, 0x88, 0x00, 0x05, 0xDC}},
        {"start free run B, 24-bit count",
         CommandFrames::StartSampling(0x27, 0x10, 255, 4, 50, 1048576),
         {0x0A, 0x39, 0x27, 0x10, 0xFF, 0x04, 0x00, 0x32, 0x10, 0x00, 0x00}},
        {"stop", CommandFrames::StopSampling(), {0x01, 0x3A}},
    };
    // Streaming the name labels any failure with its case.
    for (const FrameCase& c : cases)
        EXPECT_EQ(Bytes(c.frame), c.expected) << c.name;
}
