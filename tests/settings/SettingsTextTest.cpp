/*
 * Checks two SettingsText helpers, each through a table of cases. Decode turns bytes into UTF-8
 * line by line, or refuses them with a message. WithCrLf adds a CR before each LF that lacks one.
 */
#include "settings/SettingsText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case expects one of two results: the whole text converted, or a refusal that names the
// first line neither reading accepts.
TEST(SettingsTextTest, EachLineIsReadInTheEncodingItWasWrittenIn) {
    struct DecodeCase {
        const char* name;
        std::string bytes;
        std::string utf8;  // what is read, when the file is taken
        int refusedLine;   // else the line named, from 1
    };
    // The byte strings are written in escapes so that each case pins exact bytes. The case names
    // and their comments say what each case is meant to exercise.
    const DecodeCase cases[] = {
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF[A]\r\nB=\xE3\x81\x82\r\n", "[A]\r\nB=\xE3\x81\x82\r\n", 0},
        {"Shift-JIS", "B=\x82\xA0\r\n", "B=\xE3\x81\x82\r\n", 0},
        // 実験用 in each: one line of another encoding decides only itself.
        {"a Shift-JIS line in a UTF-8 file", "T=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8\r\nX=\x8E\xC0\x8C\xB1\x97\x70\r\n",
         "T=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8\r\nX=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8\r\n", 0},
        {"a UTF-8 line in a Shift-JIS file", "X=\x8E\xC0\x8C\xB1\x97\x70\nT=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8",
         "X=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8\nT=\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8", 0},
        {"lone CR and LF end lines too", "\x82\xA0\rB\n\x82\xA0\r\r\n", "\xE3\x81\x82\rB\n\xE3\x81\x82\r\r\n", 0},
        {"the highest code point", "A=\xF4\x8F\xBF\xBF", "A=\xF4\x8F\xBF\xBF", 0},
        {"the last before the surrogates", "A=\xED\x9F\xBF", "A=\xED\x9F\xBF", 0},
        {"the first past them", "A=\xEE\x80\x80", "A=\xEE\x80\x80", 0},
        {"a byte-order mark inside the file", "A=1\n\xEF\xBB\xBF[B]\n", "A=1\n\xEF\xBB\xBF[B]\n", 0},
        // Not UTF-8 (an overlong '/'), but half-width katakana in Shift-JIS.
        {"an overlong form that is Shift-JIS", "A=\xC0\xAF", "A=\xEF\xBE\x80\xEF\xBD\xAF", 0},
        {"a user-defined Shift-JIS character", "A=\xF0\x40", "A=\xEE\x80\x80", 0},
        {"nothing but a byte-order mark", "\xEF\xBB\xBF", "", 0},
        {"the lowest four-byte form", "A=\xF0\x90\x80\x80", "A=\xF0\x90\x80\x80", 0},
        // U+FFFF in four bytes: not UTF-8, but a user-defined character and
        // two half-width katakana in Shift-JIS.
        {"a four-byte overlong form that is Shift-JIS", "A=\xF0\x8F\xBF\xBF",
         "A=\xEE\x81\x8E\xEF\xBD\xBF\xEF\xBD\xBF", 0},
        // The toolkit's UTF-8 conversion takes these three.
        {"past U+10FFFF", "A=1\r\nB=\xF4\x90\x80\x80\r\n", "", 2},
        {"an overlong line feed", "A=\xE0\x80\x8A", "", 1},
        {"an overlong line feed in four bytes", "A=1\nB=\xF0\x80\x80\x8A\n", "", 2},
        {"a surrogate", "\r\nA=\xED\xA0\x80", "", 2},
        {"a byte neither reading takes", "A=1\rB=2\rC=\x80\r", "", 3},
        {"a character cut short at the end", "A=1\nB=\xF0\x9F\x98", "", 2},
        {"a NUL character", std::string("A=1\r\nB=\0\r\n", 10), "", 2},
    };
    for (const DecodeCase& c : cases) {
        std::string utf8;
        wxString problem;
        // Decode reports through its return value. On success the converted text goes to utf8; on
        // refusal a message goes to problem.
        const bool taken = SettingsText::Decode(c.bytes, utf8, &problem);
        // A refusedLine of 0 stands for "taken", so Decode must return false exactly when the case
        // names a line.
        EXPECT_EQ(c.refusedLine == 0, taken) << c.name;
        if (taken) {
            EXPECT_EQ(c.utf8, utf8) << c.name;
            // On success only the converted text is checked. On refusal only the message is
            // checked, and the contents of utf8 are never examined.
            continue;
        }
        // The message must start with the 1-based line number in this form. For example, the case
        // with refusedLine 3 expects "3 行目: " at the start.
        EXPECT_TRUE(problem.StartsWith(wxString::Format(wxString::FromUTF8("%d 行目: "), c.refusedLine)))
            << c.name << ": " << problem;
        // The message must also mention UTF-8 somewhere after that prefix.
        EXPECT_NE(wxNOT_FOUND, problem.Find("UTF-8")) << c.name << ": " << problem;
    }
}

// An LF already preceded by a CR is left alone. A CR with no LF after it is copied through
// unchanged.
TEST(SettingsTextTest, WritesACrBeforeEachLfThatHasNone) {
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"a\nb\r\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\rb\n", "a\rb\r\n"},  // a lone CR is the text's own
        {"a\r\r\n", "a\r\r\n"},
        {"", ""},
        {"T=\xE3\x81\x82\n", "T=\xE3\x81\x82\r\n"},
    };
    // PrintToString quotes the input with escapes, so a failure shows the CR and LF bytes of the
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, SettingsText::WithCrLf(c.utf8)) << testing::PrintToString(c.utf8);
}

}  // namespace
