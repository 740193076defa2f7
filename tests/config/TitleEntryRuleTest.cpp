// What a title or version entry keeps of an edit: always one line that the
// settings file loads back, never less of the old text than the edit left.
#include "config/TitleEntryRule.h"
#include "settings/ApplTitle.h"

#include <gtest/gtest.h>

namespace {

// Every length in these tests is counted in characters against this limit.
constexpr size_t kLimit = ApplTitle::kMaxTextLength;

wxString Repeat(char c, size_t count) { return wxString(c, count); }

// When the edit fits, Fit keeps the caret where it is and turns each control character into one
// blank, so "v1\r\n\t2\x7F" keeps its seven characters. Dollar signs, ampersands and leading or
// trailing blanks are kept as typed.
TEST(TitleEntryRule, AnEditThatFitsIsKeptWithControlCharactersAsBlanks) {
    const struct {
        const char* before;
        const char* after;
        long caret;
        const char* kept;
    } cases[] = {
        {"Scope", "Scopes", 6, "Scopes"},
        {"Scope", "", 0, ""},
        {"", "two\nlines", 9, "two lines"},
        {"v", "v1\r\n\t2\x7F", 7, "v1   2 "},
        {"", "  $HOME & R&D ", 14, "  $HOME & R&D "},
    };
    for (const auto& c : cases) {
        const TitleEntryRule::Fitted fitted = TitleEntryRule::Fit(c.before, c.after, c.caret);
        EXPECT_EQ(fitted.text, c.kept) << c.after;
        EXPECT_EQ(fitted.insertionPoint, c.caret) << c.after;
    }
    // A text of exactly the limit is kept whole.
    const wxString full = Repeat('a', kLimit);
    EXPECT_EQ(TitleEntryRule::Fit("", full, kLimit).text, full);
}

// When the edit is too long, the old text's unchanged start and end are kept and only the inserted
// part is cut. With "Scope" becoming "Sc" + paste + "ope", the five old characters stay, the paste
// keeps kLimit - 5, and the caret lands after it at 2 + kLimit - 5. An insert at the start that
// gets no room leaves the caret at 0.
TEST(TitleEntryRule, ATooLongEditKeepsTheOldTextAndAsMuchOfTheNewPartAsFits) {
    const wxString full = Repeat('a', kLimit);
    const wxString paste = Repeat('z', 300);
    const struct {
        const char* what;
        wxString before;
        wxString after;
        long caret;
        wxString kept;
        long keptCaret;
    } cases[] = {
        // Select all, paste: the delete and the insert reach the entry as one edit.
        {"paste over all", "Scope", paste, 300, paste.Left(kLimit), static_cast<long>(kLimit)},
        // The delete reached the entry first, then the insert.
        {"paste into empty", "", paste, 300, paste.Left(kLimit), static_cast<long>(kLimit)},
        {"paste in the middle", "Scope", "Sc" + paste + "ope", 302, "Sc" + paste.Left(kLimit - 5) + "ope",
         static_cast<long>(kLimit - 3)},
        {"paste over a selected middle", "Scope", "S" + paste + "e", 301, "S" + paste.Left(kLimit - 2) + "e",
         static_cast<long>(kLimit - 1)},
        {"one more at the end", full, full + "b", kLimit + 1, full, static_cast<long>(kLimit)},
        {"one more at the start", full, "b" + full, 1, full, 0},
        {"a paste with line breaks", "", "x\ny" + paste, 303, "x y" + paste.Left(kLimit - 3),
         static_cast<long>(kLimit)},
        {"a paste over a text it starts like", "zzX", paste, 300, paste.Left(kLimit), static_cast<long>(kLimit)},
        {"a longer old text (never kept)", Repeat('x', 300), Repeat('x', 301), 301, Repeat('x', kLimit),
         static_cast<long>(kLimit)},
    };
    for (const auto& c : cases) {
        const TitleEntryRule::Fitted fitted = TitleEntryRule::Fit(c.before, c.after, c.caret);
        EXPECT_EQ(fitted.text, c.kept) << c.what;
        EXPECT_EQ(fitted.insertionPoint, c.keptCaret) << c.what;
        // Every fitted result must also pass ApplTitle::IsValidText.
        EXPECT_TRUE(ApplTitle::IsValidText(fitted.text)) << c.what;
    }
}

// A 300-character paste of one three-byte character must be cut to kLimit characters, not kLimit
// bytes.
TEST(TitleEntryRule, CountsCharactersNotBytes) {
    const wxString paste(wxUniChar(0x79C1), 300);  // 私: three bytes in UTF-8
    const TitleEntryRule::Fitted fitted = TitleEntryRule::Fit(wxString::FromUTF8("私のオシロ"), paste, 300);
    EXPECT_EQ(fitted.text, paste.Left(kLimit));
    EXPECT_EQ(fitted.text.length(), kLimit);
}

}  // namespace
