// A backslash in a settings line, at a line's end above all, as the
// toolkit's file-config parser reads it: the text checks and the save's
// read-back key each line by ConfigLines, so it must key it as the parser
// does, or they would look at another key than the one the program reads.
#include "settings/CommonVariables.h"
#include "settings/ConfigLines.h"
#include "settings/FileTextLocale.h"
#include "settings/SettingsFile.h"
#include "support/SettingsRoundTrip.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ConfigLinesTest, ABackslashIsReadAsTheParserReadsIt) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const FileTextLocale fileLocale;
    using Kind = ConfigLines::Kind;
    struct BackslashCase {
        const char* name;
        const char* line;  // between "[Tool]" and "After=1"
        Kind kind;
        const char* key;     // an entry's name, a header's group, as the parser keys them
        const char* parsed;  // every entry the parser holds, by path in lower case, sorted
    };
    const BackslashCase cases[] = {
        // The parser trims blanks after a key, then drops a backslash left at its end.
        {"blanks after a backslash that ends the key", "Key\\ =v", Kind::Entry, "key", "/tool/after /tool/key"},
        {"a tab after it", "Key\\\t=v", Kind::Entry, "key", "/tool/after /tool/key"},
        {"an escaped backslash, then one alone", "Key\\\\\\ =v", Kind::Entry, "key\\", "/tool/after /tool/key\\"},
        {"an escaped backslash before the =", "Key\\\\=v", Kind::Entry, "key\\", "/tool/after /tool/key\\"},
        {"a backslash that ends the value", "Key=v\\", Kind::Entry, "key", "/tool/after /tool/key"},
        {"a backslash before the =", "Key\\=v", Kind::NotAnEntry, "", "/tool/after"},
        {"a backslash that ends the line", "Key\\", Kind::NotAnEntry, "", "/tool/after"},
        {"a backslash that ends a header", "[Sub\\", Kind::UnclosedHeader, "", "/tool/after"},
        {"a backslash before a header's ]", "[Sub\\]", Kind::UnclosedHeader, "", "/tool/after"},
        {"an escaped backslash before a header's ]", "[Sub\\\\]", Kind::Header, "/sub\\", "/sub\\/after"},
    };
    for (const BackslashCase& c : cases) {
        const std::string text = std::string("[Tool]\n") + c.line + "\nAfter=1\n";
        const ConfigLines lines(text);
        ASSERT_EQ(3u, lines.Lines().size()) << c.name;
        const ConfigLines::Line& line = lines.Lines()[1];
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(line.kind)) << c.name;
        if (line.kind == Kind::Entry) {
            EXPECT_EQ(c.key, lines.EntryKey(line)) << c.name;
        } else if (line.kind == Kind::Header) {
            EXPECT_EQ(c.key, lines.GroupKey(line.group)) << c.name;
        }

        // The table is the parser's reading.
        const std::unique_ptr<wxFileConfig> config = SettingsRoundTrip::ParsedUtf8(text);
        std::vector<std::string> paths;
        for (const SettingsRoundTrip::Entry& entry : SettingsRoundTrip::Entries(*config))
            paths.push_back(SettingsRoundTrip::Utf8(wxString::FromUTF8(entry.group + "/" + entry.name).Lower()));
        std::sort(paths.begin(), paths.end());
        std::string parsed;
        for (const std::string& path : paths)
            parsed += (parsed.empty() ? "" : " ") + path;
        EXPECT_EQ(c.parsed, parsed) << c.name;
    }
}

// In one of this program's groups: the key the backslash ends is that key,
// for the check of keys written twice as for a save, which writes the key's
// line anew.
TEST(ConfigLinesTest, AKeyEndedByABackslashIsThatKeyToTheChecksAndASave) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    wxString problem;
    EXPECT_EQ(nullptr, SettingsFile::Parse("[DisplayControl]\r\nGridX=1\r\nGridX\\ =5\r\n", &problem));
    EXPECT_TRUE(problem.StartsWith(wxString::FromUTF8("3 行目: "))) << problem;
    EXPECT_NE(wxNOT_FOUND, problem.Find(wxString::FromUTF8("2 行目に"))) << problem;

    const std::unique_ptr<SettingsFile::Parsed> parsed =
        SettingsFile::Parse("[DisplayControl]\r\nGridX\\ =5\r\n;end\r\n", &problem);
    ASSERT_NE(nullptr, parsed) << problem;
    CommonVariables settings;
    SettingsFile::ReadAll(*parsed->config, settings);
    EXPECT_EQ(5, settings.dispControl.GridX);
    settings.dispControl.GridX = 7;
    std::string bytes;
    SettingsSaveProblem saveProblem;
    ASSERT_TRUE(SettingsFile::Compose(parsed.get(), settings, bytes, saveProblem)) << saveProblem.reason;
    const FileTextLocale fileLocale;
    EXPECT_EQ("7", SettingsRoundTrip::ValueAt(*SettingsRoundTrip::ParsedUtf8(bytes), "/DisplayControl/GridX"));
    const std::vector<std::string> lines = SettingsRoundTrip::Lines(bytes);
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.compare(0, 5, "GridX") == 0; }))
        << bytes;
}

}  // namespace
