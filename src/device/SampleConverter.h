#pragma once
// Converts one sample byte of a data block into volts with the channel's
// scaling as taken when sampling started.
#include <cstdint>

class SampleConverter {
public:
    static double ToVolts(std::uint8_t byte, double fullScale, double sign, bool unsignedData)
    {
        if (unsignedData)
            return sign * (fullScale * (byte - 128.0) * 0.00390625);
        return sign * (fullScale * static_cast<std::int8_t>(byte) * 0.0078125);
    }
};
