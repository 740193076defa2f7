/*
 * Checks SwitchElementRules in two ways: the mapping in both directions between a coupling
 * choice's item index and its stored code, and which of notes and editors each control type shows.
 * Out-of-range input gives -1 or an empty optional.
 */
#include "config/SwitchElementRules.h"
#include "settings/InputSwitchControl.h"

#include <gtest/gtest.h>

namespace {

TEST(SwitchElementRules, CouplingItemsAndCodesMapBothWays) {
    // Item order of the choice: "AC 接続", "DC 接続", "GND接続".
    const struct {
        int item;
        int code;
    } rows[] = {{0, kCouplingAC}, {1, kCouplingDC}, {2, kCouplingGND}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.code, SwitchElementRules::CodeOfItem(row.item)) << "item " << row.item;
        EXPECT_EQ(row.item, SwitchElementRules::ItemOfCode(row.code)) << "code " << row.code;
    }
    // No selection keeps the stored code; a code outside 0..2 selects nothing.
    for (int item : {-1, 3, 100})
        EXPECT_EQ(-1, SwitchElementRules::CodeOfItem(item)) << "item " << item;
    for (int code : {-1, 3, 255})
        EXPECT_EQ(-1, SwitchElementRules::ItemOfCode(code)) << "code " << code;
}

// Visibility is compared as a whole, four flags per type, and EXPECT_NE checks that each known
// type shows exactly one of notes and editors. Types -1, 3 and 7 must return no value at all.
TEST(SwitchElementRules, ControlTypeShowsEitherNotesOrEditors) {
    using V = SwitchElementRules::Visibility;
    const struct {
        int type;
        V shown;
    } rows[] = {
        {kControlFixed, V{true, false, true, false}},
        {kControlFromDevice, V{true, false, false, false}},
        {kControlFromPc, V{false, true, false, true}},
    };
    for (const auto& row : rows) {
        const auto shown = SwitchElementRules::VisibilityFor(row.type);
        // ASSERT ends the whole test on an empty result, which keeps the next lines from
        // dereferencing an empty optional.
        ASSERT_TRUE(shown.has_value()) << "type " << row.type;
        EXPECT_EQ(row.shown, *shown) << "type " << row.type;
        EXPECT_NE(shown->notes, shown->editors) << "type " << row.type;
    }
    for (int type : {-1, 3, 7})
        EXPECT_FALSE(SwitchElementRules::VisibilityFor(type).has_value()) << "type " << type;
}

}  // namespace
