// Generated settings files, shared with other programs and written in more
// than one encoding, through a load, a save of changed settings and the
// next load: what a file holds is read as it was meant, a save keeps it, and
// a file the load cannot read as meant is refused rather than read as
// something else.
#include "settings/CommonVariables.h"
#include "settings/RefusedKeys.h"
#include "settings/SettingsFile.h"
#include "support/AssertionCount.h"
#include "support/ScratchFolder.h"
#include "support/SettingsRoundTrip.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes for a failure message, the unprintable ones as \xNN.
std::string Printable(const std::string& bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

// What can go wrong with a generated file, each at most once.
enum class Flaw {
    None,
    Unreadable,     // a line that neither UTF-8 nor Shift-JIS takes: refused
    StrayMark,      // a byte-order mark before a group header: refused
    NotAnEntry,     // a line the parser would skip: refused
    ReadOnlyGridX,  // "!GridX=": a save that changes GridX is refused
};

// A settings file as another program and this one may leave it: this
// program's groups among others', comments and blank lines, each line in
// UTF-8 or in Shift-JIS, with CR LF, LF or CR line ends. Beside its bytes it
// keeps the text it means, in UTF-8, for the toolkit's parser to read.
class FileGenerator {
public:
    explicit FileGenerator(unsigned seed) : random(seed) {}

    struct File {
        std::string bytes;
        std::string meant;
        Flaw flaw = Flaw::None;
    };

    File Next() {
        file = File();
        const int flawKind = Pick(8);
        file.flaw = flawKind < 4 ? static_cast<Flaw>(flawKind + 1) : Flaw::None;
        if (Pick(4) == 0)
            file.bytes = "\xEF\xBB\xBF";

        std::vector<int> groups = {0, 1, 2, 3, 4, 5, 6};
        std::shuffle(groups.begin(), groups.end(), random);
        groups.resize(3 + Pick(5));
        size_t flawAt = Pick(static_cast<int>(groups.size()));
        if (file.flaw == Flaw::ReadOnlyGridX) {
            flawAt = std::find(groups.begin(), groups.end(), 1) - groups.begin();
            if (flawAt == groups.size())
                file.flaw = Flaw::None;
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            Filler();
            Group(groups[g], g == flawAt);
        }
        Filler();
        return file;
    }

    // A text of one to three words: ASCII, Japanese or neither.
    wxString Text() {
        static const char* const kWords[] = {
            "alpha", "Beta 2", "x#y", "50%", "C:\\\\dir", "$HOME",  // as the file writes them
            "\xE3\x81\x82", "\xE5\xAE\x9F\xE9\xA8\x93\xE7\x94\xA8", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
            "\xE8\xA8\xAD\xE5\xAE\x9A", "\xE3\x82\xAA\xE3\x82\xB7\xE3\x83\xAD", "\xCE\xA9",  // あ 実験用 テスト 設定 オシロ Ω
            "\xC3\xA9", "\xF0\x9F\x98\x80", "\xC3\xBC",  // é, an emoji, ü: not in Shift-JIS
        };
        wxString text;
        const int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + wxString::FromUTF8(kWords[Pick(std::size(kWords))]);
        return text;
    }

    int Pick(int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); }

private:
    void Group(int which, bool flawed) {
        const bool strayMark = flawed && file.flaw == Flaw::StrayMark;
        switch (which) {
        case 0:
            Header("ApplicationTitle", strayMark);
            Line("TitleChangeEnable=1");
            Line("Title=" + Text());
            break;
        case 1:
            Header("DisplayControl", strayMark);
            Line(wxString(flawed && file.flaw == Flaw::ReadOnlyGridX ? "!" : "") +
                 wxString::Format("GridX=%d", 1 + Pick(100)));
            break;
        case 2:
            Header("DeviceConf", strayMark);
            Line(wxString::Format("ComportName=COM%d:", 1 + Pick(16)));
            break;
        case 3:
            Header("RangeControl/Channel_1", strayMark);
            Line("VrefModified=1");
            Line(wxString::Format("Vref=%d.%08d", 1 + Pick(9), Pick(100000000)));
            break;
        default:
            // Another program's group, its name and keys in any language.
            Header(wxString::Format("Tool_%d", which) + (Pick(2) ? Text() : wxString()), strayMark);
            for (int key = 0, keys = 1 + Pick(3); key < keys; ++key)
                Line(wxString::Format("%s_%d=", Pick(2) ? "Name" : "\xE5\x90\x8D\xE5\x89\x8D", key) + Text());
            break;
        }
        if (!flawed)
            return;
        if (file.flaw == Flaw::Unreadable) {
            static const char* const kUnreadable[] = {
                "\xF4\x90\x80\x80",  // past U+10FFFF
                "\xE0\x80\x8A",      // an overlong line feed
                "\xED\xA0\x80",      // a surrogate
                "\x80",              // a byte that no reading takes
                "\xF0\x9F\x98",      // a character cut short
            };
            file.bytes += std::string("Other=") + kUnreadable[Pick(std::size(kUnreadable))] + LineEnd();
        } else if (file.flaw == Flaw::NotAnEntry) {
            Line("a line with no equals sign");
        }
    }

    void Header(const wxString& name, bool strayMark) {
        // One that starts the file is its byte-order mark; a second follows.
        if (strayMark && file.bytes.empty())
            file.bytes = "\xEF\xBB\xBF";
        if (strayMark)
            file.bytes += "\xEF\xBB\xBF";
        Line("[" + name + "]");
    }

    // Comments and blank lines.
    void Filler() {
        for (int i = Pick(3); i > 0; --i)
            Line(Pick(2) ? wxString() : (Pick(2) ? "; " : "# ") + Text());
    }

    // A line in UTF-8, or in Shift-JIS when all of it has a Shift-JIS form.
    void Line(const wxString& text) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        file.meant.append(utf8.data(), utf8.length()).append("\n");
        if (Pick(2) == 0) {
            const wxScopedCharBuffer shiftJis = text.mb_str(shiftJisConv);
            if (shiftJis.length() > 0 || text.empty()) {
                file.bytes.append(shiftJis.data(), shiftJis.length()).append(LineEnd());
                return;
            }
        }
        file.bytes.append(utf8.data(), utf8.length()).append(LineEnd());
    }

    const char* LineEnd() {
        static const char* const kEnds[] = {"\r\n", "\r\n", "\n", "\r"};
        return kEnds[Pick(std::size(kEnds))];
    }

    std::mt19937 random;
    wxCSConv shiftJisConv{"CP932"};
    File file;
};

// The settings the toolkit's parser and the records read from a UTF-8 text.
void ReadMeant(const std::string& meant, CommonVariables& settings) {
    SettingsFile::ReadAll(*SettingsRoundTrip::ParsedUtf8(meant), settings);
}

TEST(SettingsRoundTripTest, AGeneratedFileIsReadAsMeantAndASaveKeepsIt) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other settings tests in this program
    ScratchFolder scratch;
    const std::string path = scratch.File("Quorvelix.ini");
    const wxString wxPath = wxString::FromUTF8(path);
    // A toolkit assertion would otherwise stop the test at an alert box.
    AssertionCount assertions;
    FileGenerator generator(2026);
    constexpr int kFiles = 200;
    int saved = 0;
    for (int n = 0; n < kFiles; ++n) {
        const FileGenerator::File file = generator.Next();
        ScratchFolder::Write(path, file.bytes);
        const std::string context = "file " + std::to_string(n) + ": " + Printable(file.bytes);
        const bool refusedOnLoad =
            file.flaw == Flaw::Unreadable || file.flaw == Flaw::StrayMark || file.flaw == Flaw::NotAnEntry;

        CommonVariables settings;
        wxString problem;
        RefusedKeys refused;
        ASSERT_EQ(!refusedOnLoad, settings.Load(wxPath, &problem, &refused)) << context << "\n" << problem;
        ASSERT_EQ(0, assertions.Seen()) << context;
        if (refusedOnLoad) {
            EXPECT_NE(wxNOT_FOUND, problem.Find(wxString::FromUTF8(" 行目: "))) << context << "\n" << problem;
            EXPECT_FALSE(settings.Save(wxPath)) << context;
            ASSERT_EQ(file.bytes, ScratchFolder::Read(path)) << context;
            continue;
        }
        EXPECT_TRUE(refused.IsEmpty()) << context;
        CommonVariables meant;
        ReadMeant(file.meant, meant);
        const ConfigEntries::Difference read = SettingsRoundTrip::StoredDifference(meant, settings);
        ASSERT_FALSE(read.Any()) << context << "\nread otherwise: " << SettingsRoundTrip::Describe(read);

        // Changed settings, saved and read again.
        const long gridX = settings.dispControl.GridX;
        if (file.flaw != Flaw::ReadOnlyGridX || generator.Pick(2) == 0)
            settings.dispControl.GridX = 1 + generator.Pick(100);
        settings.applTitle.Title = generator.Text();
        settings.deviceConf.ComportName = wxString::Format("COM%d:", 1 + generator.Pick(16));
        settings.rangeControl[0].Vref = 1 + generator.Pick(999999) / 1e5;
        SettingsSaveProblem saveProblem;
        const bool readOnlyChanged = file.flaw == Flaw::ReadOnlyGridX && settings.dispControl.GridX != gridX;
        ASSERT_EQ(!readOnlyChanged, settings.Save(wxPath, &saveProblem)) << context << "\n" << saveProblem.reason;
        ASSERT_EQ(0, assertions.Seen()) << context;
        if (readOnlyChanged) {
            EXPECT_TRUE(saveProblem.readBackDiffers) << context;
            EXPECT_NE(wxNOT_FOUND, saveProblem.reason.Find("DisplayControl/GridX")) << saveProblem.reason;
            ASSERT_EQ(file.bytes, ScratchFolder::Read(path)) << context;
            continue;
        }
        ++saved;
        CommonVariables reloaded;
        ASSERT_TRUE(reloaded.Load(wxPath)) << context;
        const ConfigEntries::Difference kept = SettingsRoundTrip::StoredDifference(settings, reloaded);
        ASSERT_FALSE(kept.Any()) << context << "\nsaved otherwise: " << SettingsRoundTrip::Describe(kept);
        const std::string written = ScratchFolder::Read(path);
        const ConfigEntries::Difference foreign =
            ConfigEntries::FirstDifference(SettingsRoundTrip::Foreign(*SettingsRoundTrip::ParsedUtf8(file.meant)),
                                           SettingsRoundTrip::Foreign(*SettingsRoundTrip::ParsedUtf8(written)));
        ASSERT_FALSE(foreign.Any()) << context << "\nanother program's key: " << SettingsRoundTrip::Describe(foreign)
                                    << "\nwritten: " << Printable(written);
    }
    // Most files get as far as a save.
    EXPECT_GT(saved, kFiles / 2);
}

}  // namespace
