// Where the parts of the range control byte lie, and that the layout the
// editor allocates survives the settings file.
#include "ConfigPageHost.h"
#include "config/PartLayout.h"
#include "settings/CommonVariables.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// One table row: the bit count of each part in part order, with the first bit and the mask
// expected for each part.
struct AllocationCase {
    std::array<int, 4> bits;
    std::array<int, 4> firstBits;
    std::array<int, 4> masks;
};

class PartAllocation : public ::testing::TestWithParam<AllocationCase> {};

// The expected values pack the parts upward from bit 0. Each part's first bit is the sum of the
// counts before it, and its mask is that many ones shifted there. For {2, 2, 3, 0} this gives
// first bits 0, 2, 4, 7, and part 3 gets 0b111 << 4 = 0x70. A part of 0 bits still gets a first
// bit, but its mask is 0.
TEST_P(PartAllocation, PacksThePartsFromBitZeroInPartOrder) {
    const AllocationCase& c = GetParam();
    const PartLayout::Allocation parts = PartLayout::Allocate(c.bits);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.firstBits[i], parts[i].firstBit) << "part " << i + 1;
        EXPECT_EQ(c.masks[i], parts[i].mask) << "part " << i + 1;
    }
}

// The 3,3,3,3 row shows that Allocate does not clip to eight bits: part 4 starts at bit 9 with
// mask 0xE00. In the last row the counts become 3, 0, 2, 0, so part 3 starts at 3 with mask 0x18.
INSTANTIATE_TEST_SUITE_P(
    Table, PartAllocation,
    ::testing::Values(AllocationCase{{2, 2, 3, 0}, {0, 2, 4, 7}, {0x03, 0x0C, 0x70, 0x00}},
                      AllocationCase{{1, 1, 1, 1}, {0, 1, 2, 3}, {0x01, 0x02, 0x04, 0x08}},
                      AllocationCase{{3, 3, 3, 3}, {0, 3, 6, 9}, {0x007, 0x038, 0x1C0, 0xE00}},
                      AllocationCase{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      // A part of 0 bits takes the first bit of the part after it.
                      AllocationCase{{0, 2, 0, 1}, {0, 0, 2, 2}, {0x00, 0x03, 0x00, 0x04}},
                      // Counts outside 0..3 (never from the choices) are taken as their nearest end.
                      AllocationCase{{5, -1, 2, 0}, {0, 3, 3, 5}, {0x07, 0x00, 0x18, 0x00}}));

// Only one part is declared in use, yet parts 3 and 4 get their positions and masks. So
// AssignPartBits works from every segment's numControlBits, not from NumControlDevide.
TEST(PartLayout, AssignPartBitsAllocatesAllFourPartsFromTheirRecordsWhateverThePartCount) {
    RangeControlDefs defs;
    defs.NumControlDevide = 1;
    const int bits[4] = {2, 2, 3, 0};
    for (int i = 0; i < 4; ++i)
        defs.Segments[i].numControlBits = bits[i];
    PartLayout::AssignPartBits(defs);
    EXPECT_EQ(4, defs.Segments[2].controlBitPosition);
    EXPECT_EQ(0x70, defs.Segments[2].controlBitMask);
    EXPECT_EQ(7, defs.Segments[3].controlBitPosition);
    EXPECT_EQ(0, defs.Segments[3].controlBitMask);
}

// The bit count of each part, the value put in NumControlDevide, and the ascending indexes
// expected to be marked in the Boundaries array.
struct BoundaryCase {
    std::array<int, 4> bits;
    int partsInUse;
    std::vector<int> shown;
};

class PartBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

// The marked indexes are collected into a vector so that a failure lists them. In every row,
// indexes 0 and 8 appear even with no parts in use. Between them appear the first bits of the
// parts in use that lie inside the byte.
TEST_P(PartBoundaries, SeparatorsStandAtTheFirstBitOfEveryPartInUseInsideTheByte) {
    const BoundaryCase& c = GetParam();
    RangeControlDefs defs;
    defs.NumControlDevide = c.partsInUse;
    for (int i = 0; i < 4; ++i)
        defs.Segments[i].numControlBits = c.bits[i];
    PartLayout::AssignPartBits(defs);
    const PartLayout::Boundaries shown = PartLayout::VisibleBoundaries(defs);
    std::vector<int> boundaries;
    for (int k = 0; k < PartLayout::kBoundaries; ++k)
        if (shown[k])
            boundaries.push_back(k);
    EXPECT_EQ(c.shown, boundaries);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartBoundaries,
    ::testing::Values(BoundaryCase{{2, 2, 3, 0}, 4, {0, 2, 4, 7, 8}},
                      BoundaryCase{{2, 3, 1, 0}, 3, {0, 2, 5, 8}},
                      BoundaryCase{{1, 1, 1, 1}, 2, {0, 1, 8}},
                      BoundaryCase{{2, 2, 3, 1}, 0, {0, 8}},
                      // Part 4 starts at bit 9, outside the byte: no boundary, never index 9.
                      BoundaryCase{{3, 3, 3, 0}, 4, {0, 3, 6, 8}},
                      BoundaryCase{{3, 3, 3, 3}, 4, {0, 3, 6, 8}},
                      // Part 4 starting at bit 8 marks the byte's own edge.
                      BoundaryCase{{3, 3, 2, 2}, 4, {0, 3, 6, 8}}));

// AssignPartBits is not called, so VisibleBoundaries reads the stored controlBitPosition as it
// stands. Part 1 at bit 12 and part 2 at bit -3 add nothing, part 3 at bit 5 marks index 5, and
// the byte edges 0 and 8 stay marked.
TEST(PartLayout, AStoredFirstBitOutsideTheByteOrNegativeGivesNoBoundary) {
    RangeControlDefs defs;
    defs.NumControlDevide = 3;
    defs.Segments[0].controlBitPosition = 12;
    defs.Segments[1].controlBitPosition = -3;
    defs.Segments[2].controlBitPosition = 5;
    const PartLayout::Boundaries shown = PartLayout::VisibleBoundaries(defs);
    const PartLayout::Boundaries expected = {true, false, false, false, false, true, false, false, true};
    EXPECT_EQ(expected, shown);
}

// The expected pattern is the state shifted left by the first bit, keeping the low byte. For
// example, 7 << 6 = 0x1C0 gives 0xC0. A first bit outside 0..7 gives 0.
TEST(PartLayout, StatePatternsAreTheStateShiftedToTheFirstBitWithinTheByte) {
    struct Case {
        int firstBit, state, pattern;
    };
    const Case cases[] = {
        {2, 3, 0x0C}, {0, 5, 0x05}, {4, 7, 0x70}, {6, 7, 0xC0},  // bit 8 of the state falls off
        {7, 1, 0x80}, {8, 1, 0x00}, {9, 7, 0x00},                  // parts outside the byte
        {0, 0, 0x00}, {-1, 3, 0x00}, {40, 1, 0x00},                // no undefined shifts
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pattern, PartLayout::StatePattern(c.firstBit, c.state)) << c.firstBit << "/" << c.state;
}

// The expected count is 2 to the power of the bit count, with the count taken as 0 to 3. So 7 bits
// give 8 states and -1 bits give 1 state.
TEST(PartLayout, StateCountFollowsTheBitCount) {
    EXPECT_EQ(1, PartLayout::StateCount(0));
    EXPECT_EQ(2, PartLayout::StateCount(1));
    EXPECT_EQ(4, PartLayout::StateCount(2));
    EXPECT_EQ(8, PartLayout::StateCount(3));
    EXPECT_EQ(8, PartLayout::StateCount(7));
    EXPECT_EQ(1, PartLayout::StateCount(-1));
}

// The scratch folder and GroupsUnder used below come from ConfigPageHost.
class PartLayoutFile : public ConfigPageHost {};

// A layout of 3,3,3,3 puts part 4 at bit 9 with mask 0xE00, past the byte. This test checks that
// such values survive a save and a load, and that saving the loaded settings again gives the same
// segment groups.
TEST_F(PartLayoutFile, ThreeThreeThreeThreeComesBackWithEverySegmentKeyEqual) {
    CommonVariables written;
    for (RangeControlDefs& defs : written.rangeControlDefs) {
        defs.NumControlDevide = 4;
        for (RangeControlSeg& segment : defs.Segments)
            segment.numControlBits = 3;
        PartLayout::AssignPartBits(defs);
    }
    const std::string first = scratch.File("first.ini");
    ASSERT_TRUE(written.Save(wxString::FromUTF8(first)));

    CommonVariables loaded;
    ASSERT_TRUE(loaded.Load(wxString::FromUTF8(first)));
    const int firstBits[4] = {0, 3, 6, 9};
    const int masks[4] = {0x007, 0x038, 0x1C0, 0xE00};
    // The loaded values are checked for the first two channels.
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i) {
            const RangeControlSeg& segment = loaded.rangeControlDefs[ch].Segments[i];
            EXPECT_EQ(3, segment.numControlBits);
            EXPECT_EQ(firstBits[i], segment.controlBitPosition) << "channel " << ch + 1 << " part " << i + 1;
            EXPECT_EQ(masks[i], segment.controlBitMask) << "channel " << ch + 1 << " part " << i + 1;
        }
    }
    const std::string second = scratch.File("second.ini");
    ASSERT_TRUE(loaded.Save(wxString::FromUTF8(second)));
    const std::string a = ScratchFolder::Read(first);
    const std::string b = ScratchFolder::Read(second);
    // The non-empty check stops the comparison from passing when neither file yields anything
    // under the prefix.
    for (const char* group : {"RangeControlDefs/Channel_1/Segment_", "RangeControlDefs/Channel_2/Segment_"}) {
        const std::vector<std::string> before = GroupsUnder(a, group);
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(before, GroupsUnder(b, group)) << group;
    }
}

}  // namespace
