#include "panel/KnobGeometry.h"
#include "panel/KnobPaging.h"
#include "panel/PanelOwner.h"
#include "settings/PeriodTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kIndex5uS = 20;
constexpr int kIndex500S = 44;

KnobParams ParamsFor(int n) {
    KnobParams p;
    p.numPositions = n;
    p.stepAngle = 360.0 / (n + 1);
    p.startAngle = -(90 - p.stepAngle);
    p.labelScale = KnobGeometry::LabelScaleFor(n);
    return p;
}

KnobPageSettings DefaultPages() {
    KnobPageSettings s;
    s.fastSpeedStart = *PeriodTable::At(kIndex5uS);
    s.slowSpeedMax = *PeriodTable::At(kIndex500S);
    return s;
}

const PeriodValue& At(int index) { return *PeriodTable::At(index); }

int CodeOf(const PeriodValue* v) { return v == nullptr ? -1 : v->Code(); }

TEST(KnobGeometry, WorkedExampleOfTheStandardCanvas) {
    const KnobGeometry g(160, 200, ParamsFor(20));
    EXPECT_EQ(80, g.Cx());
    EXPECT_EQ(76, g.Cy());
    EXPECT_EQ(144, g.UnitArcDiameter());
    EXPECT_EQ(120, g.DialDiameter());
    EXPECT_EQ(20, g.DialX0());
    EXPECT_EQ(16, g.DialY0());
    EXPECT_DOUBLE_EQ(27.6, g.PointerRadius());
    EXPECT_DOUBLE_EQ(44.16, KnobGeometry::kPointerTipFactor * g.PointerRadius());
    EXPECT_EQ(36, g.CentreRadius());
    EXPECT_DOUBLE_EQ(49.6, g.LabelRadius());
    EXPECT_NEAR(-72.857143, g.SectorAngle(0), 1e-6);
}

TEST(KnobGeometry, ClicksOnEverySectorSelectIt) {
    for (int n : {20, 14, 8}) {
        const KnobGeometry g(160, 200, ParamsFor(n));
        const double step = g.Params().stepAngle;
        for (int i = 0; i < n; ++i) {
            for (double along : {-0.4, 0.0, 0.4}) {
                const double a = (g.SectorAngle(i) + along * step) * kPi / 180;
                for (double r : {35.0, 50.0, 70.0}) {
                    const int x = static_cast<int>(std::lround(g.Cx() + r * std::cos(a)));
                    const int y = static_cast<int>(std::lround(g.Cy() - r * std::sin(a)));
                    const KnobGeometry::Hit hit = g.HitTest(x, y);
                    ASSERT_EQ(KnobGeometry::HitKind::Sector, hit.kind) << "n=" << n << " i=" << i << " r=" << r;
                    EXPECT_EQ(i, hit.sector) << "n=" << n << " along=" << along << " r=" << r;
                }
            }
        }
        // The empty sector straight down, on either side of the vertical.
        for (int dx : {-3, 0, 3})
            EXPECT_EQ(KnobGeometry::HitKind::None, g.HitTest(g.Cx() + dx, g.Cy() + 50).kind) << "n=" << n;
    }
}

TEST(KnobGeometry, CentreAndOuterLimits) {
    const KnobGeometry g(160, 200, ParamsFor(20));
    EXPECT_EQ(KnobGeometry::HitKind::Centre, g.HitTest(80 + 28, 76).kind);  // 0.8 x 36 = 28.8
    EXPECT_EQ(KnobGeometry::HitKind::Sector, g.HitTest(80 + 29, 76).kind);
    EXPECT_EQ(KnobGeometry::HitKind::Sector, g.HitTest(80 + 79, 76).kind);
    EXPECT_EQ(KnobGeometry::HitKind::None, g.HitTest(80 + 80, 76).kind);
}

TEST(KnobGeometry, UnitGroupsFollowTheCompactScale) {
    const KnobGeometry g(160, 200, ParamsFor(20));
    const double step = g.Params().stepAngle;
    const double start = g.Params().startAngle;
    struct Row {
        int pageStart;
        std::vector<std::pair<const char*, int>> groups;  // name, end position
    } rows[] = {
        {kIndex5uS, {{"uS", 4}, {"mS", 13}, {"S", 20}}},  // 5,10,20,50 uS | 0.1..50 mS | 0.1 S on
        {25, {{"mS", 8}, {"S", 20}}},                     // 200 uS = 0.2 mS starts the slow page
        {0, {{"pS", 6}, {"nS", 15}, {"uS", 20}}},
        {40, {{"S", 20}}},
    };
    for (const Row& row : rows) {
        const auto groups = g.UnitGroups(row.pageStart);
        ASSERT_EQ(row.groups.size(), groups.size()) << "page start " << row.pageStart;
        int begin = 0;
        for (size_t k = 0; k < groups.size(); ++k) {
            const int end = row.groups[k].second;
            EXPECT_EQ(row.groups[k].first, groups[k].name);
            EXPECT_NEAR(start + begin * step - step / 2 + 8, groups[k].arcStart, 1e-9);
            EXPECT_NEAR(start + end * step - step / 2 - 8, groups[k].arcEnd, 1e-9);
            begin = end;
        }
    }
}

TEST(KnobGeometry, HistoryCaptionStaysOnTheCanvas) {
    struct Case {
        int canvasWidth, textWidth, expectedX;
    };
    // 40 pixels from the right while the text fits there (5 pixels margin),
    // else right-aligned like the held period below it.
    const Case cases[] = {{160, 30, 120}, {160, 35, 120}, {160, 36, 119}, {160, 50, 105}, {200, 20, 160}};
    for (const Case& c : cases) {
        const int x = KnobGeometry::HistoryTextX(c.canvasWidth, c.textWidth);
        EXPECT_EQ(c.expectedX, x) << c.canvasWidth << " " << c.textWidth;
        EXPECT_LE(x + c.textWidth, c.canvasWidth);
    }
}

TEST(KnobPaging, CentreClickKeepsTheDialPositionOnTheOtherPage) {
    KnobPaging paging;
    const KnobPageSettings s = DefaultPages();
    EXPECT_EQ(kIndex5uS, paging.PageStartIndex(s));
    EXPECT_EQ(0x1D, CodeOf(paging.PositionValue(s, 19)));  // 10 S ends the fast page
    const PeriodValue value = *PeriodTable::Find(0x18);     // 100 uS, position 4
    EXPECT_EQ(0x59, CodeOf(paging.FlipPage(s, value)));      // 5 mS, position 4 of the slow page
    EXPECT_FALSE(paging.IsFastPage());
    EXPECT_EQ(25, paging.PageStartIndex(s));                 // 200 uS .. 500 S
    // Flipping back from 5 mS (position 4 of the slow page) gives 100 uS again.
    EXPECT_EQ(0x18, CodeOf(paging.FlipPage(s, *PeriodTable::Find(0x59))));
    EXPECT_TRUE(paging.IsFastPage());
}

TEST(KnobPaging, NoPagesWithoutChangeEnable) {
    KnobPaging paging;
    KnobPageSettings s = DefaultPages();
    s.changeEnable = false;
    EXPECT_EQ(nullptr, paging.FlipPage(s, At(24)));
    EXPECT_TRUE(paging.IsFastPage());
    paging.SelectPage(s, At(42));  // far above the fast page: stays, and is pulled back
    EXPECT_TRUE(paging.IsFastPage());
    EXPECT_EQ(At(39).Code(), CodeOf(paging.ClampToPage(s, At(42))));
    EXPECT_EQ(At(20).Code(), CodeOf(paging.ClampToPage(s, At(3))));
    EXPECT_EQ(nullptr, paging.ClampToPage(s, At(30)));
}

TEST(KnobPaging, SelectPageFollowsTheValue) {
    KnobPaging paging;
    const KnobPageSettings s = DefaultPages();
    paging.SelectPage(s, At(40));  // 20 S: past the fast page's 10 S
    EXPECT_FALSE(paging.IsFastPage());
    paging.SelectPage(s, At(30));  // 10 mS lies on the slow page too
    EXPECT_FALSE(paging.IsFastPage());
    paging.SelectPage(s, At(24));  // 100 uS lies below the slow page's 200 uS
    EXPECT_TRUE(paging.IsFastPage());
}

TEST(KnobPaging, ContiguousStepLeavesThePageAndIsPulledToTheNextPage) {
    KnobPaging paging;
    KnobPageSettings s = DefaultPages();
    s.numPositions = 5;  // fast 5 uS .. 100 uS, slow 20 S .. 500 S
    EXPECT_EQ(nullptr, paging.StepUp(s, At(24), DisplayMode::kRealtime, PeriodValue()));
    s.contiguousEnable = true;
    const PeriodValue* next = paging.StepUp(s, At(24), DisplayMode::kRealtime, PeriodValue());
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(At(25).Code(), next->Code());
    paging.SelectPage(s, *next);
    EXPECT_FALSE(paging.IsFastPage());
    EXPECT_EQ(At(40).Code(), CodeOf(paging.ClampToPage(s, *next)));
}

TEST(KnobPaging, StepsStopAtThePageEnds) {
    KnobPaging paging;
    const KnobPageSettings s = DefaultPages();
    const PeriodValue held;
    EXPECT_EQ(nullptr, paging.StepUp(s, At(39), DisplayMode::kRealtime, held));
    EXPECT_EQ(nullptr, paging.StepDown(s, At(20), DisplayMode::kRealtime, held));
    EXPECT_EQ(At(39).Code(), CodeOf(paging.StepUp(s, At(38), DisplayMode::kRealtime, held)));
    EXPECT_EQ(At(20).Code(), CodeOf(paging.StepDown(s, At(21), DisplayMode::kSingle, held)));
    // Outside REALTIME, SINGLE and HISTORY nothing is requested.
    EXPECT_EQ(nullptr, paging.StepUp(s, At(30), 0, held));
}

// Steps past either end of the period table give nothing to request, also
// when the pages are set up to reach the ends.
TEST(KnobPaging, StepsPastTheEndsOfTheTableAreGuarded) {
    KnobPaging paging;
    KnobPageSettings s;
    s.changeEnable = true;
    s.contiguousEnable = true;
    s.numPositions = 20;
    s.fastSpeedStart = At(0);   // 1 pS
    s.slowSpeedMax = At(47);    // 5000 S
    EXPECT_EQ(nullptr, paging.StepDown(s, At(0), DisplayMode::kRealtime, PeriodValue()));
    paging.SelectPage(s, At(47));
    EXPECT_FALSE(paging.IsFastPage());
    EXPECT_EQ(nullptr, paging.StepUp(s, At(47), DisplayMode::kRealtime, PeriodValue()));
    EXPECT_EQ(nullptr, paging.ClampToPage(s, At(47)));
    // A page starting high runs past the table: its last entries are missing, never out of range.
    s.fastSpeedStart = At(45);
    s.changeEnable = false;
    KnobPaging high;
    EXPECT_EQ(At(47).Code(), CodeOf(high.PositionValue(s, 2)));
    EXPECT_EQ(nullptr, high.PositionValue(s, 3));
    EXPECT_EQ(nullptr, high.StepUp(s, At(47), DisplayMode::kRealtime, PeriodValue()));
    EXPECT_EQ(nullptr, high.ClampToPage(s, At(47)));
    // An unset value (the knob before the main window sets it) steps nowhere.
    EXPECT_EQ(nullptr, high.StepUp(s, PeriodValue(), DisplayMode::kRealtime, PeriodValue()));
}

TEST(KnobPaging, HistoryLimitsTheSamplesPerDivision) {
    KnobPaging paging;
    const KnobPageSettings s = DefaultPages();
    const PeriodValue held(0x16);  // 1 uS
    const int mode = DisplayMode::kHistory;
    EXPECT_EQ(0x2A, CodeOf(paging.StepUp(s, *PeriodTable::Find(0x1A), mode, held)));  // 10 mS -> 20 mS
    EXPECT_EQ(nullptr, paging.StepUp(s, *PeriodTable::Find(0x2A), mode, held));        // 50 mS: 50000
    EXPECT_EQ(0x17, CodeOf(paging.StepDown(s, *PeriodTable::Find(0x27), mode, held))); // 20 uS -> 10 uS
    EXPECT_EQ(nullptr, paging.StepDown(s, *PeriodTable::Find(0x17), mode, held));      // 5 uS: 5
    // REALTIME has no such limit.
    EXPECT_EQ(0x5A, CodeOf(paging.StepUp(s, *PeriodTable::Find(0x2A), DisplayMode::kRealtime, held)));
}

}  // namespace
