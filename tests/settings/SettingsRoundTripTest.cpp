// Generated settings files, shared with other programs and written in more
// than one encoding, through a load, a save of changed settings and the
// next load: what a file holds is read as it was meant, a save keeps it, and
// a file the load cannot read as meant is refused, naming the line, rather
// than read as something else. What each file means comes from the
// generator; what a save wrote is read by the toolkit's parser and a line at
// a time (support/SettingsRoundTrip.h), never by the settings code's own
// read-back.
#include "settings/CommonVariables.h"
#include "settings/FileTextLocale.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "support/AssertionCount.h"
#include "support/ScratchFolder.h"
#include "support/SettingsRoundTrip.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using SettingsRoundTrip::Printable;
using SettingsRoundTrip::Utf8;

// What can go wrong with a generated file, each at most once. All but the
// last refuse the file on load, naming the line.
enum class Flaw {
    None,
    Unreadable,             // a line that neither UTF-8 nor Shift-JIS takes
    StrayMark,              // a byte-order mark before a header or a key
    NotAnEntry,             // a line the parser would skip
    UnclosedHeader,         // "[DeviceConf": the parser would skip it
    TextAfterHeader,        // "[DeviceConf] ComportName=COM9:": the key would be lost
    OwnKeyTwice,            // "!GridX=7" then "GridX=9" in one of this program's groups
    BlanksInOwnHeader,      // "[ DisplayControl ]": not that group to the parser
    UnseenBeforeEquals,     // "GridX　=5", U+00A0, U+200B or U+FE0F there: another key to the parser
    UnseenIndent,           // a key indented with U+00A0, U+200B or U+3164: the same
    ReadOnlyGridX,          // "!GridX=": a save that changes GridX is refused
};
constexpr int kFlaws = static_cast<int>(Flaw::ReadOnlyGridX);

bool NeedsOwnGroup(Flaw flaw) {
    return flaw == Flaw::OwnKeyTwice || flaw == Flaw::BlanksInOwnHeader || flaw == Flaw::UnseenBeforeEquals ||
           flaw == Flaw::UnseenIndent;
}

// A text as the file writes it and as the parser reads it.
struct Text {
    wxString written;
    wxString meant;
};

const char kIdeographicBlank[] = "\xE3\x80\x80";  // U+3000, 81 40 in Shift-JIS
// Characters an editor does not show, or shows as a gap, that the parser
// takes for part of a name: no-break spaces, the braille blank, a zero-width
// space, a byte-order mark inside a line, and the other default-ignorable
// characters (a combining grapheme joiner, Hangul fillers, Khmer inherent
// vowels, variation selectors).
const char* const kUnseen[] = {
    "\xC2\xA0", "\xE2\x80\xAF", "\xE2\xA0\x80", "\xE2\x80\x8B", "\xEF\xBB\xBF",
    "\xCD\x8F",                                                      // U+034F
    "\xE1\x85\x9F", "\xE1\x85\xA0", "\xE3\x85\xA4", "\xEF\xBE\xA0",  // U+115F, U+1160, U+3164, U+FFA0
    "\xE1\x9E\xB4", "\xE1\x9E\xB5",                                 // U+17B4, U+17B5
    "\xE1\xA0\x8B", "\xE1\xA0\x8F", "\xEF\xB8\x80", "\xEF\xB8\x8F",  // U+180B, U+180F, U+FE00, U+FE0F
    "\xF3\xA0\x84\x80", "\xF3\xA0\x87\xAF",                         // U+E0100, U+E01EF
};

// A group as the file means it.
struct Group {
    std::string header;  // its line as it reads, UTF-8; empty for the lines before the first header
    bool own = false;    // one of this program's
    wxString path;       // the group's path to the parser
    // Other programs' key lines and the comments, in order, repeated ones
    // too, each as it reads.
    std::vector<std::string> lines;
    // Another program's keys as the parser reads them: the later value of
    // a repeated key.
    std::map<wxString, wxString> values;
};

// A settings file as another program and this one may leave it: this
// program's groups among others', comments and blank lines (some of
// ideographic blanks), keys indented with blanks, each line in UTF-8 or in
// Shift-JIS, with CR LF, LF or CR line ends. Beside its bytes it keeps what
// the file means: the groups with their lines, and this program's values.
class FileGenerator {
public:
    explicit FileGenerator(unsigned seed) : random(seed) {}

    struct File {
        std::string bytes;
        Flaw flaw = Flaw::None;
        std::size_t flawLine = 0;   // the line a refusal names
        std::size_t firstLine = 0;  // OwnKeyTwice: the line the key was first written on
        std::vector<Group> groups;  // the first: the lines before the first header
        // This program's values as the file sets them.
        bool titleGroup = false;  // TitleChangeEnable=1
        std::optional<wxString> title;
        std::optional<int> gridX;
        wxString gridXText;  // as written, blanks and all
        std::optional<wxString> port;
        bool vrefGroup = false;  // VrefModified=1
        std::optional<double> vref;
    };

    File Next() {
        file = File();
        lineCount = 0;
        file.groups.emplace_back();
        if (Pick(3) == 0)
            file.flaw = static_cast<Flaw>(1 + Pick(kFlaws));
        if (Pick(4) == 0)
            file.bytes = "\xEF\xBB\xBF";

        std::vector<int> groups = {0, 1, 2, 3, 4, 5, 6};
        std::shuffle(groups.begin(), groups.end(), random);
        groups.resize(3 + Pick(5));
        std::vector<std::size_t> candidates;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const bool fits = file.flaw == Flaw::ReadOnlyGridX ? groups[g] == 1
                                                                : !NeedsOwnGroup(file.flaw) || groups[g] < 4;
            if (fits)
                candidates.push_back(g);
        }
        if (candidates.empty())
            file.flaw = Flaw::None;
        const std::size_t flawAt = candidates.empty() ? groups.size() : candidates[Pick(candidates.size())];
        for (std::size_t g = 0; g < groups.size(); ++g) {
            Filler();
            GroupLines(groups[g], g == flawAt ? file.flaw : Flaw::None);
        }
        // Comments after the last group close it.
        Filler();
        return file;
    }

    // One to three words: ASCII, Japanese or neither.
    Text Words() {
        static const struct {
            const char* written;
            const char* meant;
        } kWords[] = {
            {"alpha", "alpha"}, {"Beta 2", "Beta 2"}, {"x#y", "x#y"}, {"50%", "50%"},
            {"C:\\\\dir", "C:\\dir"},  // a backslash is written twice
            {"$HOME", "$HOME"},
            {"\xE3\x81\x82", nullptr}, {"\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8", nullptr},  // あ 実験用
            {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", nullptr}, {"\xE8\xA8\xAD\xE5\xAE\x9A", nullptr},  // テスト 設定
            {"\xE3\x82\xAA\xE3\x82\xB7\xE3\x83\xAD", nullptr}, {"\xCE\xA9", nullptr},  // オシロ Ω
            {"\xC3\xA9", nullptr}, {"\xF0\x9F\x98\x80", nullptr}, {"\xC3\xBC", nullptr},  // é, an emoji, ü: not in Shift-JIS
        };
        Text text;
        const int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i) {
            const auto& word = kWords[Pick(std::size(kWords))];
            const wxString separator = i > 0 ? " " : "";
            text.written += separator + wxString::FromUTF8(word.written);
            text.meant += separator + wxString::FromUTF8(word.meant != nullptr ? word.meant : word.written);
        }
        return text;
    }

    int Pick(std::size_t count) { return static_cast<int>(random() % static_cast<unsigned>(count)); }

private:
    // The lines of one group, with the flaw it was chosen for.
    void GroupLines(int which, Flaw flaw) {
        static const char* const kOwnGroups[] = {"ApplicationTitle", "DisplayControl", "DeviceConf",
                                                 "RangeControl/Channel_1"};
        Group group;
        group.own = which < 4;
        wxString name;
        if (group.own) {
            name = kOwnGroups[which];
            if (Pick(5) == 0)
                name.MakeLower();  // the parser takes group names without regard to case
            group.path = "/" + name;
        } else {
            // Another program's group, its name and keys in any language.
            const Text words = Pick(2) ? Words() : Text();
            name = wxString::Format("Tool_%d", which) + words.written;
            group.path = "/" + wxString::Format("Tool_%d", which) + words.meant;
        }
        wxString header = "[" + name + "]";
        if (flaw == Flaw::UnclosedHeader)
            header = "[" + name;
        else if (flaw == Flaw::TextAfterHeader)
            header += which == 2 ? " ComportName=COM9:" : " Other=1";
        else if (flaw == Flaw::BlanksInOwnHeader)
            header = "[" + Blanks() + name + (Pick(2) ? Blanks() : wxString()) + "]";
        const bool markOnHeader = flaw == Flaw::StrayMark && Pick(2) == 0;
        if (markOnHeader) {
            // One that starts the file is its byte-order mark; a second follows.
            if (file.bytes.empty())
                file.bytes = "\xEF\xBB\xBF";
            file.bytes += "\xEF\xBB\xBF";
        }
        Line(header, markOnHeader);
        if (markOnHeader || flaw == Flaw::UnclosedHeader || flaw == Flaw::TextAfterHeader ||
            flaw == Flaw::BlanksInOwnHeader)
            file.flawLine = lineCount;
        group.header = Utf8(header);
        file.groups.push_back(group);

        keyFlaw = flaw == Flaw::UnseenBeforeEquals || flaw == Flaw::UnseenIndent ||
                          (flaw == Flaw::StrayMark && !markOnHeader)
                      ? flaw
                      : Flaw::None;
        firstKeyLine = 0;
        switch (which) {
        case 0: {
            file.titleGroup = true;
            OwnKey("TitleChangeEnable", "1");
            const Text title = Words();
            OwnKey("Title", title.written);
            file.title = title.meant;
            break;
        }
        case 1:
            file.gridX = 1 + Pick(100);
            file.gridXText = Padding() + wxString::Format("%d", *file.gridX) + Padding();
            OwnKey((flaw == Flaw::ReadOnlyGridX || (flaw == Flaw::OwnKeyTwice && Pick(2)) ? "!GridX" : "GridX"),
                   file.gridXText);
            break;
        case 2: {
            // As the port dialog lists it, or as the system the file came
            // from names the port.
            static const char* const kPorts[] = {"COM%d:", "COM%d", "COM%d: ", "com%d:"};
            const int number = 1 + Pick(16);
            OwnKey("ComportName", Padding() + wxString::Format(kPorts[Pick(std::size(kPorts))], number) + Padding());
            file.port = wxString::Format("COM%d:", number);
            break;
        }
        case 3: {
            file.vrefGroup = true;
            OwnKey("VrefModified", "1");
            const wxString vref = wxString::Format("%d.%08d", 1 + Pick(9), Pick(100000000));
            OwnKey("Vref", Padding() + vref + Padding());
            file.vref = std::strtod(vref.utf8_str(), nullptr);
            break;
        }
        default:
            for (int key = 0, keys = 1 + Pick(3); key < keys; ++key)
                ForeignKey(wxString::FromUTF8(Pick(2) ? "Name" : "\xE5\x90\x8D\xE5\x89\x8D") +  // 名前
                           wxString::Format("_%d", key));
            // Another program may write a key twice; the parser takes the later.
            if (Pick(4) == 0)
                ForeignKey(lastForeignKey);
            break;
        }
        // Another program's key in one of this program's groups.
        if (group.own && Pick(4) == 0)
            ForeignKey("Memo");

        if (flaw == Flaw::OwnKeyTwice) {
            Line(firstKey + "=" + wxString::Format("%d", 1 + Pick(9)));
            file.firstLine = firstKeyLine;
            file.flawLine = lineCount;
        } else if (flaw == Flaw::Unreadable) {
            static const char* const kUnreadable[] = {
                "\xF4\x90\x80\x80",      // past U+10FFFF
                "\xE0\x80\x8A",          // an overlong line feed
                "\xF0\x80\x80\x8A",      // the same in four bytes
                "\xED\xA0\x80",          // a surrogate
                "\x80",                  // a byte that no reading takes
                "\xF0\x9F\x98",          // a character cut short
            };
            file.bytes += std::string("Other=") + kUnreadable[Pick(std::size(kUnreadable))] + LineEnd();
            file.flawLine = ++lineCount;
        } else if (flaw == Flaw::NotAnEntry) {
            Line("a line with no equals sign");
            file.flawLine = lineCount;
        }
    }

    // A key of this program's, perhaps indented; the first of a group may
    // carry the group's key flaw.
    void OwnKey(const wxString& key, const wxString& value) {
        const bool first = firstKeyLine == 0;
        wxString line = Indent() + key;
        if (first && keyFlaw == Flaw::UnseenBeforeEquals)
            line += Unseen(true) + (Pick(2) ? " " : "");
        else if (first && keyFlaw == Flaw::UnseenIndent)
            line = Indent() + Unseen(false) + key;
        const bool mark = first && keyFlaw == Flaw::StrayMark;
        if (mark)
            file.bytes += "\xEF\xBB\xBF";
        Line(line + "=" + value, mark);
        if (first) {
            firstKeyLine = lineCount;
            firstKey = key;
            firstKey.StartsWith("!", &firstKey);
            if (keyFlaw != Flaw::None)
                file.flawLine = lineCount;
        }
    }

    // Another program's key with a text of its own, perhaps indented.
    void ForeignKey(const wxString& key) {
        Group& group = file.groups.back();
        const Text value = Words();
        const wxString line = Indent() + key + "=" + value.written;
        // Only a stray mark lands on another program's key: its groups hold
        // no key of this program's.
        const bool mark = firstKeyLine == 0 && keyFlaw == Flaw::StrayMark;
        if (mark)
            file.bytes += "\xEF\xBB\xBF";
        Line(line, mark);
        if (mark) {
            firstKeyLine = lineCount;
            file.flawLine = lineCount;
        }
        group.lines.push_back(Utf8(line));
        group.values[key] = value.meant;
        lastForeignKey = key;
    }

    wxString Indent() {
        static const char* const kIndents[] = {"", "", "", "", " ", kIdeographicBlank, "\xE3\x80\x80 "};
        return wxString::FromUTF8(kIndents[Pick(std::size(kIndents))]);
    }

    wxString Blanks() {
        static const char* const kBlanks[] = {" ", "\t", kIdeographicBlank, "\xC2\xA0", "\xE2\x80\x8B",
                                              "\xE2\xA0\x80", "\xE3\x85\xA4", "\xEF\xB8\x8F"};
        return wxString::FromUTF8(kBlanks[Pick(std::size(kBlanks))]);
    }

    // Mostly nothing; else what shows as a gap or nothing, which around a
    // number or a port name is no part of it.
    wxString Padding() {
        if (Pick(3) != 0)
            return wxString();
        const std::size_t pick = Pick(std::size(kUnseen) + 2);
        return wxString::FromUTF8(pick < std::size(kUnseen) ? kUnseen[pick]
                                  : pick == std::size(kUnseen) ? kIdeographicBlank
                                                               : " ");
    }

    // One of kUnseen, or with ideographic (a blank to the parser, but not
    // where it trims a key's end) an ideographic blank too.
    wxString Unseen(bool ideographic) {
        const std::size_t pick = Pick(std::size(kUnseen) + (ideographic ? 1 : 0));
        return wxString::FromUTF8(pick < std::size(kUnseen) ? kUnseen[pick] : kIdeographicBlank);
    }

    // Comments and blank lines, some of ideographic blanks, some of
    // characters that show nothing (which the parser passes over and a save
    // keeps); they belong to the group above them.
    void Filler() {
        static const char* const kBlankLines[] = {"", "  ", kIdeographicBlank, "\t\xE3\x80\x80 "};
        for (int i = Pick(3); i > 0; --i) {
            if (Pick(5) == 0) {
                // Not U+3000, a blank to the parser, nor U+FEFF, which
                // starting the file would be its byte-order mark.
                static const char* const kUnseenLines[] = {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x8B",
                                                           "\xE2\xA0\x80", "\xE3\x85\xA4", "\xEF\xB8\x8F",
                                                           "\xF3\xA0\x84\x80"};
                const wxString unseen =
                    wxString::FromUTF8(kUnseenLines[Pick(std::size(kUnseenLines))]) + (Pick(2) ? "\t" : "");
                Line(unseen);
                file.groups.back().lines.push_back(Utf8(unseen));
                continue;
            }
            if (Pick(2)) {
                Line(wxString::FromUTF8(kBlankLines[Pick(std::size(kBlankLines))]));
                continue;
            }
            const wxString comment = Indent() + (Pick(2) ? "; " : "# ") + Words().written;
            Line(comment);
            file.groups.back().lines.push_back(Utf8(comment));
        }
    }

    // A line in UTF-8, or in Shift-JIS when all of it has a Shift-JIS form
    // (never one behind a byte-order mark, which Shift-JIS would read as
    // text).
    void Line(const wxString& text, bool utf8Only = false) {
        ++lineCount;
        // An empty line's LF after a lone CR would make one line end of both.
        const bool afterLoneCr = !file.bytes.empty() && file.bytes.back() == '\r';
        const char* const end = text.empty() && afterLoneCr ? "\r\n" : LineEnd();
        if (!utf8Only && Pick(2) == 0) {
            const wxScopedCharBuffer shiftJis = text.mb_str(shiftJisConv);
            if (shiftJis.length() > 0 || text.empty()) {
                file.bytes.append(shiftJis.data(), shiftJis.length()).append(end);
                return;
            }
        }
        file.bytes.append(Utf8(text)).append(end);
    }

    const char* LineEnd() {
        static const char* const kEnds[] = {"\r\n", "\r\n", "\n", "\r"};
        return kEnds[Pick(std::size(kEnds))];
    }

    std::mt19937 random;
    wxCSConv shiftJisConv{"CP932"};
    File file;
    std::size_t lineCount = 0;
    // Within a group: its key flaw, its first key and that key's line.
    Flaw keyFlaw = Flaw::None;
    wxString firstKey;
    std::size_t firstKeyLine = 0;
    wxString lastForeignKey;
};

bool RefusedOnLoad(Flaw flaw) {
    return flaw != Flaw::None && flaw != Flaw::ReadOnlyGridX;
}

// The settings as the file means them: its values, the built-in ones for
// the rest.
void ExpectReadAsMeant(const FileGenerator::File& file, const CommonVariables& settings,
                       const CommonVariables& builtIn, const std::string& context) {
    EXPECT_EQ(file.titleGroup || builtIn.applTitle.TitleChangeEnable, settings.applTitle.TitleChangeEnable)
        << context;
    EXPECT_EQ(Utf8(file.title.value_or(builtIn.applTitle.Title)), Utf8(settings.applTitle.Title)) << context;
    EXPECT_EQ(file.gridX.value_or(builtIn.dispControl.GridX), settings.dispControl.GridX) << context;
    EXPECT_EQ(Utf8(file.port.value_or(builtIn.deviceConf.ComportName)), Utf8(settings.deviceConf.ComportName))
        << context;
    EXPECT_EQ(file.vrefGroup || builtIn.rangeControl[0].VrefModified, settings.rangeControl[0].VrefModified.load())
        << context;
    EXPECT_DOUBLE_EQ(file.vref.value_or(builtIn.rangeControl[0].Vref), settings.rangeControl[0].Vref.load())
        << context;
}

// Every line of other programs and every comment under the header it was
// written under, in order, repeated ones too, and nowhere else; in this
// program's groups among the keys the save wrote.
void ExpectLinesKept(const FileGenerator::File& file, const std::string& written, const std::string& context) {
    const std::vector<std::string> lines = SettingsRoundTrip::Lines(written);
    SettingsRoundTrip::Blocks blocks = SettingsRoundTrip::BlocksOf(written);
    std::map<std::string, int> expectedCount;
    for (const Group& group : file.groups) {
        for (const std::string& line : group.lines)
            ++expectedCount[line];
        if (!group.header.empty()) {
            EXPECT_EQ(1, std::count(lines.begin(), lines.end(), group.header))
                << context << "\nheader " << group.header << "\nwritten: " << Printable(written);
        }
        const std::vector<std::string>& under = blocks[group.header];
        std::vector<std::string> kept;
        for (const std::string& line : under)
            if (!group.own || std::find(group.lines.begin(), group.lines.end(), line) != group.lines.end())
                kept.push_back(line);
        EXPECT_EQ(group.lines, kept) << context << "\nunder " << (group.header.empty() ? "no header" : group.header)
                                     << "\nwritten: " << Printable(written);
    }
    for (const auto& [line, count] : expectedCount)
        EXPECT_EQ(count, std::count(lines.begin(), lines.end(), line))
            << context << "\nline " << line << "\nwritten: " << Printable(written);
}

TEST(SettingsRoundTripTest, AGeneratedFileIsReadAsMeantAndASaveKeepsIt) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other settings tests in this program
    ScratchFolder scratch;
    const std::string path = scratch.File("Quorvelix.ini");
    const wxString wxPath = wxString::FromUTF8(path);
    // A toolkit assertion would otherwise stop the test at an alert box.
    AssertionCount assertions;
    const CommonVariables builtIn;
    FileGenerator generator(2026);
    constexpr int kFiles = 240;
    int saved = 0;
    for (int n = 0; n < kFiles; ++n) {
        const FileGenerator::File file = generator.Next();
        ScratchFolder::Write(path, file.bytes);
        const std::string context = "file " + std::to_string(n) + ": " + Printable(file.bytes);

        CommonVariables settings;
        wxString problem;
        RefusedKeys refused;
        ASSERT_EQ(!RefusedOnLoad(file.flaw), settings.Load(wxPath, &problem, &refused)) << context << "\n" << problem;
        ASSERT_EQ(0, assertions.Seen()) << context;
        if (RefusedOnLoad(file.flaw)) {
            EXPECT_TRUE(problem.StartsWith(wxString::Format(wxString::FromUTF8("%zu 行目: "), file.flawLine)))
                << context << "\nline " << file.flawLine << ": " << problem;
            if (file.flaw == Flaw::OwnKeyTwice) {
                EXPECT_NE(wxNOT_FOUND, problem.Find(wxString::Format(wxString::FromUTF8("%zu 行目に"), file.firstLine)))
                    << context << "\nfirst line " << file.firstLine << ": " << problem;
            }
            EXPECT_FALSE(settings.Save(wxPath)) << context;
            ASSERT_EQ(file.bytes, ScratchFolder::Read(path)) << context;
            continue;
        }
        EXPECT_TRUE(refused.IsEmpty()) << context;
        ExpectReadAsMeant(file, settings, builtIn, context);

        // Changed settings, saved; the values the file must then hold, as
        // this test writes them.
        const int gridX = settings.dispControl.GridX;
        if (file.flaw != Flaw::ReadOnlyGridX || generator.Pick(2) == 0)
            settings.dispControl.GridX = 1 + generator.Pick(100);
        settings.applTitle.Title = generator.Words().meant;
        settings.deviceConf.ComportName = wxString::Format("COM%d:", 1 + generator.Pick(16));
        settings.rangeControl[0].Vref = 1 + generator.Pick(999999) / 1e5;
        const std::map<std::string, wxString> stored = {
            {"/ApplicationTitle/TitleChangeEnable", settings.applTitle.TitleChangeEnable ? "1" : "0"},
            {"/ApplicationTitle/Title", settings.applTitle.Title},
            // A key the file keeps read-only keeps its text, which reads
            // as the value kept.
            {"/DisplayControl/GridX", file.flaw == Flaw::ReadOnlyGridX
                                          ? file.gridXText
                                          : wxString::Format("%d", settings.dispControl.GridX.load())},
            {"/DeviceConf/ComportName", settings.deviceConf.ComportName},
            {"/RangeControl/Channel_1/VrefModified", settings.rangeControl[0].VrefModified ? "1" : "0"},
            {"/RangeControl/Channel_1/Vref", wxString::Format("%g", settings.rangeControl[0].Vref.load())},
        };
        SettingsSaveProblem saveProblem;
        const bool readOnlyChanged = file.flaw == Flaw::ReadOnlyGridX && settings.dispControl.GridX != gridX;
        ASSERT_EQ(!readOnlyChanged, settings.Save(wxPath, &saveProblem)) << context << "\n" << saveProblem.reason;
        ASSERT_EQ(0, assertions.Seen()) << context;
        if (readOnlyChanged) {
            EXPECT_EQ(FileOutcome::Kind::NewReadsOtherwise, saveProblem.kind) << context;
            EXPECT_NE(wxNOT_FOUND, saveProblem.reason.Find("DisplayControl/GridX")) << saveProblem.reason;
            ASSERT_EQ(file.bytes, ScratchFolder::Read(path)) << context;
            continue;
        }
        ++saved;
        const std::string written = ScratchFolder::Read(path);
        const std::string writtenContext = context + "\nwritten: " + Printable(written);
        // UTF-8 with CR LF: no lone CR or LF.
        for (std::size_t at = 0; at < written.size(); ++at)
            ASSERT_EQ(written[at] == '\r', at + 1 < written.size() && written[at + 1] == '\n')
                << "byte " << at << "\n" << writtenContext;
        ASSERT_EQ(written.size(), wxString::FromUTF8(written).utf8_str().length()) << writtenContext;
        {
            const FileTextLocale fileLocale;
            const auto config = SettingsRoundTrip::ParsedUtf8(written);
            for (const auto& [key, value] : stored)
                EXPECT_EQ(Utf8(value), SettingsRoundTrip::ValueAt(*config, key).value_or("(none)"))
                    << key << "\n" << writtenContext;
            for (const Group& group : file.groups)
                for (const auto& [key, value] : group.values) {
                    const std::string at = Utf8(group.path + "/" + key);
                    EXPECT_EQ(Utf8(value), SettingsRoundTrip::ValueAt(*config, at).value_or("(none)"))
                        << at << "\n" << writtenContext;
                }
            ExpectLinesKept(file, written, context);
        }
        // And the next start reads the file.
        CommonVariables reloaded;
        EXPECT_TRUE(reloaded.Load(wxPath)) << writtenContext;
    }
    // Most files get as far as a save.
    EXPECT_GT(saved, kFiles / 2);
}

}  // namespace
