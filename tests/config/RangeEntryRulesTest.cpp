// Which texts the range pages accept in their ratio, gain and reference
// voltage entries; when a changed bit-field definition makes the rows decode
// again; how far the rows scroll on a small screen.
#include "config/PartDecodingSnapshot.h"
#include "config/RangeEntryRules.h"
#include "config/RowScroller.h"
#include "settings/RangeControlElement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One text to try, whether the parser must accept it, and the value it must then store; for a
// refused text the value field is not read.
struct EntryCase {
    const char* text;
    bool valid;
    double value;
};

// Leading blanks, a plus sign and exponent form pass, while a trailing blank, hex, nan, inf,
// negatives, "1e400" (which overflows a double) and anything outside 0.2 to 1000 are refused;
// "0.19" and "1000.01" sit just past each bound.
TEST(RangeEntryRules, RatiosAreWholeFiniteDecimalsFromPointTwoToAThousand) {
    const EntryCase cases[] = {
        {"0.2", true, 0.2},   {"1000", true, 1000},   {"  12.5", true, 12.5}, {"+3", true, 3},
        {"2e2", true, 200},   {"1.00", true, 1.0},    {"0.19", false, 0},     {"1000.01", false, 0},
        {"1000.5", false, 0}, {"", false, 0},         {" ", false, 0},        {"abc", false, 0},
        {"12x", false, 0},    {"12 ", false, 0},      {"nan", false, 0},      {"NaN", false, 0},
        {"inf", false, 0},    {"-inf", false, 0},     {"0x10", false, 0},     {"1e400", false, 0},
        {"-5", false, 0},     {"0", false, 0},        {"0.1", false, 0},      {"1e308", false, 0},
    };
    for (const EntryCase& c : cases) {
        // -7 is a value that no accepted text parses to, so the else branch can prove that a
        // refused call leaves the output untouched.
        double value = -7;
        // The text is streamed in quotes so that the empty and blank-only cases can be told apart
        // in a failure message.
        EXPECT_EQ(c.valid, RangeEntryRules::ParseRatio(wxString::FromUTF8(c.text), &value)) << '"' << c.text << '"';
        if (c.valid)
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        else
            EXPECT_EQ(-7, value) << "refused text changed the value: " << c.text;
    }
}

// The bounds 0.001 and 1000 are both accepted, and "1e-3" stores the same 0.001. "-0", "0.000" and
// the hex float "0x1p1" are refused with the rest.
TEST(RangeEntryRules, ReferenceVoltagesAreWholeDecimalsFromAThousandthUpToAThousand) {
    // Below 0.001 V the entry's three decimals would show "0.000".
    const EntryCase cases[] = {
        {"2.5", true, 2.5},   {" 3.3", true, 3.3},    {"0.001", true, 0.001}, {"1e-3", true, 0.001},
        {"0.0009", false, 0}, {"1e-300", false, 0},
        {"1000", true, 1000}, {"1000.5", false, 0},   {"5000", false, 0},     {"1e308", false, 0},
        {"0", false, 0},      {"0.000", false, 0},    {"-1", false, 0},       {"-0", false, 0},
        {"nan", false, 0},    {"inf", false, 0},      {"3.3x", false, 0},     {"", false, 0},
        {"3.3 ", false, 0},   {"0x1p1", false, 0},
    };
    for (const EntryCase& c : cases) {
        double value = -7;
        EXPECT_EQ(c.valid, RangeEntryRules::ParseVref(wxString::FromUTF8(c.text), &value)) << '"' << c.text << '"';
        if (c.valid)
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        else
            EXPECT_EQ(-7, value) << c.text;
    }
}

// Take records the definitions, and DiffersFrom must report true only for fields the decoding
// reads: the segment count, each segment's bit position, mask and six flags, and each element's
// polarity, sign, ratios and gains. With NumControlDevide at 2, segments 2 and 3 lie beyond the
// count.
TEST(PartDecodingSnapshot, TellsChangesThatDecodingSeesAndIgnoresTheRest) {
    RangeControlDefs defs;
    defs.NumControlDevide = 2;
    defs.Segments[0].controlBitMask = 3;
    defs.Segments[1].controlBitPosition = 2;
    defs.Segments[1].controlBitMask = 4;
    PartDecodingSnapshot snapshot;
    snapshot.Take(defs);
    // Comparing against the very definitions just taken must report no change.
    EXPECT_FALSE(snapshot.DiffersFrom(defs));

    // Memos, and parts beyond the count, decode nothing.
    defs.Segments[0].memo = "changed";
    defs.Segments[0].Elements[1].memo = "changed";
    defs.Segments[3].controlFlag_1 = true;
    defs.Segments[2].Elements[0].AmpGain1 = 9;
    EXPECT_FALSE(snapshot.DiffersFrom(defs));

    // A name for the failure message and a captureless lambda, which converts to a plain function
    // pointer.
    struct Change {
        const char* name;
        void (*apply)(RangeControlDefs&);
    };
    const Change changes[] = {
        {"count", [](RangeControlDefs& d) { d.NumControlDevide = 3; }},
        {"first bit", [](RangeControlDefs& d) { d.Segments[1].controlBitPosition = 3; }},
        {"mask", [](RangeControlDefs& d) { d.Segments[0].controlBitMask = 1; }},
        {"flag", [](RangeControlDefs& d) { d.Segments[1].controlFlag_5 = true; }},
        {"polarity", [](RangeControlDefs& d) { d.Segments[0].Elements[3].Polarity = 1; }},
        {"sign", [](RangeControlDefs& d) { d.Segments[1].Elements[7].SignedData = 1; }},
        {"ratio", [](RangeControlDefs& d) { d.Segments[0].Elements[2].AttnRatio3 = 2; }},
        {"gain", [](RangeControlDefs& d) { d.Segments[1].Elements[0].AmpGain2 = 0.5; }},
    };
    for (const Change& change : changes) {
        // Each change is applied to a fresh copy made with Assign, so every case tests one field
        // alone and leaves defs as the snapshot saw it.
        RangeControlDefs changed;
        changed.Assign(defs);
        change.apply(changed);
        EXPECT_TRUE(snapshot.DiffersFrom(changed)) << change.name;
    }

    // Every stage's flag and factor count, the last ones too.
    bool RangeControlSeg::*const flags[] = {&RangeControlSeg::controlFlag_1, &RangeControlSeg::controlFlag_2,
                                            &RangeControlSeg::controlFlag_3, &RangeControlSeg::controlFlag_4,
                                            &RangeControlSeg::controlFlag_5, &RangeControlSeg::controlFlag_6};
    // Member pointers let one loop reach every stage's flag and factor by index; segment 1 and
    // element 5 of segment 0 both lie within the count of 2.
    double RangeControlElement::*const factors[] = {
        &RangeControlElement::AttnRatio1, &RangeControlElement::AttnRatio2, &RangeControlElement::AttnRatio3,
        &RangeControlElement::AmpGain1,   &RangeControlElement::AmpGain2,   &RangeControlElement::AmpGain3};
    for (int stage = 0; stage < 6; ++stage) {
        RangeControlDefs flagged;
        flagged.Assign(defs);
        flagged.Segments[1].*flags[stage] = true;
        EXPECT_TRUE(snapshot.DiffersFrom(flagged)) << "flag of stage " << stage;
        RangeControlDefs factored;
        factored.Assign(defs);
        factored.Segments[0].Elements[5].*factors[stage] = 2;
        EXPECT_TRUE(snapshot.DiffersFrom(factored)) << "factor of stage " << stage;
    }
}

// VisibleHeight keeps content while page fits within limit; otherwise it takes the overshoot off
// content, bounded below by kMinVisibleHeight and above by content. For example, 460 with page 700
// over limit 600 gives 460 - 100 = 360, while a 500-pixel overshoot would leave nothing and falls
// to the least height.
TEST(RowScroller, RowsKeepTheirFullHeightUnlessThePageWouldPassItsLimit) {
    struct Case {
        int content, page, limit, visible;
    };
    const int least = RowScroller::kMinVisibleHeight;
    const Case cases[] = {
        {460, 700, 1000, 460},                 // fits: every row visible
        {460, 600, 600, 460},                  // exactly fits
        {460, 700, 600, 460 - (700 - 600)},
        {460, 1100, 600, least},               // never below the least height
        {100, 1100, 600, 100},                 // nor above the rows' own height
    };
    // The message lists the three inputs so that a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, RowScroller::VisibleHeight(c.content, c.page, c.limit))
            << c.content << " " << c.page << " " << c.limit;
}

}  // namespace
