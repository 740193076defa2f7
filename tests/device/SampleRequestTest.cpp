#include "device/SampleRequest.h"

#include "settings/DispControl.h"
#include "store/PanelState.h"

#include <gtest/gtest.h>

namespace {
constexpr int k1us = 0x16, k100us = 0x18, k1ms = 0x19, k10ms = 0x1A, k50ms = 0x5A, k100ms = 0x1B, k5s = 0x5C;

class SampleRequestBuild : public ::testing::Test {
protected:
    SampleRequestBuild()
    {
        display.HighBuffSize = 100000;
        display.LowBuffSize = 100000;
    }
    SampleRequest Build(int length, int level = 128)
    {
        SampleRequest request;
        request.Build(length, panel, display, level);
        EXPECT_TRUE(request.valid);
        return request;
    }
    void Knobs(int timebaseA, int periodA, int timebaseB = k1us, int periodB = k1us)
    {
        panel.timebaseCode[0] = timebaseA;
        panel.samplePeriodCode[0] = periodA;
        panel.timebaseCode[1] = timebaseB;
        panel.samplePeriodCode[1] = periodB;
    }
    PanelState panel;
    DispControl display;
};
}  // namespace

TEST_F(SampleRequestBuild, TriggerBits)
{
    struct Case {
        int mode, source, slope, horizontal, tm;
    };
    const Case cases[] = {
        {2, 1, 1, 1, 0xC1},  // AUTO, CH1, rising
        {1, 2, 2, 1, 0x22},  // NORM, CH2, falling
        {0, 1, 1, 1, 0x00},  // free run
        {0, 2, 2, 3, 0x10},  // free run, TIMEBASE B
        {2, 2, 1, 3, 0xD2},
    };
    Knobs(k1ms, k10ms);
    for (const Case& c : cases) {
        panel.triggerMode = c.mode;
        panel.triggerSource = c.source;
        panel.triggerSlope = c.slope;
        panel.horizontalMode = c.horizontal;
        EXPECT_EQ(Build(0, 77).tm, c.tm) << c.mode << "/" << c.source << "/" << c.slope << "/" << c.horizontal;
    }
    EXPECT_EQ(Build(0, 77).tl, 77);
}

TEST_F(SampleRequestBuild, DelayUnitsInTimebaseB)
{
    struct Case {
        int knobA, slider, du, delay;
    };
    const Case cases[] = {
        {k1ms, 500, 2, 5000},
        {k10ms, 500, 3, 50},
        {k5s, 1000, 4, 50},
    };
    panel.horizontalMode = 3;
    for (const Case& c : cases) {
        Knobs(c.knobA, k10ms, k1ms, k10ms);
        panel.delaySlider = c.slider;
        const SampleRequest request = Build(0);
        EXPECT_EQ(request.DU, c.du);
        EXPECT_EQ(request.delay, c.delay);
        EXPECT_EQ(request.period.Code(), k10ms);  // knob B's sample period
    }
    panel.horizontalMode = 2;
    panel.delaySlider = 1000;
    EXPECT_EQ(Build(0).DU, 2);
    EXPECT_EQ(Build(0).delay, 0);
}

TEST_F(SampleRequestBuild, SamplesFromTheScreen)
{
    struct Case {
        int perDiv, period, num;
    };
    const Case cases[] = {
        {k100us, k1us, 1500},  // below 20 mS: half a screen more
        {k50ms, k1ms, 600},    // below 100 mS: a fifth more
        {k100ms, k1ms, 1000},  // exactly one screen
    };
    for (const Case& c : cases) {
        Knobs(c.perDiv, c.period);
        EXPECT_EQ(Build(0).num, c.num);
    }
}

TEST_F(SampleRequestBuild, CountsFollowTheSpeedClass)
{
    display.HighBuffSize = 840;
    display.HighSingleSize = 700;
    display.HighXySize = 5040;
    display.LowBuffSize = 23040;
    display.LowSingleSize = 20000;
    display.LowXySize = 10000;

    Knobs(k100us, k1us);  // 1 uS < 100 uS bound: high speed
    EXPECT_EQ(Build(5000).num, 840);
    EXPECT_EQ(Build(100).num, 100);
    EXPECT_EQ(Build(-1).num, 700);
    EXPECT_EQ(Build(0).num, 840);
    panel.verticalMode = 3;
    EXPECT_EQ(Build(0).num, 5040);  // X-Y count even above the buffer count
    panel.verticalMode = 1;

    Knobs(k10ms, k100us);  // period equal to the bound: low speed
    EXPECT_EQ(Build(-1).num, 20000);
    EXPECT_EQ(Build(50000).num, 23040);
}

// A START for no samples would leave the collector waiting for data that
// never comes: every way to a count of 0 asks for one sample at least.
TEST_F(SampleRequestBuild, NeverAsksForNoSamples)
{
    Knobs(k100us, 0);  // a period without value: no division by zero either
    EXPECT_EQ(Build(0).num, 1);

    Knobs(k100us, k1us);
    display.HighBuffSize = 0;
    display.HighSingleSize = 0;
    display.HighXySize = 0;
    EXPECT_EQ(Build(0).num, 1);
    EXPECT_EQ(Build(500).num, 1);
    EXPECT_EQ(Build(-1).num, 1);
    panel.verticalMode = 3;
    EXPECT_EQ(Build(0).num, 1);
}
