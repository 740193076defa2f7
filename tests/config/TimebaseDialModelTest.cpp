#include "config/TimebaseDialModel.h"
#include "settings/PeriodTable.h"
#include "settings/TimebaseControlDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kW = 160;
constexpr int kH = 200;
constexpr double kPi = 3.14159265358979323846;
constexpr int kNone = PeriodValue::kNoneCode;

SamplingLimits NoDeviceLimits() { return SamplingLimits{}; }

TimebaseDialModel Model(const TimebaseControlDefs& defs, bool fast, int cursor = 0, int samplesPerDiv = 0,
                        const SamplingLimits& device = NoDeviceLimits()) {
    return TimebaseDialModel(kW, kH, defs, fast, cursor, samplesPerDiv, device);
}

DialPoint At(int cx, int cy, double angleDeg, double radius) {
    const double a = angleDeg * kPi / 180;
    return {static_cast<int>(cx + radius * std::cos(a)), static_cast<int>(cy - radius * std::sin(a))};
}

std::vector<std::string> Labels(const TimebaseDialModel& m) {
    std::vector<std::string> labels;
    for (int p = 0; p < m.NumPositions(); ++p)
        labels.push_back(m.LabelAt(p).ToStdString());
    return labels;
}

// Name and first / last position of each unit group, from its arc angles.
struct Group {
    std::string name;
    int first;
    int last;
    bool operator==(const Group& o) const { return name == o.name && first == o.first && last == o.last; }
};
std::ostream& operator<<(std::ostream& out, const Group& g) {
    return out << g.name << " " << g.first << ".." << g.last;
}

std::vector<Group> Groups(const TimebaseDialModel& m) {
    std::vector<Group> groups;
    const double step = m.StepAngle();
    for (const KnobUnitGroup& g : m.UnitGroups()) {
        // Arcs stop 8 degrees inside the boundaries of their first and last position.
        const double before = g.arcStart - 8;
        const double after = g.arcEnd + 8;
        const int first = static_cast<int>(std::lround((before - m.StartAngle() + step / 2) / step));
        const int last = static_cast<int>(std::lround((after - m.StartAngle() + step / 2) / step)) - 1;
        groups.push_back({g.name.ToStdString(), first, last});
    }
    return groups;
}

TEST(TimebaseDialModel, GeometryOfTheStandardPanel) {
    const struct {
        int positions;
        double step;
        double start;
    } rows[] = {{20, 17.142857, -72.857143}, {14, 24.0, -66.0}};
    for (const auto& row : rows) {
        TimebaseControlDefs defs;
        defs.NumPosition = row.positions;
        for (bool fast : {false, true}) {
            const TimebaseDialModel m = Model(defs, fast, 3);
            EXPECT_NEAR(row.step, m.StepAngle(), 1e-6);
            EXPECT_NEAR(row.start, m.StartAngle(), 1e-6);
            EXPECT_NEAR(row.start + 5 * row.step, m.Angle(5), 1e-6);
            EXPECT_EQ(80, m.Geometry().Cx());
            EXPECT_EQ(100, m.Geometry().Cy());
            EXPECT_EQ(144, m.RingDiameter());
            EXPECT_EQ((DialPoint{8, 28}), m.RingOrigin());
            EXPECT_EQ(120, m.FaceDiameter());
            EXPECT_EQ((DialPoint{20, 40}), m.FaceOrigin());
            EXPECT_EQ(36, m.CentreRadius());
            EXPECT_NEAR(49.6, m.Geometry().LabelRadius(), 1e-9);

            // Pointer corners on radius 27.6, tip on 44.16, at the cursor's angle.
            const double a = m.Angle(3);
            const auto pointer = m.Pointer();
            EXPECT_EQ(At(80, 100, a - 45, 27.6), pointer[0]);
            EXPECT_EQ(At(80, 100, a - 1, 44.16), pointer[1]);
            EXPECT_EQ(At(80, 100, a + 1, 44.16), pointer[2]);
            EXPECT_EQ(At(80, 100, a + 45, 27.6), pointer[3]);
            EXPECT_EQ(pointer[0], pointer[4]);

            // n + 1 boundary lines from the face's rim to 0.23 of its radius.
            for (int i = 0; i <= row.positions; ++i) {
                const double c = m.Angle(i) - m.StepAngle() / 2;
                EXPECT_EQ(At(80, 100, c, 60), m.Boundary(i).first) << i;
                EXPECT_EQ(At(80, 100, c, 13.8), m.Boundary(i).second) << i;
            }
            // A number label is centred on radius 49.6 at its position's angle.
            const DialPoint origin = m.LabelOrigin(2, 10, 8);
            const double b = m.Angle(2) * kPi / 180;
            EXPECT_EQ(80 + static_cast<int>(49.6 * std::cos(b)) - 5, origin.x);
            EXPECT_EQ(100 - static_cast<int>(49.6 * std::sin(b)) - 4, origin.y);
        }
    }
}

TEST(TimebaseDialModel, FastDialFromFiveMicroseconds) {
    TimebaseControlDefs defs;  // FastSpeedStart 5 uS, 20 positions
    const TimebaseDialModel m = Model(defs, true);
    ASSERT_NE(nullptr, m.Base());
    EXPECT_EQ(20, m.Base()->Index());
    EXPECT_EQ((std::vector<std::string>{"5", "10", "20", "50", "0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50",
                                        "0.1", "0.2", "0.5", "1", "2", "5", "10"}),
              Labels(m));
    EXPECT_EQ((std::vector<Group>{{"uS", 0, 3}, {"mS", 4, 12}, {"S", 13, 19}}), Groups(m));
}

TEST(TimebaseDialModel, SlowDialEndsWithItsSlowestTimebase) {
    TimebaseControlDefs defs;  // SlowSpeedMax 500 S, 20 positions
    const TimebaseDialModel m = Model(defs, false, 19);
    ASSERT_NE(nullptr, m.Base());
    EXPECT_EQ(25, m.Base()->Index());  // 200 uS
    EXPECT_EQ((std::vector<std::string>{"0.2", "0.5", "1", "2", "5", "10", "20", "50", "0.1", "0.2", "0.5", "1", "2",
                                        "5", "10", "20", "50", "100", "200", "500"}),
              Labels(m));
    EXPECT_EQ((std::vector<Group>{{"mS", 0, 7}, {"S", 8, 19}}), Groups(m));
    EXPECT_EQ(defs.SlowSpeedMax, *m.PeriodAt(19));
    EXPECT_EQ("500S", m.CentreTextA());
}

TEST(TimebaseDialModel, UnitGroupArcsKeepTheirMargins) {
    TimebaseControlDefs defs;
    defs.FastSpeedStart = *PeriodTable::Find(0x57);  // 50 uS: a one-position "uS" group
    const TimebaseDialModel m = Model(defs, true);
    const auto groups = m.UnitGroups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ("uS", groups[0].name);
    EXPECT_NEAR(m.StepAngle() - 16, groups[0].arcEnd - groups[0].arcStart, 1e-9);  // 1.14 degrees

    defs.NumPosition = 30;  // the margins overlap: a 4-degree arc around the group's start
    const TimebaseDialModel crowded = Model(defs, true);
    const auto small = crowded.UnitGroups();
    ASSERT_FALSE(small.empty());
    EXPECT_NEAR(4, small[0].arcEnd - small[0].arcStart, 1e-9);
    EXPECT_NEAR(crowded.StartAngle() - crowded.StepAngle() / 2 + 8 - 2, small[0].arcStart, 1e-9);
}

TEST(TimebaseDialModel, CentreTextsOfTheWorkedCases) {
    TimebaseControlDefs defs;  // SlowestPeriod 500 mS, FastestPeriod 2 uS
    const struct {
        bool fast;
        int cursor;
        int samplesPerDiv;
        const char* a;
        const char* b;
    } rows[] = {
        {false, 19, 0, "500S", "500mS"},  // 50 S lowered to the slowest period
        {false, 10, 0, "500mS", "50mS"},
        {true, 0, 0, "5uS", "2uS"},       // 500 nS raised to the fastest period
        {true, 9, 0, "5mS", "500uS"},
        {true, 9, 3, "5mS", "50uS"},      // a hundredth at 100 samples per division
        {true, 9, 5, "5mS", "10uS"},      // a five-hundredth at 500
        {true, 8, 7, "2mS", "2uS"},       // 1 uS at 2500 raised again
    };
    for (const auto& row : rows) {
        const TimebaseDialModel m = Model(defs, row.fast, row.cursor, row.samplesPerDiv);
        EXPECT_EQ(row.a, m.CentreTextA()) << row.fast << " " << row.cursor << " " << row.samplesPerDiv;
        EXPECT_EQ(row.b, m.CentreTextB()) << row.fast << " " << row.cursor << " " << row.samplesPerDiv;
    }
}

TEST(TimebaseDialModel, SamplesPerDivisionDivideTheTimebase) {
    TimebaseControlDefs defs;
    defs.FastestPeriod = PeriodTable::None();  // no fast limit
    defs.FastSpeedStart = *PeriodTable::Find(0x19);  // 1 mS at the cursor
    const char* expected[] = {"100uS", "50uS", "20uS", "10uS", "5uS", "2uS", "1uS", "500nS"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], Model(defs, true, 0, i).CentreTextB()) << "index " << i;
}

TEST(TimebaseDialModel, DerivedPeriodBelowTheTableTakesTheKnobsFastestAllowed) {
    TimebaseControlDefs defs;
    defs.FastSpeedStart = *PeriodTable::Find(0x13);  // 1 nS, index 9: ten steps leave the table
    SamplingLimits device;
    device.deviceFastest = *PeriodTable::Find(0x14);  // 10 nS
    EXPECT_EQ("1nS", Model(defs, true, 0, 7, device).CentreTextA());
    EXPECT_EQ("2uS", Model(defs, true, 0, 7, device).CentreTextB());  // the timebase limit
    defs.FastestPeriod = PeriodTable::None();
    EXPECT_EQ("10nS", Model(defs, true, 0, 7, device).CentreTextB());  // then the box's
    EXPECT_EQ("1pS", Model(defs, true, 0, 7).CentreTextB());           // then the table's shortest
}

TEST(TimebaseDialModel, TheBoxsLimitsApplyAsOnTheKnob) {
    TimebaseControlDefs defs;
    SamplingLimits device;
    device.deviceFastest = *PeriodTable::Find(0x17);  // 10 uS, slower than the 2 uS of the page
    device.deviceSlowest = *PeriodTable::Find(0x1A);  // 10 mS
    EXPECT_EQ("10uS", Model(defs, true, 0, 0, device).CentreTextB());
    EXPECT_EQ("10mS", Model(defs, false, 10, 0, device).CentreTextB());  // 50 mS lowered
}

TEST(TimebaseDialModel, HitTestAtCentreOutsideGapAndEverySector) {
    for (int positions : {20, 14}) {
        TimebaseControlDefs defs;
        defs.NumPosition = positions;
        const TimebaseDialModel m = Model(defs, true);
        // The inner half of the centre disc (R / 2 = 18) and beyond the inscribed circle miss.
        EXPECT_EQ(-1, m.HitTest(80, 100));
        EXPECT_EQ(-1, m.HitTest(80 + 18, 100));
        EXPECT_EQ(-1, m.HitTest(80 + 80, 100));
        EXPECT_EQ(-1, m.HitTest(80, 100 - 80));
        EXPECT_EQ(-1, m.HitTest(0, 0));
        const int atThreeOclock = m.HitTest(80 + 79, 100);
        EXPECT_EQ(static_cast<int>((90 - m.StepAngle() / 2) / m.StepAngle()), atThreeOclock);
        EXPECT_EQ(atThreeOclock, m.HitTest(80 + 19, 100));
        // The empty bottom step: straight down and its right half miss,
        // its left half gives n (drawn as the last position).
        EXPECT_EQ(-1, m.HitTest(80, 100 + 40));
        EXPECT_EQ(-1, m.HitTest(80 + 3, 100 + 40));
        EXPECT_EQ(positions, m.HitTest(80 - 3, 100 + 40));
        for (int p = 0; p < positions; ++p) {
            for (double radius : {20.0, 50.0, 75.0}) {
                const DialPoint at = At(80, 100, m.Angle(p), radius);
                EXPECT_EQ(p, m.HitTest(at.x, at.y)) << positions << " positions, position " << p << " r " << radius;
            }
        }
    }
}

TEST(TimebaseDialModel, HitTestFollowsThePanelsSize) {
    TimebaseControlDefs defs;
    const TimebaseDialModel big(320, 400, defs, true, 0, 0, SamplingLimits{});
    EXPECT_EQ(-1, big.HitTest(160 + 36, 200));  // R = 73 there
    EXPECT_NE(-1, big.HitTest(160 + 150, 200));
}

TEST(TimebaseDialModel, WheelStepsOnePositionAndStopsAtTheEnds) {
    const struct {
        int cursor;
        int rotation;
        int positions;
        int expected;
    } rows[] = {
        {5, -120, 20, 6},   {5, -360, 20, 6},   {5, 120, 20, 4},  {5, 1, 20, 4},
        {19, -120, 20, 19},  // towards the user at the last position stays there
        {0, 120, 20, 0},     {19, -120, 14, 13}, {19, 120, 14, 18},  // beyond the last: down by one only
        {5, 0, 20, 5},       {0, -120, 1, 0},    {-1, 120, 20, 0},  {-1, -120, 20, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, TimebaseDialModel::WheelCursor(row.cursor, row.rotation, row.positions))
            << row.cursor << " " << row.rotation << " " << row.positions;
}

TEST(TimebaseDialModel, CursorIsDrawnWithinThePositions) {
    TimebaseControlDefs defs;
    defs.NumPosition = 14;
    EXPECT_EQ(13, Model(defs, false, 19).DrawnCursor());
    EXPECT_EQ(0, Model(defs, false, -4).DrawnCursor());
    EXPECT_EQ(Model(defs, false, 13).Pointer(), Model(defs, false, 19).Pointer());
    EXPECT_EQ(Model(defs, false, 0).Pointer(), Model(defs, false, -4).Pointer());
}

// A hand-edited file may hold 1 to 48 positions and codes of no period.
TEST(TimebaseDialModel, PositionsAndCodesOutsideTheChoicesShowBlanks) {
    const struct {
        int positions;
        int slowMax;
        int fastStart;
        int cursor;
        bool slowBase;         // the slow dial has a first position
        int fastLabels;        // labelled positions of the fast dial
        const char* fastA;     // text A of the fast dial at the cursor
    } rows[] = {
        {1, 0x5E, 0x56, 0, true, 1, "5uS"},
        {48, 0x5E, 0x56, 0, false, 28, "5uS"},     // slow base stepped below the table
        {48, 0x5E, 0x56, 40, false, 28, "---"},    // fast cursor past the table
        {20, kNone, kNone, 5, false, 0, "---"},    // unknown codes load as "none"
        {20, 0x3F, 0x07, 5, false, 0, "---"},      // codes of no table entry
        {20, 0x1F, 0x1F, 0, true, 3, "1000S"},     // 1000, 2000, 5000 S, then past the table
        {0, 0x5E, 0x56, 3, true, 1, "5uS"},        // no positions at all: drawn as one
        {-5, 0x5E, 0x56, 3, true, 1, "5uS"},
    };
    for (const auto& row : rows) {
        TimebaseControlDefs defs;
        defs.NumPosition = row.positions;
        defs.SlowSpeedMax = PeriodValue(row.slowMax);
        defs.FastSpeedStart = PeriodValue(row.fastStart);
        const TimebaseDialModel slow = Model(defs, false, row.cursor, 7);
        const TimebaseDialModel fast = Model(defs, true, row.cursor, 7);
        const std::string what = std::to_string(row.positions) + " positions";
        EXPECT_EQ(row.slowBase, slow.Base() != nullptr) << what;
        EXPECT_EQ(row.slowBase, !slow.UnitGroups().empty()) << what;
        int labelled = 0;
        for (int p = 0; p < fast.NumPositions(); ++p)
            labelled += fast.LabelAt(p).empty() ? 0 : 1;
        EXPECT_EQ(row.fastLabels, labelled) << what;
        EXPECT_EQ(row.fastA, fast.CentreTextA()) << what;
        if (std::string(row.fastA) == "---")
            EXPECT_EQ("---", fast.CentreTextB()) << what;
        else
            EXPECT_NE("---", fast.CentreTextB()) << what;
        for (const TimebaseDialModel* m : {&slow, &fast}) {
            EXPECT_GE(m->NumPositions(), 1);
            EXPECT_GE(m->DrawnCursor(), 0);
            EXPECT_LT(m->DrawnCursor(), m->NumPositions());
            for (int p = -1; p <= m->NumPositions(); ++p)
                (void)m->LabelAt(p);
            m->Pointer();
            for (int i = 0; i <= m->NumPositions(); ++i)
                m->Boundary(i);
            for (int x = 0; x < kW; x += 7)
                for (int y = 0; y < kH; y += 7) {
                    const int hit = m->HitTest(x, y);
                    EXPECT_GE(hit, -1);
                    EXPECT_LE(hit, m->NumPositions());
                }
        }
    }
}

}  // namespace
