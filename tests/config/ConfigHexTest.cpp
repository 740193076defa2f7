/*
 * Tests ConfigHex's mapping between an int Value and its eight check boxes. First come the pure
 * conversions BoxesOf and ValueOf, then a hosted control whose clicks rebuild Value from the
 * boxes. Box 0 is leftmost and stands for bit 7, and only the low byte is shown.
 */
#include "ConfigPageHost.h"
#include "config/ConfigHex.h"

#include <wx/checkbox.h>

namespace {

// pattern needs at least kBits characters. Character i is box i from the left, checked when it is
// '1'.
ConfigHex::Boxes BoxesFrom(const char* pattern) {
    ConfigHex::Boxes boxes{};
    for (int i = 0; i < ConfigHex::kBits; ++i)
        boxes[i] = pattern[i] == '1';
    return boxes;
}

TEST(ConfigHexBits, ValueShowsItsLowByteBit7Leftmost) {
    const struct {
        int value;
        const char* boxes;  // left to right
    } rows[] = {
        {0x00, "00000000"}, {0x05, "00000101"}, {0x80, "10000000"}, {0x01, "00000001"},
        {0xFF, "11111111"}, {0x1A5, "10100101"},  // bit 8 is not shown
        {-1, "11111111"},   {-91, "10100101"},    // -91 holds 0xA5 in its low byte
    };
    for (const auto& row : rows)
        EXPECT_EQ(BoxesFrom(row.boxes), ConfigHex::BoxesOf(row.value)) << "value " << row.value;
}

TEST(ConfigHexBits, BoxesGiveTheByteBack) {
    EXPECT_EQ(0x80, ConfigHex::ValueOf(BoxesFrom("10000000")));
    EXPECT_EQ(0x05, ConfigHex::ValueOf(BoxesFrom("00000101")));
    // Round trip over every byte value 0..255.
    for (int value = 0; value <= 0xFF; ++value)
        EXPECT_EQ(value, ConfigHex::ValueOf(ConfigHex::BoxesOf(value)));
}

class ConfigHexTest : public ConfigPageHost {
protected:
    // The control is hosted and laid out first, then given its value and shown, as the page does
    // it.
    ConfigHex* MakeHex(int value) {
        auto* hex = new ConfigHex(frame);
        Host(hex);
        hex->Value = value;
        hex->ShowValues();
        return hex;
    }
    static std::string Shown(const ConfigHex* hex) {
        std::string boxes;
        for (int i = 0; i < ConfigHex::kBits; ++i)
            boxes += hex->GetBox(i)->GetValue() ? '1' : '0';
        return boxes;
    }
};

TEST_F(ConfigHexTest, BoxesAreNamedByTheirBitLeftToRight) {
    ConfigHex* hex = MakeHex(0);
    for (int i = 0; i < ConfigHex::kBits; ++i) {
        // Box i carries the name of bit 7 - i, so box 0 is ID_HEXDIGIT7, and the boxes' x
        // positions rise from left to right.
        EXPECT_EQ(wxString::Format("ID_HEXDIGIT%d", 7 - i), hex->GetBox(i)->GetName());
        EXPECT_TRUE(hex->GetBox(i)->GetLabel().empty());
        if (i > 0) {
            EXPECT_LT(hex->GetBox(i - 1)->GetPosition().x, hex->GetBox(i)->GetPosition().x);
        }
    }
}

TEST_F(ConfigHexTest, ClicksRebuildTheValueFromTheBoxes) {
    ConfigHex* hex = MakeHex(0);
    EXPECT_EQ("00000000", Shown(hex));
    Toggle(hex->GetBox(0));
    EXPECT_EQ(0x80, hex->Value);
    Toggle(hex->GetBox(0));
    EXPECT_EQ(0, hex->Value);

    hex->Value = 0x05;
    hex->ShowValues();
    EXPECT_EQ("00000101", Shown(hex));
    EXPECT_EQ(0x05, hex->Value);
}

TEST_F(ConfigHexTest, BitsAboveTheByteStayUntilTheFirstClick) {
    for (int value : {0x1A5, -91}) {
        ConfigHex* hex = MakeHex(value);
        EXPECT_EQ("10100101", Shown(hex)) << value;
        hex->ShowValues();
        EXPECT_EQ(value, hex->Value) << "showing is not a click";
        // Value is rebuilt from the eight boxes alone. 0x1A5 shows 0xA5, and clearing bit 0 gives
        // 0xA4, which drops bit 8 and also the sign bits of -91.
        Toggle(hex->GetBox(7));  // clears bit 0
        EXPECT_EQ(0xA4, hex->Value) << value;
    }
}

}  // namespace
