// Characters an editor shows as a gap or not at all (no-break and other
// Unicode spaces, the braille blank, zero-width and other format
// characters, variation selectors, Hangul fillers and the other
// default-ignorable characters) around and inside this program's keys and
// group names: each file is read as it looks, or refused naming the line
// and the character, and never read as another key while a save adds a
// second line that looks like the first. What a save wrote is read by the
// toolkit's parser and as a person reads it (the characters below taken out
// or seen as a gap), never by the settings code's own read-back. The
// process keeps the locale the program runs in ("C").
#include "settings/CommonVariables.h"
#include "settings/FileTextLocale.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "support/AssertionCount.h"
#include "support/EveryCharacterType.h"
#include "support/ScratchFolder.h"
#include "support/SettingsRoundTrip.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using SettingsRoundTrip::Printable;

// How a character of the table below looks, and so how the parser and the
// check take it: its outcomes are the same at every position.
enum Look {
    NoBreakGap,     // a gap, but no blank to glibc nor to the parser
    ParserBlank,    // a gap, and a blank to the parser (wxIsspace in C.UTF-8)
    Nothing,        // shows nothing: default-ignorable
    ByteOrderMark,  // shows nothing, and stray in a line
    AsciiSpace,
    kLooks
};
struct Unseen {
    const char* utf8;
    const char* code;  // as the messages name it
    Look look;
    bool ShowsAsAGap() const { return look == NoBreakGap || look == ParserBlank || look == AsciiSpace; }
};
// The columns of the table below: the characters of Unicode's blank and
// format categories (Zs, Cf) and ASCII's space, ...
const Unseen kOfBlankOrFormatCategory[] = {
    {"\xC2\xA0", "U+00A0", NoBreakGap},      // no-break space
    {"\xE2\x80\x87", "U+2007", NoBreakGap},  // figure space
    {"\xE2\x80\xAF", "U+202F", NoBreakGap},  // narrow no-break space
    {"\xE3\x80\x80", "U+3000", ParserBlank},  // ideographic space
    {"\xE2\x80\x8B", "U+200B", Nothing},  // zero width space
    {"\xE2\x81\xA0", "U+2060", Nothing},  // word joiner
    {"\xC2\xAD", "U+00AD", Nothing},      // soft hyphen
    {"\xEF\xBB\xBF", "U+FEFF", ByteOrderMark},  // zero width no-break space
    {" ", "U+0020", AsciiSpace},
};
// ... and those of neither that show nothing (default-ignorable) or a gap.
const Unseen kOfOtherCategories[] = {
    {"\xE2\xA0\x80", "U+2800", NoBreakGap},   // braille pattern blank, a symbol
    {"\xC2\x85", "U+0085", NoBreakGap},       // next line, a control character Unicode counts as a blank
    {"\xCD\x8F", "U+034F", Nothing},          // combining grapheme joiner
    {"\xE1\x85\x9F", "U+115F", Nothing},      // Hangul choseong filler
    {"\xE1\x85\xA0", "U+1160", Nothing},      // Hangul jungseong filler
    {"\xE1\x9E\xB4", "U+17B4", Nothing},      // Khmer vowel inherent aq
    {"\xE1\x9E\xB5", "U+17B5", Nothing},      // Khmer vowel inherent aa
    {"\xE1\xA0\x8B", "U+180B", Nothing},      // Mongolian free variation selector one
    {"\xE1\xA0\x8F", "U+180F", Nothing},      // Mongolian free variation selector four
    {"\xE3\x85\xA4", "U+3164", Nothing},      // Hangul filler
    {"\xEF\xBE\xA0", "U+FFA0", Nothing},      // half-width Hangul filler
    {"\xEF\xB8\x80", "U+FE00", Nothing},      // variation selector-1
    {"\xEF\xB8\x8F", "U+FE0F", Nothing},      // variation selector-16
    {"\xF3\xA0\x84\x80", "U+E0100", Nothing},  // variation selector-17
    {"\xF3\xA0\x87\xAF", "U+E01EF", Nothing},  // variation selector-256
};
const std::vector<Unseen> kUnseen = [] {
    std::vector<Unseen> all(std::begin(kOfBlankOrFormatCategory), std::end(kOfBlankOrFormatCategory));
    all.insert(all.end(), std::begin(kOfOtherCategories), std::end(kOfOtherCategories));
    return all;
}();

// A line as a person reads it: what shows nothing taken out, what shows as
// a gap seen as a space, and no gap seen at the line's ends, inside a
// header's brackets or before a key's '='.
std::string AsSeen(std::string line) {
    for (const Unseen& unseen : kUnseen) {
        const std::string bytes = unseen.utf8;
        const std::string shown = unseen.ShowsAsAGap() ? " " : "";
        for (std::size_t at = line.find(bytes); at != std::string::npos; at = line.find(bytes, at + shown.size()))
            line.replace(at, bytes.size(), shown);
    }
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::string seen;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != ' ') {
            seen += line[at];
            continue;
        }
        const std::size_t next = line.find_first_not_of(' ', at);
        const bool unnoticed = seen.empty() || seen.back() == '[' || next == std::string::npos || line[next] == ']' ||
                               line[next] == '=';
        if (!unnoticed)
            seen += ' ';
    }
    return seen;
}

// How many headers a person reads as [DisplayControl], and how many lines
// under them as a GridX key.
struct DisplayControlAsSeen {
    explicit DisplayControlAsSeen(const std::string& text) {
        bool under = false;
        for (const std::string& line : SettingsRoundTrip::Lines(text)) {
            const std::string seen = AsSeen(line);
            if (!seen.empty() && seen[0] == '[') {
                under = seen.substr(0, seen.find(']') + 1) == "[DisplayControl]";  // a comment may follow
                headers += under;
            } else if (under && (seen.compare(0, 6, "GridX=") == 0 || seen.compare(0, 7, "!GridX=") == 0)) {
                ++gridX;
            }
        }
    }
    int headers = 0;
    int gridX = 0;
};

TEST(ConfigTextCheckTest, TheOwnReadingOfLinesThatHoldCharactersThatShowNothing) {
    EXPECT_EQ("GridX=5", AsSeen("\xC2\xA0GridX\xE2\x80\x8B \xE3\x80\x80=5"));
    EXPECT_EQ("Grid X=5", AsSeen("Grid\xC2\xA0X=5"));
    EXPECT_EQ("[DisplayControl]", AsSeen("[ \xE2\x80\x8B" "DisplayControl\xC2\xA0]\xE3\x80\x80"));
    EXPECT_EQ("[Display Control]", AsSeen("[Display\xE3\x80\x80" "Control]"));
    EXPECT_EQ("", AsSeen("\xC2\xA0\t\xEF\xBB\xBF"));
    const DisplayControlAsSeen seen("[Tool]\r\nGridX=1\r\n[DisplayControl]\xC2\xA0\r\n GridX\xC2\xA0=2\r\n"
                                    "[Display Control]\r\nGridX=3\r\n[DisplayControl]\r\n!GridX=4\r\n");
    EXPECT_EQ(2, seen.headers);
    EXPECT_EQ(2, seen.gridX);
}

// One row per position; one outcome per look of the characters of kUnseen,
// in the order of Look:
// "=5" loads GridX 5, "=-" loads but GridX keeps its built-in value (the
// line is no key of this program's to the eye either);
// "<line>前", "<line>中", "<line>後ろ" refuses naming the line and the
// character before, inside or after the name shown; "<line>BOM" refuses it
// as a stray byte-order mark; "<line>始め" as a character that starts the
// line, which the parser passes over.
struct PositionRow {
    const char* name;
    const char* text;  // "{}" stands for the character
    const char* shown;  // a refusal names the name so
    const char* outcomes[kLooks];
};
const PositionRow kRows[] = {
    {"a key padded before its =", "[DisplayControl]\r\nGridX{}=5\r\n", "キー GridX",
     {"2後ろ", "2後ろ", "2後ろ", "2後ろ", "=5"}},
    {"a key padded before its = and an ASCII blank", "[DisplayControl]\r\nGridX{} =5\r\n", "キー GridX",
     {"2後ろ", "2後ろ", "2後ろ", "2後ろ", "=5"}},
    // A blank inside shows as a gap: "Grid X" is no key of this program's.
    {"a key holding it", "[DisplayControl]\r\nGrid{}X=5\r\n", "キー GridX",
     {"=-", "=-", "2中", "2中", "=-"}},
    {"a key indented with it", "[DisplayControl]\r\n{}GridX=5\r\n", "キー GridX",
     {"2前", "=5", "2前", "2BOM", "=5"}},
    {"a read-only key after it", "[DisplayControl]\r\n{}!GridX=5\r\n", "キー !GridX",
     {"2前", "=5", "2前", "2BOM", "=5"}},
    {"a group name padded after", "[DisplayControl{}]\r\nGridX=5\r\n", "グループ [DisplayControl]",
     {"1後ろ", "1後ろ", "1後ろ", "1後ろ", "1後ろ"}},
    {"a group name padded before", "[{}DisplayControl]\r\nGridX=5\r\n", "グループ [DisplayControl]",
     {"1前", "1前", "1前", "1前", "1前"}},
    {"a group name holding it", "[Display{}Control]\r\nGridX=5\r\n", "グループ [DisplayControl]",
     {"=-", "=-", "1中", "1中", "=-"}},
    {"a part of a group's path padded", "[RangeControl/{}Channel_1]\r\nVref=5\r\n[DisplayControl]\r\nGridX=5\r\n",
     "グループ [RangeControl/Channel_1]", {"1中", "1中", "1中", "1中", "1中"}},
    // The parser passes over what follows a header's ']'.
    {"after a header's ]", "[DisplayControl]{}\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    {"after a header's ], before a comment", "[DisplayControl]{}; the display\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    // A line that looks blank: the parser passes over it too.
    {"alone on a line", "[DisplayControl]\r\n{}\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    {"twice on a line, with a tab", "[DisplayControl]\r\n{}\t{}\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    // The parser would pass over the header, and GridX would land in the
    // group above.
    {"before a header", "[Tool]\r\n{}[DisplayControl]\r\nGridX=5\r\n", "",
     {"2始め", "=5", "2始め", "2BOM", "=5"}},
    // Another program's groups and keys are its own, here and elsewhere.
    {"in another program's group name", "[Tool{}]\r\nKey=1\r\n[Display Control{}]\r\nGridX=7\r\n"
                                        "[DisplayControl]\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    {"in another program's keys", "[Tool]\r\nName{}=1\r\nNa{}me_2=2\r\nGridX{}=7\r\n[DisplayControl]\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
    {"in another program's key in this program's group", "[DisplayControl]\r\nMemo{}=1\r\nGridX=5\r\n", "",
     {"=5", "=5", "=5", "=5", "=5"}},
};

std::string WithCharacter(const char* text, const char* character) {
    std::string result = text;
    for (std::size_t at = result.find("{}"); at != std::string::npos; at = result.find("{}", at)) {
        result.replace(at, 2, character);
        at += std::strlen(character);
    }
    return result;
}

// Each row of kRows with each of the characters: the file loads as the row
// says, and what loads saves where the parser and a person find it.
template <std::size_t kCount>
void ExpectEachPositionReadAsItLooks(const Unseen (&characters)[kCount]) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other settings tests in this program
    ScratchFolder scratch;
    const std::string path = scratch.File("Quorvelix.ini");
    const wxString wxPath = wxString::FromUTF8(path);
    AssertionCount assertions;
    const int builtInGridX = CommonVariables().dispControl.GridX;
    for (const PositionRow& row : kRows) {
        for (const Unseen& unseen : characters) {
            const std::string outcome = row.outcomes[unseen.look];
            const std::string text = WithCharacter(row.text, unseen.utf8);
            const std::string context = std::string(row.name) + ", " + unseen.code + ": " + Printable(text);
            ScratchFolder::Write(path, text);

            CommonVariables settings;
            wxString problem;
            RefusedKeys refused;
            const bool loaded = settings.Load(wxPath, &problem, &refused);
            ASSERT_EQ(outcome[0] == '=', loaded) << context << "\n" << problem;
            if (!loaded) {
                const std::string line = outcome.substr(0, outcome.find_first_not_of("0123456789"));
                const std::string what = outcome.substr(line.size());
                const wxString said = problem;
                EXPECT_TRUE(said.StartsWith(wxString::FromUTF8(line + " 行目: "))) << context << "\n" << said;
                EXPECT_NE(wxNOT_FOUND, said.Find(unseen.code)) << context << "\n" << said;
                if (what == "BOM") {
                    EXPECT_NE(wxNOT_FOUND, said.Find(wxString::FromUTF8("バイトオーダーマーク"))) << context << "\n" << said;
                } else if (what == "始め") {
                    EXPECT_NE(wxNOT_FOUND, said.Find(wxString::FromUTF8("行の始めに"))) << context << "\n" << said;
                } else {
                    EXPECT_NE(wxNOT_FOUND, said.Find(wxString::FromUTF8(std::string(row.shown) + " の"))) << context << "\n" << said;
                    EXPECT_NE(wxNOT_FOUND, said.Find(wxString::FromUTF8("の" + what + "に"))) << context << "\n" << said;
                }
                // The file is left as it is, and a save says why.
                SettingsSaveProblem saveProblem;
                EXPECT_FALSE(settings.Save(wxPath, &saveProblem)) << context;
                EXPECT_TRUE(saveProblem.ExistingKept()) << context;
                EXPECT_EQ(problem, saveProblem.reason) << context;
                EXPECT_EQ(text, ScratchFolder::Read(path)) << context;
                continue;
            }
            EXPECT_TRUE(refused.IsEmpty()) << context;
            EXPECT_EQ(outcome == "=5" ? 5 : builtInGridX, settings.dispControl.GridX) << context;

            // A save writes GridX where the parser and a person both find
            // it, once; a key the file keeps read-only it cannot change.
            settings.dispControl.GridX = 9;
            SettingsSaveProblem saveProblem;
            if (std::strstr(row.text, "!GridX") != nullptr) {
                EXPECT_FALSE(settings.Save(wxPath, &saveProblem)) << context;
                EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, saveProblem.kind) << context;
                EXPECT_NE(wxNOT_FOUND, saveProblem.reason.Find("DisplayControl/GridX")) << saveProblem.reason;
                EXPECT_EQ(text, ScratchFolder::Read(path)) << context;
                continue;
            }
            ASSERT_TRUE(settings.Save(wxPath, &saveProblem)) << context << "\n" << saveProblem.reason;
            const std::string written = ScratchFolder::Read(path);
            // The groups the file had come first, then those a save adds.
            const std::string writtenContext = context + "\nwritten, in front: " + Printable(written.substr(0, 400));
            {
                const FileTextLocale fileLocale;
                EXPECT_EQ("9", SettingsRoundTrip::ValueAt(*SettingsRoundTrip::ParsedUtf8(written), "/DisplayControl/GridX")
                                   .value_or("(none)"))
                    << writtenContext;
            }
            const DisplayControlAsSeen seen(written);
            EXPECT_EQ(1, seen.headers) << writtenContext;
            EXPECT_EQ(1, seen.gridX) << writtenContext;
            CommonVariables reloaded;
            EXPECT_TRUE(reloaded.Load(wxPath)) << writtenContext;
            EXPECT_EQ(9, reloaded.dispControl.GridX) << writtenContext;
        }
    }
    EXPECT_EQ(0, assertions.Seen());
}

TEST(ConfigTextCheckTest, ACharacterThatShowsNothingNeverMakesOneOfThisProgramsKeysAnother) {
    ExpectEachPositionReadAsItLooks(kOfBlankOrFormatCategory);
}

// Apart from the test above only so that the two run side by side: a load
// and a save of a whole settings file take the toolkit's parser some 30 ms.
TEST(ConfigTextCheckTest, ADefaultIgnorableCharacterOrABrailleBlankNeverMakesOneOfThisProgramsKeysAnother) {
    ExpectEachPositionReadAsItLooks(kOfOtherCategories);
}

// The program runs with LC_CTYPE "C"; a test, or a library, may set
// another. Each file of the table above reads the same in each.
TEST(ConfigTextCheckTest, TheTableReadsTheSameWhateverTheProcesssCharacterTypes) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ExpectTheSameInEveryCharacterType([](const char*) {
        std::string outcome;
        for (const PositionRow& row : kRows) {
            for (const Unseen& unseen : kUnseen) {
                wxString problem;
                const auto parsed = SettingsFile::Parse(WithCharacter(row.text, unseen.utf8), &problem);
                outcome += std::string(row.name) + " " + unseen.code + ": ";
                if (parsed) {
                    // What the toolkit's parser read, as the load takes it.
                    const FileTextLocale fileLocale;
                    CommonVariables settings;
                    SettingsFile::ReadAll(*parsed->config, settings);
                    outcome += "GridX " + std::to_string(settings.dispControl.GridX) + "\n";
                } else {
                    outcome += std::string(problem.utf8_str()) + "\n";
                }
            }
        }
        return outcome;
    });
}

// The text is refused, and the refusal begins with says.
void ExpectRefusedSaying(const char* text, const char* says) {
    wxString problem;
    EXPECT_EQ(nullptr, SettingsFile::Parse(text, &problem)) << Printable(text);
    EXPECT_TRUE(problem.StartsWith(wxString::FromUTF8(says))) << problem;
}

// "[ DisplayControl ]" is named as the file writes the group, not as the
// parser keys it.
TEST(ConfigTextCheckTest, ARefusalNamesTheGroupAsWritten) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[ DisplayControl ]\r\nGridX=5\r\n", "1 行目: グループ [DisplayControl] の名前の前に空白か見えない文字 (U+0020) があり"},
        {"[displaycontrol\xC2\xA0]\r\n", "1 行目: グループ [displaycontrol] の名前の後ろに空白か見えない文字 (U+00A0) があり"},
        {"[ RangeControl / Channel_1 ]\r\n", "1 行目: グループ [RangeControl/Channel_1] の名前の前に"},
        {"[DeviceConf]\r\nComport\xE2\x80\x8BName=COM5:\r\n", "2 行目: キー ComportName の中に空白か見えない文字 (U+200B) があり"},
    };
    for (const auto& c : cases)
        ExpectRefusedSaying(c.text, c.says);
}

// A character that shows nothing where a line is refused for what it holds
// is named by its code, never shown as nothing between brackets.
TEST(ConfigTextCheckTest, ARefusalNamesACharacterThatShowsNothingByItsCode) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[DeviceConf]\x01\r\n",
         "1 行目: グループの見出しの「]」の後に、空白か見えない文字 (U+0001) を含む「\x01」があり、読まれません。"},
        {"[DeviceConf]\xC2\x9F\xE2\x80\x8B\r\n",
         "1 行目: グループの見出しの「]」の後に、空白か見えない文字 (U+009F) を含む「\xC2\x9F\xE2\x80\x8B」があり、読まれません。"},
        {"[DeviceConf] x\xE2\x80\x8By\r\n",
         "1 行目: グループの見出しの「]」の後に、空白か見えない文字 (U+200B) を含む「x\xE2\x80\x8By」があり、読まれません。"},
        {"[DeviceConf] x y\r\n", "1 行目: グループの見出しの「]」の後に「x y」があり、読まれません。"},
        {"[Tool]\r\n\x01\r\n", "2 行目: 行の始めに空白か見えない文字 (U+0001) があり、見出しとも「キー=値」とも読めません。"},
        {"[Tool]\r\n\x7F[DeviceConf]\r\n",
         "2 行目: 行の始めに空白か見えない文字 (U+007F) があり、見出しとも「キー=値」とも読めません。"},
    };
    for (const auto& c : cases)
        ExpectRefusedSaying(c.text, c.says);
}

// An ASCII blank shows as itself; beside it the character the user cannot
// tell by its look is the one named, with where it is.
TEST(ConfigTextCheckTest, ARefusalNamesTheCharacterThatIsNoASCIIBlank) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[DisplayControl]\r\nGridX \xC2\xA0=5\r\n", "2 行目: キー GridX の後ろに空白か見えない文字 (U+00A0) があり"},
        {"[DisplayControl]\r\nGridX\t \xE2\x80\x8B\t=5\r\n", "2 行目: キー GridX の後ろに空白か見えない文字 (U+200B) があり"},
        {"[DisplayControl]\r\nGridX \xEF\xB8\x8F \xC2\xA0=5\r\n",
         "2 行目: キー GridX の後ろに空白か見えない文字 (U+FE0F) があり"},
        {"[ \xC2\xA0" "DisplayControl]\r\n", "1 行目: グループ [DisplayControl] の名前の前に空白か見えない文字 (U+00A0) があり"},
        // Named where it is, not where the first ASCII blank is.
        {"[ DisplayControl\xE2\xA0\x80]\r\n", "1 行目: グループ [DisplayControl] の名前の後ろに空白か見えない文字 (U+2800) があり"},
        {"[ RangeControl/ \xE3\x85\xA4" "Channel_1]\r\n",
         "1 行目: グループ [RangeControl/Channel_1] の名前の中に空白か見えない文字 (U+3164) があり"},
        {"[DisplayControl\t]\r\n", "1 行目: グループ [DisplayControl] の名前の後ろに空白か見えない文字 (U+0009) があり"},
    };
    for (const auto& c : cases)
        ExpectRefusedSaying(c.text, c.says);
}

}  // namespace
