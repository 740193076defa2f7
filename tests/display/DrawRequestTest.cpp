// The request snapshot and ComputeDataTop.
#include "display/DrawRequest.h"
#include "settings/CommonVariables.h"

#include "TestScopeOwner.h"

#include <gtest/gtest.h>

namespace {

// Timebase codes handed to PeriodValue, each named for the period it gives in these tests.
constexpr int k100uS = 0x18, k1uS = 0x16, k1mS = 0x19, k20uS = 0x27;

// Builds a request that carries only what ComputeDataTop reads; every other field keeps its
// default.
DrawRequest Request(int horizontalMode, int displayMode, int verticalMode, int codeA, int codeB,
                    int heldCode, double delay, double hPosition) {
    DrawRequest r;
    r.horizontalMode = horizontalMode;
    r.displayMode = displayMode;
    r.verticalMode = verticalMode;
    r.timebaseA = PeriodValue(codeA);
    r.timebaseB = PeriodValue(codeB);
    // Horizontal mode 3 draws on timebase B and every other mode on A, which is also what Fill is
    // expected to pick in the capture test below.
    r.timebase = horizontalMode == 3 ? r.timebaseB : r.timebaseA;
    r.heldPeriod = PeriodValue(heldCode);
    r.delay = delay;
    r.hPosition = hPosition;
    return r;
}

// One table row: a request, the grid count passed to ComputeDataTop, and the dataTop and posOffset
// it must leave behind.
struct DataTopCase {
    const char* name;
    DrawRequest request;
    int gridX;
    int dataTop;
    int posOffset;
};

TEST(DrawRequest, ComputeDataTopExamples) {
    // With the 1 uS held period, 10 divisions hold 1000 samples at 100 uS and 10000 at 1 mS.
    // POSITION 1.0 on A gives half a screen, 500. Held B adds delay 0.5 times 10000 to POSITION
    // times half of B's 1000, so 5000 + 500 = 5500. B in REALTIME takes half of A's screen, 5000,
    // with no delay. X-Y, a zero held period and a zero grid all give 0.
    const DataTopCase cases[] = {
        {"X-Y ignores POSITION", Request(1, 2, 3, k100uS, k20uS, k1uS, 0.5, 1.0), 10, 0, 0},
        {"A, full POSITION", Request(1, 2, 1, k100uS, k20uS, k1uS, 0.5, 1.0), 10, 500, 500},
        {"B on held data", Request(3, 2, 1, k1mS, k100uS, k1uS, 0.5, 0.0), 10, 5000, 0},
        {"B on held data, POSITION", Request(3, 2, 1, k1mS, k100uS, k1uS, 0.5, 1.0), 10, 5500, 500},
        {"B in REALTIME follows A", Request(3, 1, 1, k1mS, k100uS, k1uS, 0.5, 1.0), 10, 5000, 5000},
        {"A inten'd by B", Request(2, 2, 1, k100uS, k20uS, k1uS, 0.5, 0.5), 10, 250, 250},
        {"none held period", Request(1, 2, 1, k100uS, k20uS, 0, 0.5, 1.0), 10, 0, 0},
        {"zero grid", Request(3, 2, 1, k1mS, k100uS, k1uS, 0.5, 1.0), 0, 0, 0},
    };
    for (const DataTopCase& c : cases) {
        // A copy, because the table is const and ComputeDataTop writes into the request.
        DrawRequest r = c.request;
        r.ComputeDataTop(c.gridX);
        EXPECT_EQ(r.dataTop, c.dataTop) << c.name;
        EXPECT_EQ(r.posOffset, c.posOffset) << c.name;
    }
}

TEST(DrawRequest, CaptureReadsThePanelMirrorsAndSettings) {
    CommonVariables settings;
    settings.SetRangePosition(0, 2);
    TestScopeOwner owner;
    owner.state.panel.displayMode = DisplayMode::kRealtime;
    owner.state.panel.horizontalMode = 3;
    owner.state.panel.verticalMode = 2;
    owner.state.panel.timebaseCode[0] = k1mS;
    owner.state.panel.timebaseCode[1] = k100uS;
    owner.state.panel.delaySlider = 250;
    owner.state.panel.horizontalPosition = 50;
    owner.state.panel.gainRatio[1] = 0.5;
    owner.state.panel.inverted[0] = true;
    owner.state.panel.channelOn[1] = false;
    owner.state.panel.displayPosition[1] = -200;

    DrawRequest r;
    // Fill takes the sequence number, the partial flag, the start X and the length, then reads the
    // panel mirror and the settings.
    r.Fill(7, true, 100, 50, owner.state, settings);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.seq, 7u);
    EXPECT_TRUE(r.partial);
    EXPECT_EQ(r.startX, 100);
    EXPECT_EQ(r.length, 50);
    EXPECT_EQ(r.displayMode, 1);
    EXPECT_EQ(r.horizontalMode, 3);
    EXPECT_EQ(r.verticalMode, 2);
    EXPECT_EQ(r.timebase.Code(), k100uS);
    EXPECT_EQ(r.timebaseA.Code(), k1mS);
    // The expected values show the scaling: slider 250 becomes a delay of 0.25, position 50
    // becomes 0.5, and display position -200 becomes an offset of -2.0.
    EXPECT_DOUBLE_EQ(r.delay, 0.25);
    EXPECT_DOUBLE_EQ(r.hPosition, 0.5);
    EXPECT_EQ(r.heldPeriod.Code(), k1uS);
    // Channel 0's gain ratio is never set on the panel and reads back as 1.0.
    EXPECT_DOUBLE_EQ(r.gainRatio[0], 1.0);
    EXPECT_DOUBLE_EQ(r.gainRatio[1], 0.5);
    EXPECT_TRUE(r.inverted[0]);
    EXPECT_FALSE(r.channelOn[1]);
    EXPECT_DOUBLE_EQ(r.offset[1], -2.0);
    EXPECT_DOUBLE_EQ(r.microvoltsPerDiv[0], settings.MicroVoltsPerDiv[0].load());
    // Mode 3 in REALTIME: half a screen of timebase A's samples.
    EXPECT_EQ(r.dataTop, settings.dispControl.GridX.load() * 1000 / 2 / 2);
}

TEST(DrawRequest, ClearResetsEverything) {
    // The request is filled both by the helper and by hand, so Clear is checked on both kinds of
    // field, down to the periods going back to 0 ps.
    DrawRequest r = Request(2, 2, 1, k100uS, k20uS, k1uS, 0.5, 1.0);
    r.valid = true;
    r.offset[1] = 3;
    r.Clear();
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.horizontalMode, 0);
    EXPECT_EQ(r.offset[1], 0.0);
    EXPECT_EQ(r.timebaseA.ToPicoseconds(), 0);
}

}  // namespace
