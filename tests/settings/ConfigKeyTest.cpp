// A number in the settings file is read as an editor shows it: what shows as
// a gap or nothing around it (Unicode's blanks, the characters that show
// nothing, ASCII's blanks) is no part of it, as the file's own blanks are
// not; what stands inside it leaves a number the editor would not take,
// which is refused by its key. Read in the locale the program runs in ("C").
#include "settings/CommonVariables.h"
#include "settings/ConfigKey.h"
#include "settings/FileTextLocale.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "support/ScratchFolder.h"
#include "support/ScratchStateHome.h"
#include "support/SettingsRoundTrip.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SettingsRoundTrip::Printable;

// Each shows as a gap or as nothing; the parser trims none of them after a
// value, and of those before it only its own blanks (U+3000, ASCII's).
const struct {
    const char* utf8;
    const char* code;
} kAround[] = {
    {" ", "U+0020"},
    {"\t", "U+0009"},
    {"\xC2\xA0", "U+00A0"},          // no-break space
    {"\xE2\x80\x87", "U+2007"},      // figure space
    {"\xE2\x80\xAF", "U+202F"},      // narrow no-break space
    {"\xE3\x80\x80", "U+3000"},      // ideographic space
    {"\xE2\x80\xA8", "U+2028"},      // line separator
    {"\xC2\x85", "U+0085"},          // next line, a control character Unicode counts as a blank
    {"\xE2\xA0\x80", "U+2800"},      // braille pattern blank
    {"\xE2\x80\x8B", "U+200B"},      // zero width space
    {"\xE2\x81\xA0", "U+2060"},      // word joiner
    {"\xC2\xAD", "U+00AD"},          // soft hyphen
    {"\xEF\xBB\xBF", "U+FEFF"},      // zero width no-break space
    {"\xE2\x80\x8E", "U+200E"},      // left-to-right mark
    {"\xCD\x8F", "U+034F"},          // combining grapheme joiner
    {"\xE1\xA0\x8B", "U+180B"},      // Mongolian free variation selector one
    {"\xEF\xB8\x8F", "U+FE0F"},      // variation selector-16
    {"\xF3\xA0\x84\x80", "U+E0100"}, // variation selector-17
    {"\xE3\x85\xA4", "U+3164"},      // Hangul filler
    {"\xEF\xBE\xA0", "U+FFA0"},      // half-width Hangul filler
};

// Where the character stands, "{}"; "#" stands for the number.
const struct {
    const char* value;
    bool read;  // else refused, the field kept
} kPlaces[] = {
    {"#{}", true},
    {"{}#", true},
    {"{}#{}", true},
    {" {} # {} ", true},
    {"{}{}#{}\t", true},
    {"-{}#", false},  // the sign stands apart from the digits to the eye too
};

std::string Placed(const char* pattern, const std::string& number, const char* character) {
    std::string text;
    for (const char* c = pattern; *c != '\0'; ++c)
        text += *c == '#' ? number : *c == '{' ? std::string(character) : *c == '}' ? std::string() : std::string(1, *c);
    return text;
}

struct Loaded {
    bool parsed = false;
    int gridX = 0;
    double vref = 0;
    RefusedKeys refused;
};

Loaded Load(const std::string& text) {
    Loaded loaded;
    wxString problem;
    const auto parsed = SettingsFile::Parse(text, &problem);
    if (!parsed)
        return loaded;
    loaded.parsed = true;
    CommonVariables settings;
    {
        const FileTextLocale fileLocale;  // as the load reads the configuration
        SettingsFile::ReadAll(*parsed->config, settings, &loaded.refused);
    }
    loaded.gridX = settings.dispControl.GridX;
    loaded.vref = settings.rangeControl[0].GetVref();
    return loaded;
}

TEST(ConfigKeyTest, WhatShowsAsAGapOrNothingAroundANumberIsNoPartOfIt) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other settings tests in this program
    const CommonVariables builtIn;
    const int keptGridX = builtIn.dispControl.GridX;
    const double keptVref = builtIn.rangeControl[0].GetVref();
    ASSERT_NE(5, keptGridX);
    ASSERT_NE(3.75, keptVref);
    for (const auto& around : kAround) {
        for (const auto& place : kPlaces) {
            const std::string gridX = Placed(place.value, "5", around.utf8);
            const std::string vref = Placed(place.value, "3.75", around.utf8);
            const std::string text = "[DisplayControl]\r\nGridX=" + gridX + "\r\n[RangeControl/Channel_1]\r\n"
                                     "VrefModified=1\r\nVref=" + vref + "\r\n";
            const std::string context = std::string(around.code) + " " + place.value + ": " + Printable(text);
            const Loaded loaded = Load(text);
            ASSERT_TRUE(loaded.parsed) << context;
            if (place.read) {
                EXPECT_EQ(5, loaded.gridX) << context;
                EXPECT_EQ(3.75, loaded.vref) << context;
                EXPECT_TRUE(loaded.refused.IsEmpty()) << context << "\n" << loaded.refused.Describe();
            } else {
                EXPECT_EQ(keptGridX, loaded.gridX) << context;
                EXPECT_EQ(keptVref, loaded.vref) << context;
                EXPECT_EQ(2u, loaded.refused.Count()) << context << "\n" << loaded.refused.Describe();
            }
        }
    }
}

// Inside a number a character that shows nothing would make "1\u200B6" look
// like 16, and a blank "1\u00A06" like two numbers: neither is read, and
// the notice names the line and the character, as for a key (of an ASCII
// blank beside it, the character that is none).
TEST(ConfigKeyTest, ANumberHoldingACharacterThatShowsAsAGapOrNothingIsRefused) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ScratchStateHome stateHome;
    ScratchFolder scratch;
    const std::string path = scratch.File("Quorvelix.ini");
    const int keptGridX = CommonVariables().dispControl.GridX;
    for (const auto& around : kAround) {
        const std::string text = std::string("[DisplayControl]\r\nGridX=1") + around.utf8 + "6\r\n";
        const Loaded loaded = Load(text);
        ASSERT_TRUE(loaded.parsed) << around.code;
        EXPECT_EQ(keptGridX, loaded.gridX) << around.code;
        EXPECT_EQ(std::vector<wxString>{"DisplayControl/GridX"}, loaded.refused.FirstKeys()) << around.code;

        ScratchFolder::Write(path, "; the lab's settings\r\n" + text);
        CommonVariables settings;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(wxString::FromUTF8(path), nullptr, &refused)) << around.code;
        EXPECT_EQ(wxString::FromUTF8(std::string("範囲外または読めない値: 1 個\nDisplayControl/GridX: 3 行目の値の中に"
                                                 "空白か見えない文字 (") +
                                     around.code + ") があります"),
                  refused.Describe())
            << around.code;
    }
}

// What a load takes so, a save writes as the number alone, and the next
// load reads it.
TEST(ConfigKeyTest, ANumberReadWithoutWhatSurroundedItIsSavedAndReadBack) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ScratchStateHome stateHome;
    ScratchFolder scratch;
    const std::string path = scratch.File("Quorvelix.ini");
    const wxString wxPath = wxString::FromUTF8(path);
    const char* const texts[] = {
        "[DisplayControl]\r\nGridX=\xC2\xA0" "5\xE2\x80\x8B\r\nHoldOff=7\xEF\xB8\x8F\r\n",
        "[DisplayControl]\r\nGridX=5\xE3\x80\x80\r\nHoldOff=\xE3\x85\xA4" "7\r\n",
    };
    for (const char* text : texts) {
        ScratchFolder::Write(path, text);
        CommonVariables settings;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(wxPath, nullptr, &refused)) << Printable(text);
        EXPECT_TRUE(refused.IsEmpty()) << Printable(text);
        EXPECT_EQ(5, settings.dispControl.GridX) << Printable(text);
        EXPECT_EQ(7, settings.dispControl.HoldOff) << Printable(text);
        settings.dispControl.GridX = 9;
        SettingsSaveProblem problem;
        ASSERT_TRUE(settings.Save(wxPath, &problem)) << Printable(text) << "\n" << problem.reason;
        CommonVariables reloaded;
        ASSERT_TRUE(reloaded.Load(wxPath, nullptr, &refused)) << Printable(text);
        EXPECT_EQ(9, reloaded.dispControl.GridX) << Printable(text);
        EXPECT_EQ(7, reloaded.dispControl.HoldOff) << Printable(text);
    }
}

// The one rule the numbers and the port name are read by.
TEST(ConfigKeyTest, TheShownPartOfAValueLeavesOutWhatShowsAsAGapOrNothingAtItsEnds) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"\xE3\x80\x80 COM5:\xEF\xB8\x8F\t", "COM5:"},
        {"\xE2\xA0\x80" "5\xF3\xA0\x87\xAF", "5"},                // U+2800, U+E01EF
        {"\xE1\x85\x9F" "5\xE1\x85\xA0", "5"},                    // U+115F, U+1160
        {"\xE1\x9E\xB4" "5\xE1\x9E\xB5", "5"},                    // U+17B4, U+17B5
        {"\xE1\xA0\x8F" "5\xEF\xB8\x80", "5"},                    // U+180F, U+FE00
        {"1\xC2\xA0" "2\xE2\x80\x8B" "3", "1\xC2\xA0" "2\xE2\x80\x8B" "3"},  // inside: stays
        {"\xD8\x80" "5", "\xD8\x80" "5"},                          // U+0600 shows
        {"\xE2\x80\x8B\xC2\xA0", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.shown), ConfigKey::ShownPart(wxString::FromUTF8(c.value))) << Printable(c.value);
}

}  // namespace
