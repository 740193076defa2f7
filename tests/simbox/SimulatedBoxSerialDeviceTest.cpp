/*
 * Drives the simulated box through the platform serial layer as the device tests do, with the box
 * reached through a COM9 symlink in a scratch folder. The test opens and configures the port,
 * writes an init burst and checks that the box recorded it byte for byte. It then reads the
 * ten-byte configuration answer and, once the box vanishes, expects writes to fail.
 */
#include "platform/SerialDevice.h"
#include "support/ScratchFolder.h"
#include "support/SimulatedBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The way the device tests reach the box: a COMn symlink in a folder of the
// test's own, opened by its Win32 name through the platform layer.
TEST(SimulatedBoxThroughSerialDevice, AnswersThroughACOMSymlink)
{
    const ScratchFolder scratch;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(scratch.path, "COM9"));

    SerialDevice device;
    bool opened = false;
    {
        // The Win32-style name is opened while the scratch folder is current, so the COM9 link
        // made by LinkAs is the one found; only Open runs inside this scope.
        CurrentFolder here(scratch.path);
        opened = device.Open("\\\\.\\COM9");
    }
    ASSERT_TRUE(opened) << SerialDevice::ErrorText(SerialDevice::LastError());
    SerialLineSettings line;
    ASSERT_TRUE(device.GetLineSettings(line));
    line.baudRate = 460800;
    ASSERT_TRUE(device.SetLineSettings(line));
    SerialTimeouts timeouts;
    timeouts.readIntervalTimeout = 20;
    timeouts.readTotalTimeoutMultiplier = 20;
    timeouts.readTotalTimeoutConstant = 20;
    ASSERT_TRUE(device.SetTimeouts(timeouts));

    // Twelve null bytes, then the reset-all frame and the get-configuration frame, the same bytes
    // as kNullMessage, kResetAll and kGetConfiguration in the box's own tests, sent in one write.
    const std::vector<unsigned char> init = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x0C, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x31, 0x01, 0x32};
    std::size_t written = 0;
    ASSERT_TRUE(device.Write(init.data(), init.size(), written));
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, 2s));
    EXPECT_EQ(init, box.ReceivedBytes());

    std::vector<unsigned char> reply;
    auto deadline = std::chrono::steady_clock::now() + 2s;
    // Reads one byte at a time: with the 20 ms read time-outs a Read may return with n == 0, so
    // the loop runs until ten bytes arrive or two seconds pass.
    while (reply.size() < 10 && std::chrono::steady_clock::now() < deadline) {
        unsigned char byte;
        std::size_t n = 0;
        ASSERT_TRUE(device.Read(&byte, 1, n));
        if (n == 1)
            reply.push_back(byte);
    }
    EXPECT_EQ(std::vector<unsigned char>({0x09, 0xB2, 2, 8, 0x09, 0xC4, 30, 20, 0x78, 0x00}), reply);

    box.Vanish();
    const unsigned char stop[] = {0x01, 0x3A};
    // After Vanish the line is hung up, so the write must fail and leave a non-zero error code.
    EXPECT_FALSE(device.Write(stop, sizeof stop, written));
    EXPECT_NE(0, SerialDevice::LastError());
    EXPECT_TRUE(device.Close());
}

} // namespace
