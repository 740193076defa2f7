#pragma once
// Read and write time-outs of a serial device, in milliseconds: the fields and
// rules of the Windows COMMTIMEOUTS record, in which SerialPort states its
// reader's and writer's limits.
#include <cstdint>

struct SerialTimeouts {
    // Most time allowed between two bytes of one read, counted from the first
    // byte; 0 means no interval limit.
    std::uint32_t readIntervalTimeout = 0;
    // Total read limit = multiplier x bytes asked for + constant; both 0 means
    // a read waits until every byte asked for has arrived.
    std::uint32_t readTotalTimeoutMultiplier = 0;
    std::uint32_t readTotalTimeoutConstant = 0;
    // Total write limit = multiplier x bytes + constant; both 0 means no limit.
    std::uint32_t writeTotalTimeoutMultiplier = 0;
    std::uint32_t writeTotalTimeoutConstant = 0;

    // readIntervalTimeout = kNoWait with both read totals 0: a read returns at
    // once with whatever is queued. kNoWait for the interval and the multiplier
    // with a constant above 0: a read returns at once when anything is queued,
    // else waits up to the constant for the first byte.
    static constexpr std::uint32_t kNoWait = 0xFFFFFFFFu;
};
