/*
 * Checks the range dial's pixel geometry (centre, diameters, radii, sector starts, hit tests,
 * pointer polygon and label origin) on a 140 by 120 area, plus the centre-click cycle and ratio of
 * VariableGain. ParamsFor builds the dial parameters for n positions, and PointAt turns a dial
 * angle and radius into the pixel a click there would carry, so each hit test is checked against
 * the same angles the drawing uses.
 */
#include "panel/RangeDialGeometry.h"
#include "panel/VariableGain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The dial parameters RangeControl::SetDialPositions gives for n positions.
RangeDialParams ParamsFor(int n) {
    RangeDialParams p;
    p.numPositions = n;
    // Integer division: the positions share at most 300 degrees. Seven positions give 42, not
    // 42.86, so their sectors end at 234 instead of 240.
    p.stepAngle = 300 / n;
    // startAngle is the centre of position 0, half a step past its sector's start at -60. For
    // twelve positions, 12.5 - 60 = -47.5, and the sector runs from -60 to -35.
    p.startAngle = p.stepAngle * 0.5 - 60;
    return p;
}

// The point at dial angle a (degrees, counterclockwise from 3 o'clock) and radius r.
void PointAt(const RangeDialGeometry& g, double a, double r, int& x, int& y) {
    // Screen y grows downward while dial angles turn counterclockwise, so the sine term is
    // subtracted from the centre's y.
    x = static_cast<int>(std::lround(g.Cx() + r * std::cos(a * kPi / 180)));
    y = static_cast<int>(std::lround(g.Cy() - r * std::sin(a * kPi / 180)));
}

TEST(RangeDialGeometry, SizesOfTheStandardDialArea) {
    const RangeDialGeometry g(140, 120, ParamsFor(12));
    EXPECT_EQ(70, g.Cx());
    EXPECT_EQ(60, g.Cy());
    EXPECT_EQ(117, g.OuterDiameter());
    EXPECT_EQ(96, g.KnobDiameter());
    EXPECT_EQ(25, g.CentreRadius());
    EXPECT_DOUBLE_EQ(46.08, g.BoundaryOuterRadius());
    EXPECT_DOUBLE_EQ(17.28, g.BoundaryInnerRadius());
    EXPECT_DOUBLE_EQ(37.8, g.LabelRadius());
    EXPECT_DOUBLE_EQ(-60, g.SectorStart(0));
    EXPECT_DOUBLE_EQ(-35, g.SectorStart(1));
    EXPECT_DOUBLE_EQ(215, g.SectorStart(11));
    // The start of sector 12 is the end of the last sector: -60 + 12 x 25 = 240.
    EXPECT_DOUBLE_EQ(240, g.SectorStart(12));
}

TEST(RangeDialGeometry, SevenPositionsUseTheWholeNumberStep) {
    const RangeDialGeometry g(140, 120, ParamsFor(7));
    EXPECT_DOUBLE_EQ(42, g.Params().stepAngle);
    EXPECT_DOUBLE_EQ(-60, g.SectorStart(0));
    EXPECT_DOUBLE_EQ(234, g.SectorStart(7));
}

// Each sector's middle, near its edges and points in the bottom gap, for
// several position counts: the hit test must name the sector the drawing shows.
TEST(RangeDialGeometry, ClicksOnEverySectorSelectIt) {
    for (int n : {5, 7, 9, 12}) {
        const RangeDialGeometry g(140, 120, ParamsFor(n));
        for (int p = 0; p < n; ++p) {
            // 0.5 is the sector's middle; 0.1 and 0.9 lie near its two edges.
            for (double along : {0.5, 0.1, 0.9}) {
                const double a = g.SectorStart(p) + along * g.Params().stepAngle;
                // These radii lie between the centre disc radius of 25 and the bound of 60.
                for (double r : {30.0, 45.0, 55.0}) {
                    int x = 0, y = 0;
                    PointAt(g, a, r, x, y);
                    const RangeDialGeometry::Hit hit = g.HitTest(x, y);
                    ASSERT_EQ(RangeDialGeometry::HitKind::Position, hit.kind)
                        << "n=" << n << " p=" << p << " a=" << a << " r=" << r;
                    EXPECT_EQ(p, hit.position) << "n=" << n << " a=" << a << " r=" << r;
                }
            }
        }
        // Past the last sector, up to the gap at the bottom.
        const double endAngle = g.SectorStart(n);
        // Angles stop short of 300, where sector 0 begins again at -60 + 360.
        for (double a = endAngle + 2; a < 298; a += 4) {
            int x = 0, y = 0;
            PointAt(g, a, 40, x, y);
            EXPECT_EQ(RangeDialGeometry::HitKind::None, g.HitTest(x, y).kind) << "n=" << n << " a=" << a;
        }
    }
}

TEST(RangeDialGeometry, StraightAboveTheCentreIsPositionSixOfTwelve) {
    const RangeDialGeometry g(140, 120, ParamsFor(12));
    // This point is 40 px straight above the centre, at 90 degrees. That is exactly where sector 6
    // starts (-60 + 6 x 25), so the boundary belongs to the higher sector.
    const RangeDialGeometry::Hit hit = g.HitTest(70, 20);
    EXPECT_EQ(RangeDialGeometry::HitKind::Position, hit.kind);
    EXPECT_EQ(6, hit.position);
}

TEST(RangeDialGeometry, CentreDiscAndOutsideTheInscribedCircle) {
    const RangeDialGeometry g(140, 120, ParamsFor(12));
    // A radius of 24 lies inside the 25 px disc. At 25 the click already counts as a position.
    EXPECT_EQ(RangeDialGeometry::HitKind::CentreDisc, g.HitTest(70 + 24, 60).kind);
    EXPECT_EQ(RangeDialGeometry::HitKind::CentreDisc, g.HitTest(70, 60).kind);
    EXPECT_EQ(RangeDialGeometry::HitKind::Position, g.HitTest(70 + 25, 60).kind);
    // h / 2 = 60 bounds the clickable ring.
    EXPECT_EQ(RangeDialGeometry::HitKind::Position, g.HitTest(70, 60 - 59).kind);
    // A distance of 60 is outside, while 59 is inside, so the ring stops short of h / 2.
    EXPECT_EQ(RangeDialGeometry::HitKind::None, g.HitTest(70, 0).kind);
    EXPECT_EQ(RangeDialGeometry::HitKind::None, g.HitTest(70 + 60, 60).kind);
    // Straight down lies in the gap.
    EXPECT_EQ(RangeDialGeometry::HitKind::None, g.HitTest(70, 60 + 40).kind);
}

TEST(RangeDialGeometry, PointerAndLabelPlaces) {
    // Twelve positions: position 6 is centred on 102.5 degrees.
    const RangeDialGeometry g(140, 120, ParamsFor(12));
    const auto pointer = g.Pointer(6);
    // The pointer is a closed polygon: its last point repeats the first.
    EXPECT_EQ(pointer[0], pointer[4]);
    EXPECT_EQ((DialPoint{64, 32}), pointer[1]);  // 27.648 px at 101.5 degrees, truncated
    EXPECT_EQ((DialPoint{63, 33}), pointer[2]);  // at 103.5 degrees
    // The origin centres a 10 by 8 text on the truncated point: x = 70 - 8 - 10/2 and y = 60 - (36
    // + 8/2).
    const DialPoint label = g.LabelOrigin(6, 10, 8);  // radius 37.8: (-8.18, 36.90)
    EXPECT_EQ(70 - 8 - 5, label.x);
    EXPECT_EQ(60 - (36 + 4), label.y);

    // Five positions: position 2 points straight up.
    const RangeDialGeometry five(140, 120, ParamsFor(5));
    // Five positions give a step of 60 and a start of -30, so position 2 is centred at -30 + 2 x
    // 60 = 90.
    EXPECT_DOUBLE_EQ(90, five.PositionAngle(2));
    EXPECT_EQ((DialPoint{70, 32}), five.Pointer(2)[1]);
}

TEST(VariableGain, CentreClicksCycleThroughTheFactors) {
    // Each click moves to the next whole hundred above the value. Values between hundreds round up
    // (350 to 400, 199 to 200), and the maximum of 500 wraps to the minimum of 100.
    const int expected[][2] = {{100, 200}, {200, 300}, {300, 400}, {350, 400}, {400, 500},
                               {450, 500}, {500, 100}, {250, 300}, {199, 200}};
    for (const auto& row : expected)
        EXPECT_EQ(row[1], VariableGain::NextCentreClickValue(row[0], 100, 500)) << "from " << row[0];
    // Ratio is the first argument over the second, for example 100 / 250 = 0.4.
    EXPECT_DOUBLE_EQ(1.0, VariableGain::Ratio(100, 100));
    EXPECT_DOUBLE_EQ(0.2, VariableGain::Ratio(100, 500));
    EXPECT_DOUBLE_EQ(0.4, VariableGain::Ratio(100, 250));
}

}  // namespace
