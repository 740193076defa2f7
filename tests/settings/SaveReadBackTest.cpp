// What a save keeps of the file it replaces: every line of other programs
// and every comment in its group, in its order, repeated ones too; the
// guard that refuses a text that would not (tried on texts that the toolkit's
// own placement of new groups makes); and the comparison of the settings
// read back.
#include "settings/CommonVariables.h"
#include "settings/ConfigEntries.h"
#include "settings/ConfigLines.h"
#include "settings/FileTextLocale.h"
#include "settings/KeptLines.h"
#include "settings/SettingsFile.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text the toolkit writes for original with the built-in settings
// written into it, as it places new groups itself: after the last key of
// the file's last group.
std::string ToolkitPlacement(const std::string& original) {
    const FileTextLocale fileLocale;
    wxLogNull quiet;  // the parser's warnings of the lines it ignores
    wxMemoryInputStream in(original.data(), original.size());
    wxFileConfig config(in, wxConvUTF8);
    SettingsFile::WriteAll(config, CommonVariables());
    class Bytes : public wxOutputStream {
    public:
        std::string text;

    protected:
        size_t OnSysWrite(const void* buffer, size_t size) override {
            text.append(static_cast<const char*>(buffer), size);
            return size;
        }
    } out;
    config.Save(out, wxConvUTF8);
    return out.text;
}

// The header above each line of a text, for the lines asked about: found by
// reading the text as a person does, a line at a time.
std::string HeaderAbove(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    std::string header = "(none)";
    for (std::string current; std::getline(lines, current);) {
        if (!current.empty() && current.back() == '\r')
            current.pop_back();
        if (current == line)
            return header;
        if (!current.empty() && current[0] == '[')
            header = current;
    }
    return "(not there)";
}

TEST(KeptLinesTest, FindsALineLostAddedOrUnderAnotherGroup) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const FileTextLocale fileLocale;
    struct LinesCase {
        const char* name;
        std::string before;
        std::function<std::string(const std::string&)> after;
        std::vector<const char*> says;  // empty: the same
    };
    const auto as = [](const char* text) { return [text](const std::string&) { return std::string(text); }; };
    const LinesCase cases[] = {
        {"a comment that closes the last group, behind new groups", "[OtherTool]\nTimeout=30\n;Retry=3\n",
         ToolkitPlacement, {"3 行目", ";Retry=3", "[OtherTool]", "書き込む内容では"}},
        {"a comment that closes a group, behind its new sibling",
         "[RangeControl]\n[RangeControl/Channel_1]\nx=1\n;c1\n[Other]\ny=1\n", ToolkitPlacement,
         {"4 行目", ";c1", "[RangeControl/Channel_1]", "[RangeControl/Channel_2"}},
        // The parser ignores the second line; new groups would take it in.
        {"a key the parser ignored, under a new group", "[DisplayControl]\n!GridX=7\nGridX=9\n", ToolkitPlacement,
         {"GridX=9", "元のファイルにない行"}},
        {"a line lost", "[Tool]\nA=1\nB=2\n", as("[Tool]\nA=1\n"), {"3 行目", "B=2", "[Tool]", "なくなります"}},
        {"a repeated line lost", "[Tool]\nK=1\nK=1\n", as("[Tool]\nK=1\n"), {"3 行目", "K=1", "なくなります"}},
        {"a line added", "[Tool]\nA=1\nB=2\n", as("[Tool]\nA=1\nX=9\nB=2\n"), {"書き込む内容の 3 行目", "X=9"}},
        {"a line added at the end", "[Tool]\nA=1\n", as("[Tool]\nA=1\n;x\n"), {"書き込む内容の 3 行目", ";x"}},
        {"a value changed", "[Tool]\nA=1\n", as("[Tool]\nA=2\n"), {"2 行目", "A=1"}},
        // Their order is the file's: a comment belongs to the key after it.
        {"two lines of a group swapped", "[Tool]\nA=1\nB=2\n", as("[Tool]\nB=2\nA=1\n"), {"B=2"}},
        {"a comment moved past its key", "[Tool]\n;about A\nA=1\n", as("[Tool]\nA=1\n;about A\n"), {"A=1"}},
        {"a key with a slash lost beside its group", "[RangeControl]\nChannel_1/Vref=2\n[RangeControl/Channel_1]\n",
         as("[RangeControl]\n[RangeControl/Channel_1]\n"), {"Channel_1/Vref=2", "[RangeControl]"}},
        {"a line before the first group lost", ";top\n[Tool]\n", as("[Tool]\n"), {";top", "最初のグループの見出しの前"}},
        // What a save may do.
        {"this program's keys changed and its groups added", "[DisplayControl]\nGridX=5\n;c\n",
         as("[DisplayControl]\nGridX=7\nHoldOff=3\n;c\n[DeviceConf]\nComportName=COM1:\n"), {}},
        {"this program's keys in other case", "[displaycontrol]\ngridx=5\n", as("[DISPLAYCONTROL]\nGridX=7\n"), {}},
        {"this program's keys in another order", "[DisplayControl]\nGridY=4\nNote=a\nGridX=5\n",
         as("[DisplayControl]\nGridX=7\nNote=a\nGridY=4\n"), {}},
        {"blank lines dropped", "[Tool]\n\n \nA=1\n\n", as("[Tool]\r\nA=1\r\n"), {}},
        {"a key with a slash kept beside its group", "[RangeControl]\nChannel_1/Vref=2\n",
         as("[RangeControl]\nChannel_1/Vref=2\n[RangeControl/Channel_1]\nVref=2.5\n"), {}},
        {"another program's group in other case", "[Tool]\nA=1\n", as("[TOOL]\nA=1\n"), {"[Tool]"}},
    };
    for (const LinesCase& c : cases) {
        const ConfigLines before(c.before);
        const std::string afterText = c.after(c.before);
        const ConfigLines after(afterText);
        wxString why;
        const bool same = KeptLines::Same(before, after, SettingsFile::Own(), &why);
        EXPECT_EQ(c.says.empty(), same) << c.name << "\n" << afterText << why;
        for (const char* said : c.says)
            EXPECT_NE(wxNOT_FOUND, why.Find(wxString::FromUTF8(said))) << c.name << ": " << why;
    }
}

TEST(KeptLinesTest, ToolkitPlacementIsWhatTheCasesAboveAssume) {
    // The guard's cases stand on the toolkit's own placement: a new group
    // after the last key of the file's last group.
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const std::string text = ToolkitPlacement("[OtherTool]\nTimeout=30\n;Retry=3\n");
    EXPECT_NE("[OtherTool]", HeaderAbove(text, ";Retry=3")) << text;
}

TEST(ReadBackTest, ComparesTheSettingsEntryByEntry) {
    using Entries = std::vector<ConfigEntries::Entry>;
    struct EntriesCase {
        const char* name;
        Entries a, b;
        const char* path;  // of the first difference; null: none
        bool inA, inB;
    };
    const EntriesCase cases[] = {
        {"the same", {{"/G/x", "1"}, {"/G/y", "2"}}, {{"/G/x", "1"}, {"/G/y", "2"}}, nullptr, false, false},
        {"in another order", {{"/G/x", "1"}, {"/G/y", "2"}}, {{"/G/y", "2"}, {"/G/x", "1"}}, nullptr, false, false},
        {"a value differs", {{"/G/x", "1"}, {"/G/y", "2"}}, {{"/G/x", "1"}, {"/G/y", "3"}}, "/G/y", true, true},
        {"only in the first", {{"/G/x", "1"}, {"/G/y", "2"}}, {{"/G/x", "1"}}, "/G/y", true, false},
        {"only in the second", {{"/G/x", "1"}}, {{"/G/w", "0"}, {"/G/x", "1"}, {"/G/z", "9"}}, "/G/w", false, true},
    };
    for (const EntriesCase& c : cases) {
        const ConfigEntries::Difference difference = ConfigEntries::FirstDifference(c.a, c.b);
        EXPECT_EQ(c.path != nullptr, difference.Any()) << c.name;
        if (c.path == nullptr)
            continue;
        EXPECT_EQ(c.path, difference.path) << c.name;
        EXPECT_EQ(c.inA, difference.inA) << c.name;
        EXPECT_EQ(c.inB, difference.inB) << c.name;
    }
}

// A title the editor never makes (it takes no control character), which
// the file's format cannot hold: the toolkit writes its line up to the NUL
// and the next line after it.
TEST(ReadBackTest, ATitleThatWouldNotReadBackIsNotWrittenAndTheKeyIsNamed) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    CommonVariables settings;
    settings.applTitle.Title = wxString(L"Scope\0Two", 9);
    std::string bytes;
    SettingsSaveProblem problem;
    EXPECT_FALSE(SettingsFile::Compose(nullptr, settings, bytes, problem));
    EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, problem.kind);
    EXPECT_TRUE(problem.reason.StartsWith(wxString::FromUTF8("キー ApplicationTitle/Title: "))) << problem.reason;
}

// A file that Load refuses never reaches a save; given one all the same, the
// text the save would write is refused by the next load's own checks, and
// the line named is one of that text.
TEST(ReadBackTest, ATextTheNextLoadWouldRefuseIsNotWrittenAndTheLineIsTheTexts) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const FileTextLocale fileLocale;
    wxLogNull quiet;  // the parser's warning of the key met twice
    const std::string text = "[DeviceConf]\nComportName=COM5:\nComportName=COM6:\n";
    wxMemoryInputStream in(text.data(), text.size());
    SettingsFile::Parsed unchecked{ConfigLines(text), std::make_unique<wxFileConfig>(in, wxConvUTF8)};
    std::string bytes;
    SettingsSaveProblem problem;
    EXPECT_FALSE(SettingsFile::Compose(&unchecked, CommonVariables(), bytes, problem));
    EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, problem.kind);
    EXPECT_TRUE(problem.reason.StartsWith(wxString::FromUTF8("書き込む内容の 3 行目: "))) << problem.reason;
}

// The toolkit writes back the lines its parser kept; where it would not (a
// configuration that has lost a line of the file stands for it here), the
// text is refused and the line named, though it would load.
TEST(ReadBackTest, ATextThatWouldLoseALineOfTheFileIsNotWritten) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    const FileTextLocale fileLocale;
    const std::string file = "[Tool]\nA=1\nB=2\n";
    const std::string kept = "[Tool]\nA=1\n";
    wxMemoryInputStream in(kept.data(), kept.size());
    SettingsFile::Parsed parsed{ConfigLines(file), std::make_unique<wxFileConfig>(in, wxConvUTF8)};
    std::string bytes;
    SettingsSaveProblem problem;
    EXPECT_FALSE(SettingsFile::Compose(&parsed, CommonVariables(), bytes, problem));
    EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, problem.kind);
    EXPECT_TRUE(problem.reason.StartsWith(wxString::FromUTF8("3 行目「B=2」(グループ [Tool]) が"))) << problem.reason;
}

// A save keeps what other programs and the user wrote, each line in the
// group it was in: the saved text is read here a line at a time.
TEST(ReadBackTest, ASaveKeepsEveryOtherLineInItsGroup) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    ScratchFolder folder;
    const std::string path = folder.File("Quorvelix.ini");
    struct KeepCase {
        const char* name;
        std::string text;
        std::vector<std::pair<const char*, const char*>> kept;  // line, header above it
    };
    const KeepCase cases[] = {
        {"a comment closing the last group", "[OtherTool]\r\nTimeout=30\r\n;Retry=3\r\n",
         {{"Timeout=30", "[OtherTool]"}, {";Retry=3", "[OtherTool]"}}},
        {"a comment closing a group of this program's",
         "[RangeControl]\r\n[RangeControl/Channel_1]\r\nNumPosition=9\r\n;c1\r\n[Other]\r\ny=1\r\n",
         {{";c1", "[RangeControl/Channel_1]"}, {"y=1", "[Other]"}}},
        {"a comment closing a nested group", "[A/B]\r\nx=1\r\n;c\r\n", {{"x=1", "[A/B]"}, {";c", "[A/B]"}}},
        {"comments in this program's group", "; top\r\nRootKey=1\r\n[DisplayControl]\r\nGridX=3\r\n; end\r\n",
         {{"; top", "(none)"}, {"RootKey=1", "(none)"}, {"; end", "[DisplayControl]"}}},
        {"a key with a slash beside the group it names",
         "[RangeControl]\r\nChannel_1/Vref=2\r\n[RangeControl/Channel_1]\r\nVref=2.5\r\n",
         {{"Channel_1/Vref=2", "[RangeControl]"}}},
        {"another program's key with a slash", "[Paths]\r\nSub/x=1\r\n[Paths/Sub]\r\nx=2\r\n",
         {{"Sub/x=1", "[Paths]"}, {"x=2", "[Paths/Sub]"}}},
        {"another program's read-only key twice", "[Tool]\r\n!Locked=1\r\n!Locked=2\r\n",
         {{"!Locked=1", "[Tool]"}, {"!Locked=2", "[Tool]"}}},
        {"a read-only key, then the key", "[Tool]\r\n!Locked=1\r\nLocked=2\r\n",
         {{"!Locked=1", "[Tool]"}, {"Locked=2", "[Tool]"}}},
        {"another program's key twice", "[Tool]\r\nK=1\r\nK=2\r\n", {{"K=1", "[Tool]"}, {"K=2", "[Tool]"}}},
    };
    for (const KeepCase& c : cases) {
        ScratchFolder::Write(path, c.text);
        CommonVariables settings;
        ASSERT_TRUE(settings.Load(wxString::FromUTF8(path))) << c.name;
        settings.dispControl.GridX = 7;
        SettingsSaveProblem problem;
        ASSERT_TRUE(settings.Save(wxString::FromUTF8(path), &problem)) << c.name << ": " << problem.reason;
        const std::string saved = ScratchFolder::Read(path);
        for (const auto& [line, header] : c.kept)
            EXPECT_EQ(header, HeaderAbove(saved, line)) << c.name << ": " << line << "\n" << saved;
        EXPECT_EQ("[DisplayControl]", HeaderAbove(saved, "GridX=7")) << c.name;
        // The next start reads it, and a second save changes nothing.
        CommonVariables loaded;
        ASSERT_TRUE(loaded.Load(wxString::FromUTF8(path))) << c.name;
        EXPECT_EQ(7, loaded.dispControl.GridX) << c.name;
        ASSERT_TRUE(loaded.Save(wxString::FromUTF8(path))) << c.name;
        EXPECT_EQ(saved, ScratchFolder::Read(path)) << c.name;
    }
}

}  // namespace
