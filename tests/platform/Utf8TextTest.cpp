// Walking UTF-8 a character at a time. Every expected value is written out
// from RFC 3629's byte ranges, never asked of the code under test.
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", c);
        text += byte;
    }
    return text;
}

TEST(Utf8Text, DecodesEachCharacterAndMovesPastIt) {
    // a, é, あ, 😀, then a lead byte with its character cut short by the end.
    const std::string text = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xE3\x81";
    const std::vector<std::pair<char32_t, std::size_t>> expected = {
        {U'a', 1}, {0xE9, 3}, {0x3042, 6}, {0x1F600, 10}, {0xE3, 11}, {0x81, 12}};
    std::size_t at = 0;
    for (const auto& [character, after] : expected) {
        ASSERT_LT(at, text.size());
        EXPECT_EQ(static_cast<unsigned>(character), static_cast<unsigned>(Utf8Text::Next(text, at)));
        EXPECT_EQ(after, at);
    }
    EXPECT_EQ(text.size(), at);
}

TEST(Utf8Text, TakesOnlyTheFormsRfc3629Allows) {
    const struct {
        const char* name;
        std::string bytes;  // the character, then one ASCII byte
        std::size_t length;
    } cases[] = {
        {"ASCII", "A.", 1},
        {"the lowest two-byte form", "\xC2\x80.", 2},
        {"an overlong two-byte form", "\xC1\xBF.", 0},
        {"the highest three-byte form", "\xEF\xBF\xBF.", 3},
        {"an overlong three-byte form", "\xE0\x9F\xBF.", 0},
        {"the last before the surrogates", "\xED\x9F\xBF.", 3},
        {"a surrogate", "\xED\xA0\x80.", 0},
        {"the lowest four-byte form", "\xF0\x90\x80\x80.", 4},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF.", 0},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF.", 4},
        {"past U+10FFFF", "\xF4\x90\x80\x80.", 0},
        {"a byte that leads nothing", "\xF5\x80\x80\x80.", 0},
        {"a continuation byte alone", "\x80.", 0},
        {"a missing continuation byte", "\xE3\x81.", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.length, Utf8Text::ValidLength(c.bytes, 0)) << c.name;
    // Never past the end of the text: a character cut short there.
    const std::string cut = "\xF0\x9F\x98";
    EXPECT_EQ(0u, Utf8Text::ValidLength(std::string_view(cut), 0));
    EXPECT_EQ(0u, Utf8Text::ValidLength(std::string_view("\xE3\x81\x82", 2), 0));
}

TEST(Utf8Text, ACutAtTheBoundaryAtOrBeforeAnOffsetNeverSplitsACharacter) {
    // a あ 😀 b: characters start at 0, 1, 4 and 8.
    const std::string text = "a\xE3\x81\x82\xF0\x9F\x98\x80" "b";
    const std::size_t expected[] = {0, 1, 1, 1, 4, 4, 4, 4, 8, 9, 10};
    for (std::size_t at = 0; at < std::size(expected); ++at)
        EXPECT_EQ(expected[at], Utf8Text::BoundaryAtOrBefore(text, at)) << "offset " << at;
    EXPECT_EQ(0u, Utf8Text::BoundaryAtOrBefore("", 0));
    // Bytes that are not UTF-8 (a file name may hold any): a cut still
    // lands on a byte that is no continuation byte, or on the start.
    const std::string stray = "\x80\x80\x80";
    EXPECT_EQ(0u, Utf8Text::BoundaryAtOrBefore(stray, 2));
}

TEST(Utf8Text, AppendsTheBytesOfACodePoint) {
    const struct {
        char32_t character;
        std::string bytes;
    } cases[] = {
        {U'A', "A"},           {0x7F, "\x7F"},          {0x80, "\xC2\x80"},          {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0x3000, "\xE3\x80\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        Utf8Text::Append(c.character, out);
        EXPECT_EQ("x" + c.bytes, out) << Hex(c.bytes);
    }
}

}  // namespace
