/*
 * Checks the round trip from a wanted division count to a table item and back. ItemForGridX or
 * ItemForGridY picks an item, and GridXOfItem or GridYOfItem reads that item's divisions, with -1
 * meaning no item. X rounds up to the smallest item at or above the count. Y keeps its designed
 * items instead. Any index outside 0..count-1 reads -1, and each item maps back to its own index.
 */
#include "config/GridLookup.h"

#include <gtest/gtest.h>

namespace {

struct Lookup {
    int count;
    // Expected divisions after the round trip, not the item index, so a table can change its order
    // without changing these rows.
    int shown;  // divisions of the item shown, -1 for no item
};

TEST(GridLookup, XShowsTheSmallestItemAtLeastTheCount) {
    // For example, 7 rounds up to 8 and 13 to 16. Zero shows the smallest item, 6. Negative counts
    // and counts above 100 find no item.
    const Lookup cases[] = {{-1, -1}, {-100, -1}, {0, 6},   {6, 6},   {7, 8},    {10, 10},   {11, 12}, {13, 16},
                            {24, 24}, {25, 32},   {33, 40}, {49, 64}, {81, 100}, {100, 100}, {101, -1}, {1000, -1}};
    for (const Lookup& c : cases)
        EXPECT_EQ(GridLookup::GridXOfItem(GridLookup::ItemForGridX(c.count)), c.shown) << "count " << c.count;
}

TEST(GridLookup, YKeepsTheDesignedItemsAbove24) {
    // Y is not "smallest at or above": 25 to 28 fall back to 24 while 29 rises to 32, and 33 to 36
    // fall back to 32.
    const Lookup cases[] = {{-1, -1}, {0, 4},   {4, 4},   {5, 6},   {9, 10},  {24, 24}, {25, 24}, {28, 24},
                            {29, 32}, {33, 32}, {36, 32}, {37, 40}, {40, 40}, {41, -1}, {-7, -1}};
    for (const Lookup& c : cases)
        EXPECT_EQ(GridLookup::GridYOfItem(GridLookup::ItemForGridY(c.count)), c.shown) << "count " << c.count;
}

TEST(GridLookup, ItemsOutsideTheTablesHaveNoValue) {
    EXPECT_EQ(GridLookup::GridXOfItem(-1), -1);
    EXPECT_EQ(GridLookup::GridXOfItem(GridLookup::kXItemCount), -1);
    EXPECT_EQ(GridLookup::GridYOfItem(-1), -1);
    EXPECT_EQ(GridLookup::GridYOfItem(GridLookup::kYItemCount), -1);
    EXPECT_EQ(GridLookup::GridXOfItem(0), 6);
    EXPECT_EQ(GridLookup::GridXOfItem(GridLookup::kXItemCount - 1), 100);
    EXPECT_EQ(GridLookup::GridYOfItem(GridLookup::kYItemCount - 1), 40);
}

TEST(GridLookup, EveryItemShowsItsOwnValue) {
    // Each item must come back as itself, so no two items of one table may hold the same value.
    for (int item = 0; item < GridLookup::kXItemCount; ++item)
        EXPECT_EQ(GridLookup::ItemForGridX(GridLookup::GridXOfItem(item)), item);
    for (int item = 0; item < GridLookup::kYItemCount; ++item)
        EXPECT_EQ(GridLookup::ItemForGridY(GridLookup::GridYOfItem(item)), item);
}

}  // namespace
