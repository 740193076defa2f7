/*
 * Checks that the four period choice tables agree with PeriodTable: two timebase lists whose texts
 * end in "/DIV" and two period lists without a suffix. Each item's code must be found in
 * PeriodTable, and the value its text names must equal the value's label. The item's code must
 * also match its entry in Codes(), and each item must sit one PeriodTable index below the one
 * before it. A last test pins down how ConfigTimebasePanel::FindCodeIndex searches a code array.
 */
#include "config/ConfigTimebasePanel.h"
#include "config/PeriodChoiceTable.h"
#include "settings/PeriodTable.h"

#include <gtest/gtest.h>

namespace {

// The value an item text names, in the form of PeriodValue::Label ("500 mS/DIV" -> "500mS").
std::string Named(const char* text) {
    // The copy drops blanks and stops at the first '/', so "5000 S/DIV" becomes "5000S", and a
    // period text keeps everything but its blanks.
    std::string named;
    for (const char* c = text; *c != '\0' && *c != '/'; ++c)
        if (*c != ' ')
            named += *c;
    return named;
}

TEST(PeriodChoiceTable, EveryItemsCodeIsTheValueItsTextNames) {
    const struct {
        const PeriodChoiceTable& table;
        int count;
        const char* first;
        const char* last;
        const char* suffix;
    } tables[] = {
        {PeriodChoiceTable::SlowestTimebase(), 21, "5000 S/DIV", "1 mS/DIV", "/DIV"},
        {PeriodChoiceTable::FastestTimebase(), 18, "500 uS/DIV", "1 nS/DIV", "/DIV"},
        {PeriodChoiceTable::SlowestPeriod(), 13, "100 S", "10 mS", ""},
        {PeriodChoiceTable::FastestPeriod(), 18, "500 uS", "1 nS", ""},
    };
    for (const auto& t : tables) {
        ASSERT_EQ(t.count, t.table.Count()) << t.first;
        EXPECT_STREQ(t.first, t.table.At(0).text);
        EXPECT_STREQ(t.last, t.table.At(t.count - 1).text);
        for (int i = 0; i < t.count; ++i) {
            const PeriodChoiceTable::Item& item = t.table.At(i);
            const PeriodValue* period = PeriodTable::Find(item.code);
            ASSERT_NE(nullptr, period) << item.text;
            EXPECT_EQ(Named(item.text), period->Label(false).ToStdString()) << item.text;
            // This is an ends-with check written out by hand; with the empty suffix of the period
            // tables it always holds.
            EXPECT_TRUE(std::string(item.text).size() >= std::string(t.suffix).size() &&
                        std::string(item.text).substr(std::string(item.text).size() - std::string(t.suffix).size()) ==
                            t.suffix)
                << item.text;
            EXPECT_EQ(item.code, t.table.Codes()[i]);
            if (i > 0) {  // slowest first, one table step apart
                // With 21 items, the last SlowestTimebase item therefore sits 20 table indexes
                // below the first.
                EXPECT_EQ(PeriodTable::Find(t.table.At(i - 1).code)->Index() - 1, period->Index()) << item.text;
            }
        }
    }
    // The relative checks above would still pass if a whole table were shifted along PeriodTable,
    // so a few absolute codes are pinned here.
    EXPECT_EQ(0x5B, PeriodChoiceTable::SlowestPeriod().At(7).code);     // "500 mS"
    EXPECT_EQ(0x5F, PeriodChoiceTable::SlowestTimebase().At(0).code);   // "5000 S/DIV"
    EXPECT_EQ(0x13, PeriodChoiceTable::FastestTimebase().At(17).code);  // "1 nS/DIV"
}

// Only the first count entries are searched, and -1 means not found. 0x1F sits at index 2, so it
// is missed with a count of 2, and a count of 0 finds nothing.
TEST(PeriodChoiceTable, FindCodeIndexLooksAmongTheFirstCountCodes) {
    const int codes[] = {0x5F, 0x2F, 0x1F, 0x2F};
    EXPECT_EQ(0, ConfigTimebasePanel::FindCodeIndex(0x5F, codes, 4));
    EXPECT_EQ(1, ConfigTimebasePanel::FindCodeIndex(0x2F, codes, 4));  // the first match
    EXPECT_EQ(-1, ConfigTimebasePanel::FindCodeIndex(0x1F, codes, 2));
    EXPECT_EQ(-1, ConfigTimebasePanel::FindCodeIndex(0xFF, codes, 4));
    EXPECT_EQ(-1, ConfigTimebasePanel::FindCodeIndex(0x5F, codes, 0));
}

}  // namespace
