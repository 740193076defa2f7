/*
 * Checks that ScreenFit centres a window size within a display area, starting at the area's corner
 * when the window is too large, and reports per axis how far a size overruns the area.
 */
#include "config/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

// With odd spare space the half is truncated: 1001 x 601 in 1280 x 800 leaves 279 and 199, giving
// 139 and 99. The area's offset is added, so 400 x 300 in an area at (100, 50) lands at 100 + 440
// and 50 + 250.
TEST(ScreenFit, CentresWithinTheAreaRoundingTowardZero) {
    struct Case {
        wxSize size;
        wxRect area;
        wxPoint expected;
    };
    const Case cases[] = {
        {{1000, 600}, {0, 0, 1280, 800}, {140, 100}},
        {{1001, 601}, {0, 0, 1280, 800}, {139, 99}},
        {{400, 300}, {100, 50, 1280, 800}, {540, 300}},
        {{1400, 900}, {0, 0, 1280, 800}, {0, 0}},       // too large: starts at the corner
        {{1280, 800}, {10, 20, 1280, 800}, {10, 20}},
    };
    for (const Case& c : cases) {
        const wxPoint at = ScreenFit::CentredPosition(c.size, c.area);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

// Each axis is the size minus the area's extent, or zero when it fits; 1300 wide in 1280 gives 20.
TEST(ScreenFit, ExcessIsWhatDoesNotFit) {
    const wxRect area(0, 0, 1280, 800);
    EXPECT_EQ(ScreenFit::Excess(wxSize(1000, 600), area), wxSize(0, 0));
    EXPECT_EQ(ScreenFit::Excess(wxSize(1300, 600), area), wxSize(20, 0));
    EXPECT_EQ(ScreenFit::Excess(wxSize(1000, 1000), area), wxSize(0, 200));
    EXPECT_EQ(ScreenFit::Excess(wxSize(1280, 800), area), wxSize(0, 0));
}

}  // namespace
