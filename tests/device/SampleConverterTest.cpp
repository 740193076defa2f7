/*
 * Checks SampleConverter::ToVolts against a table of bytes, full scales, signs and signedness,
 * each with the exact voltage it must give.
 */
#include "device/SampleConverter.h"

#include <gtest/gtest.h>

TEST(SampleConverter, ConversionTable)
{
    struct Case {
        std::uint8_t byte;
        double fullScale;
        double sign;
        bool unsignedData;
        double volts;
    };
    // Signed bytes count over 128, so 0x80 gives -fullScale; unsigned bytes are offset by 0x80 and
    // count over 256, so 0xC0 at 2.5 gives 64/256*2.5 = 0.625; sign then flips the result.
    const Case cases[] = {
        {0x80, 1.0, +1.0, false, -1.0},
        {0x7F, 1.0, +1.0, false, 0.9921875},
        {0x00, 1.0, +1.0, false, 0.0},
        {0xFF, 1.0, +1.0, false, -0.0078125},
        {0x00, 1.0, +1.0, true, -0.5},
        {0xFF, 1.0, +1.0, true, 0.49609375},
        {0x80, 1.0, +1.0, true, 0.0},
        {0xC0, 2.5, +1.0, true, 0.625},
        {0xC0, 2.5, -1.0, true, -0.625},
        {0x40, 12.5, -1.0, false, -6.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SampleConverter::ToVolts(c.byte, c.fullScale, c.sign, c.unsignedData), c.volts)
            << "byte " << int(c.byte) << (c.unsignedData ? " unsigned" : " signed");
}
