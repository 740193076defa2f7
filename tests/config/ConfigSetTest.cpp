// The configuration editor on a recording host: what opening shows, what
// each way of ending applies and writes, presets, settings files (with their
// failures), the page hand-overs with the real pages, applying with fixed
// channels, and the fit on a 1280 x 800 screen.
#include "support/Gestures.h"
#include "GtkSpin.h"
#include "RecordingHost.h"
#include "StoredKeys.h"

#include "config/ConfigAppTitle.h"
#include "config/ConfigBuffSetPanel.h"
#include "config/ConfigDispPanel.h"
#include "config/ConfigControlBitAssign.h"
#include "config/ConfigRangeControlPanel.h"
#include "config/ConfigRangePanel.h"
#include "config/ConfigRangeElement.h"
#include "config/ConfigTimebasePanel.h"
#include "config/RowScroller.h"
#include "config/ConfigSet.h"
#include "config/ConfigAxisPanel.h"
#include "config/ConfigSwitchElement.h"
#include "config/ConfigSwitchPanel.h"
#include "config/SwitchElementRules.h"
#include "config/ScreenFit.h"
#include "config/WorkingCopy.h"
#include "platform/FileSaver.h"
#include "settings/ApplTitle.h"
#include "settings/RangeControl.h"
#include "settings/SettingsFile.h"
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/EnvironmentVariable.h"
#include "support/SaveKilledBetweenWriteAndCut.h"
#include "support/ModalRun.h"
#include "support/ObeyFilePermissions.h"
#include "support/RefuseTruncation.h"
#include "support/ScratchFolder.h"
#include "support/ScratchStateHome.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The host calls that a save applying the working copy is expected to record, in this order. The
// fixed-channel test inserts one more call after the first.
const std::vector<std::string> kAfterApply = {"ApplyTitles", "RequestEraseRedraw", "RedrawRangeDials",
                                              "UpdateSamplePeriods", "SetRangeSwitchNeeded"};
// A one-key settings text whose value bytes the settings reader refuses. Tests write it without
// the terminating NUL so that reads of it, and writes over it, fail.
const char kUndecodable[] = "[X]\nA=\x81\xFF\xFE\n";
// What a failed save adds when the existing file was kept.
const wxString kKept = wxString::FromUTF8("既存のファイルは読み込めなかったため、変更せずに残しました。");
// The quoted name of the file-write button. Messages that keep the old file are expected to point
// the user to it.
const wxString kFileWrite = wxString::FromUTF8("「ファイルに書込」");

// The question asked before a write that can keep no copy of the old text:
// the file, then each place and why (a line each).
wxString NoCopyQuestion(const std::string& target, const std::string& places) {
    // Builds only the opening of the question. Callers compare with StartsWith, so text after the
    // list of places goes unchecked. Each place is expected as "path (reason)" on its own line.
    return wxString::FromUTF8("設定ファイルを、保存する前の内容の写しを残さずに書き込むことになります。\n") +
           wxString::FromUTF8(target) + wxString::FromUTF8("\n写しを作れる場所がありません:\n") +
           wxString::FromUTF8(places);
}

// Binary mode keeps the bytes exact, so CR LF line ends and undecodable bytes reach the file
// unchanged. An existing file is truncated first.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The scrolled row columns inside a window.
std::vector<RowScroller*> RowScrollers(wxWindow* window) {
    std::vector<RowScroller*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* rows = dynamic_cast<RowScroller*>(child))
            found.push_back(rows);
        for (RowScroller* inner : RowScrollers(child))
            found.push_back(inner);
    }
    return found;
}

// Whether part of the panel's content lies outside its visible area.
bool Scrolls(wxScrolledWindow* panel) {
    const wxSize shown = panel->GetClientSize();
    const wxSize content = panel->GetVirtualSize();
    return content.x > shown.x || content.y > shown.y;
}

// The dialog inside area, the notebook inside the dialog.
void ExpectInside(ConfigSet& dialog, const wxRect& area) {
    EXPECT_TRUE(area.Contains(dialog.GetRect())) << dialog.GetRect().width << "x" << dialog.GetRect().height;
    const wxRect notebook = dialog.GetNotebook()->GetRect();
    EXPECT_LE(notebook.GetRight(), dialog.GetClientSize().x);
    EXPECT_LE(notebook.GetBottom(), dialog.GetClientSize().y);
}

// Each test gets a GUI test app, a scratch state home and a scratch folder that is also the
// current folder, so the default settings file lands there. Members are built in declaration
// order, so folder exists before here changes into it.
class ConfigSetTest : public ::testing::Test {
protected:
    // Gives channel 2 range values unlike channel 1's, so tests can see whether a save mirrors
    // channel 1 onto channel 2. It also sets the position and coupling fields that a save must
    // leave alone.
    ConfigSetTest() {
        // Channel 2's range settings differ from channel 1's on the live side.
        live().rangeControl[1].RangeType = 7;
        live().rangeControl[1].Elements[2].AttnRatio3 = 5;
        live().rangeControlDefs[1].NumControlDevide = 1;
        live().RangePosition[0] = 3;
        live().RangePosition[1] = 2;
        live().Coupling[0] = kCouplingGND;
    }

    // host.live holds the running settings a save applies to; tests read and change them through
    // this accessor.
    CommonVariables& live() { return host.live; }

    // Each dialog opened here reports to the fixture instead of showing anything. Messages and
    // questions are recorded, and each question returns answer. The chooser records whether it was
    // asked for writing and returns chosenFile; an empty chosenFile acts as a cancelled choice.
    std::unique_ptr<ConfigSet> Open() {
        auto dialog = std::make_unique<ConfigSet>(nullptr, host);
        dialog->SetMessageFunction([this](const wxString& text, const wxString&) { messages.push_back(text); });
        dialog->SetQuestionFunction([this](const wxString& text, const wxString&) {
            questions.push_back(text);
            return answer;
        });
        dialog->SetFileChooser([this](wxWindow*, bool forWriting) {
            chosenForWriting.push_back(forWriting);
            return chosenFile;
        });
        return dialog;
    }

    // Sends a char-hook Escape straight to the dialog's own event handling, the way a key press
    // arrives before any control sees it.
    static void PressEscape(ConfigSet& dialog) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(key);
    }

    // A bare name under the scratch folder, which is also the current folder, so it matches the
    // file a save writes by default.
    std::string DefaultFile() const { return folder.File("Quorvelix.ini"); }

    TestAppScope app{TestApp::Mode::Gui};
    ScratchStateHome stateHome;
    ScratchFolder folder;
    CurrentFolder here{folder.path};
    RecordingHost host;
    std::vector<wxString> messages;
    std::vector<wxString> questions;
    // Tests set this to false to decline the question asked when no copy can be kept.
    bool answer = true;  // to each question
    wxString chosenFile;
    std::vector<bool> chosenForWriting;
};

// With title change enabled, the enable choice shows item 1. A hold-off of 123 shows as the text
// "123". The working copy starts equal to the live settings, key for key.
TEST_F(ConfigSetTest, OpensOnTheTitlePageShowingTheLiveSettings) {
    live().applTitle.TitleChangeEnable = true;
    live().applTitle.Title = "Live title";
    live().dispControl.HoldOff = 123;
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "Configuration Settings");
    ASSERT_EQ(dialog->GetNotebook()->GetPageCount(), 6u);
    EXPECT_EQ(dialog->GetNotebook()->GetSelection(), 0);
    // The six page names, expected in notebook order.
    const char* const titles[] = {"アプリケーションタイトル設定", "表示設定", "入力切替制御設定",
                                  "レンジ制御設定", "レンジ制御ビット割当", "タイムベース設定"};
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(dialog->GetNotebook()->GetPageText(page), wxString::FromUTF8(titles[page]));
    EXPECT_EQ(dialog->GetTitlePage()->GetTitleEntry()->GetValue(), "Live title");
    EXPECT_EQ(dialog->GetTitlePage()->GetEnableChoice()->GetSelection(), 1);
    EXPECT_EQ(dialog->GetDisplayPage()->GetHoldOffEntry()->GetValue(), "123");
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), StoredKeys(live()));
}

TEST_F(ConfigSetTest, SaveRightAfterOpeningWritesTheLiveSettingsWithChannel2AsChannel1) {
    CommonVariables expected;
    expected.Assign(live());
    // The expected file is the live settings with channel 1's range settings copied onto channel
    // 2. The settings code itself saves it, so the comparison can be byte for byte.
    WorkingCopy::MirrorChannel1(expected);
    ASSERT_TRUE(expected.Save(wxString(folder.File("expected.ini"))));
    // Guards the test: if both channels already matched, the mirrored file would prove nothing.
    ASSERT_NE(KeysUnder(StoredKeys(live()), "RangeControl/Channel_2/"),
              KeysUnder(StoredKeys(live()), "RangeControl/Channel_1/"));

    auto dialog = Open();
    // The save ends the dialog with kResultSaved. It must write exactly the expected bytes, leave
    // live equal to expected and raise no message.
    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    EXPECT_EQ(ScratchFolder::Read(DefaultFile()), ScratchFolder::Read(folder.File("expected.ini")));
    EXPECT_EQ(StoredKeys(live()), StoredKeys(expected));
    // What the device link owns is as it was.
    EXPECT_EQ(live().RangePosition[0].load(), 3);
    EXPECT_EQ(live().RangePosition[1].load(), 2);
    EXPECT_EQ(live().Coupling[0].load(), kCouplingGND);
    // After applying, the save triggers every host refresh in kAfterApply order.
    EXPECT_EQ(host.calls, kAfterApply);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigSetTest, DiscardCloseBoxAndEscapeApplyAndWriteNothing) {
    const std::string oldBytes = "[Mine]\r\nKeep=1\r\n";
    WriteBytes(DefaultFile(), oldBytes);
    WriteBytes(folder.File("other.ini"), "[ApplicationTitle]\r\nTitle=Read\r\n");
    const KeyMap before = StoredKeys(live());
    // One way of ending the editor, with the result RunModal is expected to return for it.
    struct Way {
        const char* name;
        std::function<void(ConfigSet&)> end;
        int result;
    };
    const Way ways[] = {
        {"discard", [](ConfigSet& d) { Click(d.GetDiscardButton()); }, ConfigSet::kResultDiscarded},
        {"close box", [](ConfigSet& d) { d.Close(); }, wxID_CANCEL},
        {"escape", [](ConfigSet& d) { PressEscape(d); }, wxID_CANCEL},
    };
    for (const Way& way : ways) {
        auto dialog = Open();
        chosenFile = folder.File("other.ini");
        // Before ending, the copy is changed three ways: the V1 preset, a read of other.ini, and a
        // typed hold-off. Each ending is thus tested with unsaved edits. The old file bytes, the
        // live keys and the host calls must all stay as they were.
        const int result = RunModal(*dialog, [&] {
            Click(dialog->GetV1Button());
            Click(dialog->GetFileReadButton());
            Type(dialog->GetDisplayPage()->GetHoldOffEntry(), "3");
            way.end(*dialog);
        });
        EXPECT_EQ(result, way.result) << way.name;
        EXPECT_EQ(ScratchFolder::Read(DefaultFile()), oldBytes) << way.name;
        EXPECT_EQ(StoredKeys(live()), before) << way.name;
        EXPECT_TRUE(host.calls.empty()) << way.name;
    }
}

TEST_F(ConfigSetTest, AFileWriteTakesTheTypedTitleAndChannel2AsTheCopyHoldsIt) {
    auto dialog = Open();
    Pick(dialog->GetTitlePage()->GetEnableChoice(), 1);
    Type(dialog->GetTitlePage()->GetTitleEntry(), "Typed");
    chosenFile = folder.File("copy.ini");
    // A file write asks the chooser once, for writing, and writes the working copy as it stands.
    // Channel 2 keeps its own RangeType of 7 there, unlike in a save, where channel 1 is mirrored
    // onto it.
    Click(dialog->GetFileWriteButton());
    ASSERT_EQ(chosenForWriting, std::vector<bool>{true});
    const KeyMap written = KeysOfText(ScratchFolder::Read(folder.File("copy.ini")));
    EXPECT_EQ(written.at("ApplicationTitle/Title"), "Typed");
    EXPECT_EQ(written.at("ApplicationTitle/TitleChangeEnable"), "1");
    EXPECT_EQ(written.at("RangeControl/Channel_2/RangeType"), "7");
    EXPECT_NE(written.at("RangeControl/Channel_1/RangeType"), "7");
    // The running system keeps its settings until "保存して終了".
    EXPECT_EQ(live().applTitle.Title, wxString::FromUTF8("私のオシロ"));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigSetTest, SaveAfterALongPasteWritesTheTitleCutToItsLimit) {
    // The paste is 44 characters longer than ApplTitle::kMaxTextLength. Both the saved title and
    // the live one are expected to be its first kMaxTextLength characters.
    const wxString paste(wxUniChar(0x79C1), ApplTitle::kMaxTextLength + 44);  // 私 x 300
    auto dialog = Open();
    EXPECT_EQ(RunModal(*dialog,
                       [&] {
                           Pick(dialog->GetTitlePage()->GetEnableChoice(), 1);
                           PasteOver(dialog->GetTitlePage()->GetTitleEntry(), -1, -1, paste);
                           Click(dialog->GetSaveButton());
                       }),
              ConfigSet::kResultSaved);
    // The UTF-8 form of the cut text is compared with the key in the written file.
    const wxString kept = paste.Left(ApplTitle::kMaxTextLength);
    EXPECT_EQ(KeysOfText(ScratchFolder::Read(DefaultFile())).at("ApplicationTitle/Title"),
              std::string(kept.utf8_str()));
    EXPECT_EQ(live().applTitle.Title, kept);
}

TEST_F(ConfigSetTest, TheTitleEntriesShowTheBuiltInTextsWhole) {
    auto dialog = Open();
    dialog->Show();
    const ApplTitle builtIn;
    const struct {
        wxTextCtrl* entry;
        wxString text;
    } rows[] = {{dialog->GetTitlePage()->GetTitleEntry(), builtIn.Title},
                {dialog->GetTitlePage()->GetVersionEntry(), builtIn.Version}};
    for (const auto& row : rows) {
        // The width the entry needs to show text whole: the text's pixel extent turned into a
        // control width.
        const auto needed = [&row] { return row.entry->GetSizeFromTextSize(row.entry->GetTextExtent(row.text).x).x; };
        // The dialog lays itself out again once shown and realised.
        EXPECT_TRUE(TestApp::WaitFor([&] { return row.entry->GetSize().x >= needed(); }))
            << row.text << ": " << row.entry->GetSize().x << " < " << needed();
    }
}

TEST_F(ConfigSetTest, AFailedFileWriteShowsTheErrorAndKeepsTheOldFile) {
    // The user's own file, made read-only: a plain write would be refused.
    const std::string folderPath = folder.File("settings");
    // A folder of the test's own, holding the target file that is made read-only below.
    ASSERT_EQ(::mkdir(folderPath.c_str(), 0755), 0);
    const std::string target = folderPath + "/old.ini";
    const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
    WriteBytes(target, oldBytes);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);

    auto dialog = Open();
    chosenFile = target;
    {
        ObeyFilePermissions asAUser;  // root included
        Click(dialog->GetFileWriteButton());
    }

    // One message, naming the file's folder and name and the permission error. The kept-file
    // sentence that the undecodable case below expects must be absent here.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("settings/old.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(std::strerror(EACCES)), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(messages[0].Find(kKept), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(ScratchFolder::Read(target), oldBytes);
}

TEST_F(ConfigSetTest, AFileWriteOntoAFileThatCannotBeReadKeepsItAndSaysSo) {
    // sizeof kUndecodable - 1 drops the terminating NUL, so the file holds exactly the text's
    // bytes.
    const std::string oldBytes(kUndecodable, sizeof kUndecodable - 1);
    WriteBytes(folder.File("odd.ini"), oldBytes);
    auto dialog = Open();
    chosenFile = folder.File("odd.ini");
    Click(dialog->GetFileWriteButton());
    // One message, naming the file, the encoding it failed, the kept-file sentence and the
    // file-write button. The bytes must stay as written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("odd.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("Shift-JIS")), wxNOT_FOUND) << messages[0];  // what is wrong with it
    EXPECT_NE(messages[0].Find(kKept), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(kFileWrite), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(ScratchFolder::Read(folder.File("odd.ini")), oldBytes);
}

TEST_F(ConfigSetTest, ASaveThatTheSystemRefusesGivesItsReason) {
    enum class Way { FolderInTheWay, FullDisk, ReadOnlyFolder };
    struct FailureCase {
        const char* name;
        Way way;
        int error;  // the message names it
        bool kept;  // start-up refused what is there and said it keeps it
    };
    // Each case gives the errno whose strerror text the message must contain, and whether the
    // kept-file and file-write sentences appear. Only the folder-in-the-way case expects them.
    const FailureCase cases[] = {
        {"a folder in the way", Way::FolderInTheWay, EISDIR, true},
        {"a full disk", Way::FullDisk, EFBIG, false},  // the file size limit stands in for it
        {"a read-only folder", Way::ReadOnlyFolder, EACCES, false},
    };
    for (const FailureCase& c : cases) {
        // Each case gets its own folder as the current folder. The default file name resolves
        // inside it, and one case's leftovers never reach the next.
        ScratchFolder own;
        CurrentFolder there{own.path};
        if (c.way == Way::FolderInTheWay) {
            // A directory under the default file's name makes writing the file fail with EISDIR.
            ASSERT_EQ(::mkdir("Quorvelix.ini", 0755), 0);
        }
        messages.clear();
        auto dialog = Open();
        rlimit previous;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // The same limits, with the soft file size limit lowered to 64 bytes. They take effect
        // only around the click and are restored right after it, still inside the modal run.
        rlimit small = previous;
        small.rlim_cur = 64;
        // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with EFBIG instead of ending the
        // process. The previous handler is put back after the run.
        void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        const int result = RunModal(*dialog, [&] {
            ObeyFilePermissions asAUser;
            // Taking write permission from the folder makes creating any file in it fail with
            // EACCES.
            if (c.way == Way::ReadOnlyFolder)
                ::chmod(own.path.c_str(), 0555);
            if (c.way == Way::FullDisk)
                ::setrlimit(RLIMIT_FSIZE, &small);
            Click(dialog->GetSaveButton());
            ::setrlimit(RLIMIT_FSIZE, &previous);
            ::chmod(own.path.c_str(), 0755);
        });
        std::signal(SIGXFSZ, previousHandler);
        // A save that cannot write still ends the dialog as saved. One message reports the failure
        // and names the absolute path.
        EXPECT_EQ(result, ConfigSet::kResultSaved) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_NE(messages[0].Find(wxString(own.File("Quorvelix.ini"))), wxNOT_FOUND) << messages[0];
        EXPECT_NE(messages[0].Find(std::strerror(c.error)), wxNOT_FOUND) << messages[0];
        EXPECT_EQ(messages[0].Find(kKept) != wxNOT_FOUND, c.kept) << messages[0];
        EXPECT_EQ(messages[0].Find(kFileWrite) != wxNOT_FOUND, c.kept) << messages[0];
        EXPECT_EQ(own.Names(), std::vector<std::string>{}) << c.name;  // nothing half written
    }
}

// The user's own file, made read-only: a plain write would be refused, and
// so is the save.
TEST_F(ConfigSetTest, ASaveOverAFileItsUserMadeReadOnlyLeavesItAndGivesTheReason) {
    const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
    WriteBytes(DefaultFile(), oldBytes);
    for (const std::string& path : {folder.path, DefaultFile()})
        ASSERT_EQ(::chown(path.c_str(), ActAsUser::User(), ActAsUser::UserGroup()), 0) << path;
    ASSERT_EQ(::chmod(DefaultFile().c_str(), 0444), 0);
    auto dialog = Open();
    const int result = RunModal(*dialog, [&] {
        const ActAsUser user;  // whoever runs the tests
        EXPECT_TRUE(user.Active());
        Click(dialog->GetSaveButton());
    });
    EXPECT_EQ(result, ConfigSet::kResultSaved);
    ASSERT_EQ(messages.size(), 1u);
    // One message: the failure sentence, the default file's path and EACCES.
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("設定ファイルに書き込めませんでした。")), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(wxString(DefaultFile())), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(std::strerror(EACCES)), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(ScratchFolder::Read(DefaultFile()), oldBytes);
    struct stat info;
    ASSERT_EQ(::stat(DefaultFile().c_str(), &info), 0);
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type, so
    // any change of mode would show. No copy or temporary file may be left beside the file.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
}

// A file with a second name, or in a folder the user may not write, is
// written in place; a disk that fails then may also refuse the old text
// back: the user hears that the file may be incomplete and where its old
// text is (beside the file, or in the user's own folder), or that it could
// be kept nowhere.
TEST_F(ConfigSetTest, ASaveThatCannotPutTheOldTextBackSaysWhereItIs) {
    // The threadsafe style runs the death statement in a freshly executed copy of the test binary.
    // The environment, the permissions and the filter set there end with that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Copy { Beside, InTheUsersFolder, Nowhere };
    // Three passes. First, a file with a hard link in a writable folder. Second, a file in a
    // read-only folder with a usable state folder. Third, the same with no state folder at all.
    for (const Copy copy : {Copy::Beside, Copy::InTheUsersFolder, Copy::Nowhere}) {
        SCOPED_TRACE(static_cast<int>(copy));
        const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
        WriteBytes(DefaultFile(), oldBytes);
        ASSERT_EQ(::chmod(DefaultFile().c_str(), 0666), 0);
        if (copy == Copy::Beside) {
            // A hard link gives the file a second name. Its copy is then expected beside it, as
            // the default file's path plus .before-save.
            ASSERT_EQ(::link(DefaultFile().c_str(), folder.File("second-name.ini").c_str()), 0);
        }
        auto dialog = Open();
        // Runs only in the child process. Every check is gathered into wrong instead of gtest
        // assertions, and the exit code tells the parent whether all of them passed.
        const auto saveWithAFailingDisk = [&] {
            // If RefuseTruncation reports false, the child writes a note and exits with 2, which
            // fails the expectation of exit code 0.
            if (!RefuseTruncation()) {
                std::fputs("no seccomp filter", stderr);
                std::_Exit(2);
            }
            if (copy == Copy::Nowhere) {
                // No state folder can be made under a file, nor a fallback.
                WriteBytes(folder.File("a-file"), "");
                ::setenv("XDG_STATE_HOME", folder.File("a-file").c_str(), 1);
                ::setenv("HOME", folder.File("a-file").c_str(), 1);
            }
            {
                ObeyFilePermissions asAUser;  // root too
                // Except for the file with a second name, the folder is made read-only, so no copy
                // can sit beside the file.
                if (copy != Copy::Beside)
                    ::chmod(folder.path.c_str(), 0555);
                RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); });
            }
            ::chmod(folder.path.c_str(), 0755);
            std::string wrong;
            // Uses the first message if there is one, so the text checks still run when the count
            // is wrong.
            const wxString text = messages.empty() ? wxString() : messages[0];
            if (messages.size() != 1)
                wrong += "messages: " + std::to_string(messages.size()) + "; ";
            // Asked first where no copy could be made, and answered yes.
            if (questions.size() != (copy == Copy::Nowhere ? 1u : 0u))
                wrong += "questions: " + std::to_string(questions.size()) + "; ";
            for (const char* said : {"設定ファイルに書き込めませんでした。", "ファイルの内容が不完全なおそれがあります。"})
                if (text.Find(wxString::FromUTF8(said)) == wxNOT_FOUND)
                    wrong += std::string("no \"") + said + "\"; ";
            // The reason expected in the message is EIO's strerror text.
            if (text.Find(std::strerror(EIO)) == wxNOT_FOUND)
                wrong += "no reason; ";
            const wxString kept = wxString::FromUTF8("元の内容は次のファイルに残しました:\n");
            const int at = text.Find(kept);
            // The path named after the kept sentence, up to the next newline. It is empty when the
            // sentence is missing.
            const std::string named(at == wxNOT_FOUND ? std::string()
                                                      : std::string(text.Mid(at + kept.length()).BeforeFirst('\n').utf8_str()));
            // The last path component of named. When named is empty, rfind returns npos and npos +
            // 1 wraps to 0, so the empty string is taken whole.
            const std::string nameInTheUsersFolder = named.substr(named.rfind('/') + 1);
            switch (copy) {
            case Copy::Beside:
                // Beside: the copy must be the default file's path plus .before-save and must hold
                // the old bytes.
                if (named != folder.path + "/Quorvelix.ini.before-save" || ScratchFolder::Read(named) != oldBytes)
                    wrong += "no copy of the old text named; ";
                break;
            case Copy::InTheUsersFolder:
                // rfind with a start of 0 tests for a prefix. The copy must lie in the state
                // home's copy folder and start with the default file's name and a dot. It must end
                // in the 12-character .before-save and hold the old bytes.
                if (named.rfind(stateHome.CopyFolder() + "/Quorvelix.ini.", 0) != 0 ||
                    nameInTheUsersFolder.substr(nameInTheUsersFolder.size() - 12) != ".before-save" ||
                    ScratchFolder::Read(named) != oldBytes)
                    wrong += "no copy of the old text named; ";
                break;
            case Copy::Nowhere:
                // Nowhere: no copy may be named, and the message must say that the old text may be
                // lost.
                if (at != wxNOT_FOUND ||
                    text.Find(wxString::FromUTF8(
                        "元の内容を写して残せる場所がなかったため、元の内容は失われたおそれがあります。")) == wxNOT_FOUND)
                    wrong += "not said that the old text was kept nowhere; ";
                break;
            }
            // The collected problems and the message text go to stderr, where a failed EXPECT_EXIT
            // shows them.
            std::fputs((wrong + std::string(text.utf8_str())).c_str(), stderr);
            // std::_Exit runs no destructors, so the scratch folders are removed by hand first.
            std::filesystem::remove_all(folder.path);
            std::filesystem::remove_all(stateHome.folder.path);
            std::_Exit(wrong.empty() ? 0 : 1);
        };
        // The empty pattern accepts any stderr text; only the exit code decides.
        EXPECT_EXIT(saveWithAFailingDisk(), ::testing::ExitedWithCode(0), "");
        ::unlink(folder.File("second-name.ini").c_str());
    }
}

// A file in a folder the user may not write, and no state folder anywhere
// (XDG_STATE_HOME and HOME name a file): no copy of the old text can be
// made. The save asks first, naming why for each place; no writes nothing
// and says nothing more, yes writes the file without a copy.
TEST_F(ConfigSetTest, AWriteWithNoPlaceForACopyAsksFirst) {
    const std::string locked = folder.File("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    const std::string target = locked + "/lab-setup.ini";
    const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
    WriteBytes(target, oldBytes);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    // The target stays writable (0666) while its folder becomes read-only. The file can then be
    // written in place, but nothing can be created beside it.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // Both variables name a regular file, so no state folder can be made under either of them.
    WriteBytes(folder.File("a-file"), "");
    ::setenv("XDG_STATE_HOME", folder.File("a-file").c_str(), 1);
    ::setenv("HOME", folder.File("a-file").c_str(), 1);
    auto dialog = Open();
    Type(dialog->GetTitlePage()->GetTitleEntry(), "New");
    chosenFile = target;
    // Two passes on the same dialog: first declined, then accepted. Declining must keep the old
    // bytes; accepting must write the typed title.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        answer = yes;
        questions.clear();
        {
            ObeyFilePermissions asAUser;  // root too
            Click(dialog->GetFileWriteButton());
        }
        ASSERT_EQ(questions.size(), 1u);
        // Two places are expected, each on its own line. First the file's folder, refused with
        // EACCES; then the state subfolder under the helper file, refused with ENOTDIR.
        EXPECT_TRUE(questions[0].StartsWith(NoCopyQuestion(
            target, locked + " (" + std::strerror(EACCES) + ")\n" + folder.File("a-file") + "/quorvelix (" +
                        std::strerror(ENOTDIR) + ")\n")))
            << questions[0];
        // Neither answer brings a message besides the question.
        EXPECT_TRUE(messages.empty()) << messages[0];
        const std::string now = ScratchFolder::Read(target);
        // Only the accepted pass leaves Title=New with CR LF in the file.
        EXPECT_EQ(yes, now.find("Title=New\r\n") != std::string::npos) << now;
    }
    ::chmod(locked.c_str(), 0755);
    // With write permission back, the folder must hold only the target: neither pass left a copy
    // or temporary file.
    EXPECT_EQ(ScratchFolder::EntriesOf(locked), std::vector<std::string>{"lab-setup.ini"});
}

// A file with a second name in the user's own folder takes its copy beside
// it, and the note of the save goes to the state folder: where there is no
// usable state folder, in each of its forms, the save asks as where no copy
// can be made, naming why; no writes nothing and leaves nothing.
TEST_F(ConfigSetTest, AWriteWithNoStateFolderForItsNoteAsksFirst) {
    const std::string target = folder.File("lab-setup.ini");
    const std::string aFile = folder.File("a-file");
    WriteBytes(aFile, "");
    struct Case {
        const char* what;
        const char* xdgStateHome;  // null: unset
        const char* home;
        std::string lines;
    };
    // Three ways the state folder is unusable, each with the lines the question must list. Neither
    // variable set; HOME set to the root folder; or both naming a regular file, which fails twice
    // with ENOTDIR.
    const Case cases[] = {
        {"neither set", nullptr, nullptr,
         "状態フォルダー: 環境変数 XDG_STATE_HOME にも HOME にも絶対パスがありません"},
        {"HOME the root folder", nullptr, "/", "状態フォルダー: 環境変数 HOME がルートフォルダー (/) です"},
        {"both a file", aFile.c_str(), aFile.c_str(),
         aFile + "/quorvelix (" + std::strerror(ENOTDIR) + ")\n" + aFile + "/.local/state/quorvelix (" +
             std::strerror(ENOTDIR) + ")"},
    };
    auto dialog = Open();
    Type(dialog->GetTitlePage()->GetTitleEntry(), "New");
    chosenFile = target;
    // Each case declines, so the file must stay as it was and nothing may be left behind.
    answer = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
        WriteBytes(target, oldBytes);
        // Made afresh on each pass so the copy goes beside the file, and removed again before the
        // folder listing is checked.
        ASSERT_EQ(::link(target.c_str(), folder.File("second-name.ini").c_str()), 0);
        const EnvironmentVariable xdg("XDG_STATE_HOME", c.xdgStateHome);
        const EnvironmentVariable home("HOME", c.home);
        questions.clear();
        {
            ObeyFilePermissions asAUser;  // root too
            Click(dialog->GetFileWriteButton());
        }
        ASSERT_EQ(questions.size(), 1u);
        // In the expected question, each case's lines are followed by a blank line.
        EXPECT_TRUE(questions[0].StartsWith(NoCopyQuestion(target, c.lines + "\n\n"))) << questions[0];
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_TRUE(ScratchFolder::Read(target) == oldBytes);
        ::unlink(folder.File("second-name.ini").c_str());
        // Once the second name is removed, only the empty helper file and the target may remain.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a-file", "lab-setup.ini"}));
    }
}

// A save of another file killed between its write and its cut: reading
// that file with "ファイルから読込" names the stopped save first.
TEST_F(ConfigSetTest, AFileWhoseSaveStoppedIsNamedWhenRead) {
    const std::string target = folder.File("lab-setup.ini");
    WriteBytes(target, "[DeviceConf]\r\nComportName=COM1:\r\n");
    ASSERT_EQ(::link(target.c_str(), folder.File("second-name.ini").c_str()), 0);
    const SupervisedRun killed =
        SaveKilledBetweenWriteAndCut({"settings-save", target, stateHome.CopyFolder(), "COM3:"}, target);
    // The test is skipped when the supervised run cannot be set up. Only a run that ended killed
    // as planned counts.
    if (!killed.unavailable.empty())
        GTEST_SKIP() << killed.unavailable;
    ASSERT_EQ(killed.end, SupervisedRun::End::KilledByPlan) << killed.Describe();
    auto dialog = Open();
    chosenFile = target;
    Click(dialog->GetFileReadButton());
    ASSERT_EQ(messages.size(), 1u);
    // The whole message is compared. It names the file and, beside it, the file's .before-save
    // copy.
    EXPECT_EQ(wxString::FromUTF8("設定ファイルの保存が最後まで終わっていません。書き込みが途中で止まったおそれがあります。\n") +
                  wxString::FromUTF8(target) + wxString::FromUTF8("\n\n保存する前の内容は次のファイルにあります:\n") +
                  wxString::FromUTF8(target + ".before-save") +
                  wxString::FromUTF8("\n\n内容を確かめ、不要になったら削除してください。"),
              messages[0]);
}

// Another instance of the program saves the file and does not end: the
// save gives up after its wait and leaves the file as it is.
TEST_F(ConfigSetTest, ASaveWhileAnotherProgramSavesTheFileSaysSoAndLeavesIt) {
    const std::string oldBytes = "[ApplicationTitle]\r\nTitle=Old\r\n";
    WriteBytes(DefaultFile(), oldBytes);
    // A FileSaver opened on the default file and left open for the whole test. The dialog's save
    // therefore finds another save of the file in progress.
    FileSaver otherSave{wxString(DefaultFile()), std::string()};
    ASSERT_TRUE(otherSave.Open(SettingsFile::kMaxFileSize));
    auto dialog = Open();
    // After its wait, the save still ends the dialog as saved, and one message is compared in
    // full.
    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(wxString::FromUTF8("設定ファイルに書き込めませんでした。\n") + wxString(DefaultFile()) +
                  wxString::FromUTF8("\n別のプログラムがこのファイルを保存しています (5 秒待っても終わりませんでした)。\n\n"
                                     "既存のファイルは変更せずに残しました。新しい設定はこの実行の間は有効です。"
                                     "「動作設定」の「ファイルに書込」で別のファイルに書き込めます。"),
              messages[0])
        << messages[0].utf8_str();
    // No byte changes and no other file appears.
    EXPECT_EQ(ScratchFolder::Read(DefaultFile()), oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
}

// The folder the program runs in is removed while it runs: the message is
// the program's alone, without the toolkit's English words on the working
// folder it could not find.
TEST_F(ConfigSetTest, ASaveIntoARemovedFolderGivesTheProgramsMessageAlone) {
    // Makes itself the active wxLog target for its lifetime and records each logged line. Its
    // destructor makes the previous target active again.
    class RecordedLog : public wxLog {
    public:
        RecordedLog() : previous(wxLog::SetActiveTarget(this)) {}
        ~RecordedLog() override { wxLog::SetActiveTarget(previous); }
        std::vector<wxString> lines;

    protected:
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }

    private:
        wxLog* previous;
    };
    const std::string gone = folder.File("gone");
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    // The process changes into gone, and gone is then removed, so it runs in a folder that no
    // longer exists.
    CurrentFolder there{gone};
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    auto dialog = Open();
    RecordedLog log;
    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    ASSERT_EQ(messages.size(), 1u);
    // The message names only the relative file name and ENOENT's text.
    EXPECT_EQ(wxString::FromUTF8("設定ファイルに書き込めませんでした。\nQuorvelix.ini\n") + std::strerror(ENOENT),
              messages[0]);
    // No toolkit log line may appear during the save.
    EXPECT_EQ(std::vector<wxString>{}, log.lines);
}

TEST_F(ConfigSetTest, ASaveThatWouldPassTheSizeLimitKeepsTheFileAndSaysSo) {
    // Unknown keys with LF line ends just under the limit: the settings and
    // the CR LF line ends a save writes make the file too large to load.
    std::string oldBytes = "[Unknown]\n";
    // Each line is "Key_N=", 40 v's and an LF, about 50 bytes, and the loop stops within 100 bytes
    // of kMaxFileSize. If the limit is 1048576, about 21000 lines are written, and CR LF line ends
    // add about 21000 bytes, far past it.
    for (int key = 0; oldBytes.size() < SettingsFile::kMaxFileSize - 100; ++key)
        oldBytes += "Key_" + std::to_string(key) + "=" + std::string(40, 'v') + "\n";
    WriteBytes(DefaultFile(), oldBytes);
    auto dialog = Open();
    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the file and the limit, says the file was kept, and points to the
    // file-write button.
    EXPECT_NE(messages[0].Find("Quorvelix.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find("1048576"), wxNOT_FOUND) << messages[0];  // the limit
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("既存のファイルは変更せずに残しました。")), wxNOT_FOUND)
        << messages[0];
    EXPECT_NE(messages[0].Find(kFileWrite), wxNOT_FOUND) << messages[0];
    // EXPECT_TRUE on == prints only the expression on failure, not two strings of about a megabyte
    // each.
    EXPECT_TRUE(ScratchFolder::Read(DefaultFile()) == oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
}

TEST_F(ConfigSetTest, ASaveTheNextStartWouldReadOtherwiseKeepsTheFileAndNamesTheKey) {
    // A key the file keeps read-only: the toolkit would leave it at 5 and
    // still report the save done.
    const std::string oldBytes = "[DisplayControl]\r\n!GridX=5\r\n";
    WriteBytes(DefaultFile(), oldBytes);
    auto dialog = Open();
    // The copy's GridX must differ from 5; otherwise the read-only key would agree with the save
    // and nothing would differ.
    ASSERT_NE(dialog->GetWorkingCopy().GetDispControl().GridX, 5);
    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("Quorvelix.ini"), wxNOT_FOUND) << messages[0];
    // The message names the file and the key as group/name.
    EXPECT_NE(messages[0].Find("DisplayControl/GridX"), wxNOT_FOUND) << messages[0];
    const wxString kept =
        wxString::FromUTF8("次に読み込むと同じ設定にならないため、既存のファイルは変更せずに残しました。");
    EXPECT_NE(messages[0].Find(kept), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(kFileWrite), wxNOT_FOUND) << messages[0];
    EXPECT_TRUE(ScratchFolder::Read(DefaultFile()) == oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
}

TEST_F(ConfigSetTest, AFileHoldingSomeGroupsChangesOnlyThoseAndEveryPageShowsThem) {
    auto dialog = Open();
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    // The file holds only two groups. Every other key must keep the value the copy held before the
    // read.
    WriteBytes(folder.File("part.ini"), "[ApplicationTitle]\r\nTitle=Read\r\n[DisplayControl]\r\nGridX=20\r\nHoldOff=9\r\n");
    chosenFile = folder.File("part.ini");
    Click(dialog->GetFileReadButton());
    // A read asks the chooser once, not for writing.
    EXPECT_EQ(chosenForWriting, std::vector<bool>{false});

    KeyMap expected = before;
    expected["ApplicationTitle/Title"] = "Read";
    expected["DisplayControl/GridX"] = "20";
    expected["DisplayControl/HoldOff"] = "9";
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), expected);
    // The pages show the read values at once, without a page turn.
    EXPECT_EQ(dialog->GetTitlePage()->GetTitleEntry()->GetValue(), "Read");
    EXPECT_EQ(dialog->GetDisplayPage()->GetAxisPanel()->GetGridX(), 20);
    EXPECT_EQ(dialog->GetDisplayPage()->GetHoldOffEntry()->GetValue(), "9");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConfigSetTest, AnUnreadableFileShowsTheErrorAndLeavesCopyAndPagesAsTheyWere) {
    auto dialog = Open();
    // The typed title is not yet in the copy. A failed read must neither collect it nor overwrite
    // the entry.
    Type(dialog->GetTitlePage()->GetTitleEntry(), "typed, not collected");
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    WriteBytes(folder.File("bad.ini"), std::string(kUndecodable, sizeof kUndecodable - 1));
    chosenFile = folder.File("bad.ini");
    Click(dialog->GetFileReadButton());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("bad.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), before);
    EXPECT_EQ(dialog->GetTitlePage()->GetTitleEntry()->GetValue(), "typed, not collected");
}

TEST_F(ConfigSetTest, ValuesAFileCouldNotGiveAreNamedAndKeepWhatTheCopyHeld) {
    auto dialog = Open();
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    // Two values are in range (GridX 20 and AmpGain2 4) and three are not (HoldOff 201, Vref 1e308
    // and AmpGain1 0.1). Only the first two reach the copy.
    WriteBytes(folder.File("some.ini"),
               "[DisplayControl]\r\nGridX=20\r\nHoldOff=201\r\n"
               "[RangeControl/Channel_1]\r\nVref=1e308\r\n"
               "[RangeControl/Channel_1/Element_2]\r\nAmpGain1=0.1\r\nAmpGain2=4\r\n");
    chosenFile = folder.File("some.ini");
    Click(dialog->GetFileReadButton());

    KeyMap expected = before;
    expected["DisplayControl/GridX"] = "20";
    expected["RangeControl/Channel_1/Element_2/AmpGain2"] = "4";
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), expected);
    EXPECT_EQ(dialog->GetDisplayPage()->GetAxisPanel()->GetGridX(), 20);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the absolute path, so the expected text makes the relative scratch path
    // absolute the same way.
    wxFileName path(wxString::FromUTF8(folder.File("some.ini")));
    path.MakeAbsolute();
    // The refused keys are expected in file order, after their count.
    EXPECT_EQ(messages[0], wxString::FromUTF8("設定ファイルの一部の値を読み込みませんでした。\n") + path.GetFullPath() +
                               wxString::FromUTF8("\n範囲外または読めない値: 3 個\n"
                                                  "DisplayControl/HoldOff\n"
                                                  "RangeControl/Channel_1/Vref\n"
                                                  "RangeControl/Channel_1/Element_2/AmpGain1\n\n"
                                                  "これらの項目は読み込む前の値のままです。"));
}

TEST_F(ConfigSetTest, AFileTheParserCannotTakeIsRefusedAndTheMessageSaysWhere) {
    auto dialog = Open();
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    // The same group header appears twice, which the parser refuses.
    const char* const text = "[DisplayControl]\r\nGridX=4\r\n[DisplayControl]\r\nGridX=5\r\n";
    WriteBytes(folder.File("twice.ini"), text);
    wxString problem;  // names the line of the second header
    // Parsing the text directly gives the exact description that the dialog's message must
    // contain.
    ASSERT_FALSE(SettingsFile::Parse(text, &problem));
    chosenFile = folder.File("twice.ini");
    Click(dialog->GetFileReadButton());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("twice.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(problem), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), before);
}

TEST_F(ConfigSetTest, AFileOverTheSizeLimitIsRefusedWithItsSizeAndTheLimit) {
    auto dialog = Open();
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    WriteBytes(folder.File("huge.ini"), "[ApplicationTitle]\r\nTitle=Huge\r\n");
    // resize_file extends the file to 100 << 20 = 104857600 bytes without writing them.
    std::filesystem::resize_file(folder.File("huge.ini"), 100 << 20);  // sparse
    chosenFile = folder.File("huge.ini");
    Click(dialog->GetFileReadButton());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("huge.ini"), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find("104857600"), wxNOT_FOUND) << messages[0];
    // The trailing space matters: "104857600" already contains "1048576" followed by a 0, so only
    // the space shows that the limit itself is named.
    EXPECT_NE(messages[0].Find("1048576 "), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), before);
}

TEST_F(ConfigSetTest, AMissingFileOrACancelledChoiceChangesNothing) {
    auto dialog = Open();
    const KeyMap before = StoredKeys(dialog->GetWorkingCopy());
    chosenFile = folder.File("missing.ini");
    // A chosen file that does not exist changes nothing and raises no message.
    Click(dialog->GetFileReadButton());
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), before);
    // An empty choice acts as a cancel for both the read and the write.
    chosenFile.clear();
    Click(dialog->GetFileReadButton());
    Click(dialog->GetFileWriteButton());
    EXPECT_EQ(StoredKeys(dialog->GetWorkingCopy()), before);
    // Three chooser calls: two reads, then one write.
    EXPECT_EQ(chosenForWriting, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(messages.empty());
    // Nothing at all is created in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

TEST_F(ConfigSetTest, PresetsResetTheTitleAndTimebaseAndReloadEveryPage) {
    live().applTitle.TitleChangeEnable = true;
    live().applTitle.Title = "Mine";
    live().timebaseControlDefs.NumPosition = 7;
    auto dialog = Open();
    Type(dialog->GetDisplayPage()->GetHoldOffEntry(), "150");

    // V1 resets title change, sets the timebase positions from 7 to 20 and reloads every page. The
    // typed hold-off of 150 gives way to the preset's 50.
    Click(dialog->GetV1Button());
    EXPECT_FALSE(dialog->GetWorkingCopy().applTitle.TitleChangeEnable);
    EXPECT_EQ(dialog->GetWorkingCopy().timebaseControlDefs.NumPosition, 20);
    EXPECT_EQ(dialog->GetTitlePage()->GetEnableChoice()->GetSelection(), 0);
    EXPECT_EQ(dialog->GetTitlePage()->GetTitleEntry()->GetValue(), wxString::FromUTF8("私のオシロ"));
    EXPECT_EQ(dialog->GetTitlePage()->GetVersionEntry()->GetValue(), "Lumbrastel 2008.11.10");
    EXPECT_EQ(dialog->GetDisplayPage()->GetHoldOffEntry()->GetValue(), "50");
    EXPECT_EQ(dialog->GetWorkingCopy().dispControl.HighBuffSize.load(), 840);

    // V2 brings its own hold-off, grid and range divisions. Neither preset calls the host.
    Click(dialog->GetV2Button());
    EXPECT_EQ(dialog->GetDisplayPage()->GetHoldOffEntry()->GetValue(), "20");
    EXPECT_EQ(dialog->GetDisplayPage()->GetAxisPanel()->GetGridX(), 16);
    EXPECT_EQ(dialog->GetWorkingCopy().rangeControlDefs[0].NumControlDevide, 4);
    EXPECT_TRUE(host.calls.empty());
}

// Typed values are kept as their entries show them (ratios with two
// decimals, the reference voltage with three), so a second save with no
// edit writes the same bytes.
TEST_F(ConfigSetTest, SavingAgainWithoutAnEditWritesTheSameFile) {
    const struct {
        int stage;
        const char* typed;
        const char* stored;
    } ratios[] = {{0, "0.2049", "0.2"}, {1, "999.999", "1000"}, {3, "7.777", "7.78"}};
    auto dialog = Open();
    ASSERT_EQ(RunModal(*dialog,
                       [&] {
                           ConfigRangePanel* range = dialog->GetRangePage();
                           // Manual assignment puts the row ratio entries in the user's reach.
                           Pick(Find<wxChoice>(range, ConfigRangePanel::ID_ASSIGNTYPE), RangeControl::kManualAssign);
                           for (const auto& ratio : ratios)
                               Type(Find<wxTextCtrl>(&range->Row(0), ConfigRangeElement::ID_RATIO[ratio.stage]),
                                    ratio.typed);
                           Tick(Find<wxCheckBox>(range, ConfigRangePanel::ID_VREFMOD), true);
                           // With modification ticked, Vref typed with five decimals is kept with
                           // three: 3.14159 becomes 3.142.
                           Type(Find<wxTextCtrl>(range, ConfigRangePanel::ID_VREF), "3.14159");
                           Click(dialog->GetSaveButton());
                       }),
              ConfigSet::kResultSaved);
    const std::string first = ScratchFolder::Read(DefaultFile());
    const KeyMap keys = KeysOfText(first);
    // Both channels are checked, since the save mirrors channel 1's edits onto channel 2.
    for (const char* channel : {"RangeControl/Channel_1/", "RangeControl/Channel_2/"}) {
        const std::string group = channel;
        for (const auto& ratio : ratios) {
            const char* const names[] = {"AttnRatio1", "AttnRatio2", "AttnRatio3", "AmpGain1", "AmpGain2", "AmpGain3"};
            EXPECT_EQ(keys.at(group + "Element_1/" + names[ratio.stage]), ratio.stored) << group << ratio.typed;
        }
        EXPECT_EQ(keys.at(group + "Vref"), "3.142") << group;
    }
    EXPECT_EQ(StoredKeys(live()), keys) << "the live settings hold what the file holds";

    // A fresh editor on the new live settings. Saving it unedited must reproduce the first file
    // byte for byte.
    dialog = Open();
    ASSERT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    EXPECT_EQ(ScratchFolder::Read(DefaultFile()), first);
}

// Types each text in turn, as keys arrive: the texts on the way are checked too.
template <typename Entry>
void TypeKeys(Entry* entry, std::initializer_list<const char*> texts) {
    // The last text decides whether the entry ends refused. The earlier ones show that an accepted
    // value lay behind it.
    for (const char* text : texts)
        Type(entry, text);
}

// A text that an entry's rule refused, typed after a good value: neither
// "保存して終了" nor "ファイルに書込" uses what the entry holds; they say
// which entry it is and leave the editor open on its page.
TEST_F(ConfigSetTest, ARefusedTextStopsTheSaveAndTheFileWriteAndNamesItsEntry) {
    struct RefusedCase {
        int page;
        const char* label;
        std::function<void(ConfigSet&)> type;
    };
    // Each case leaves one entry holding refused text after an accepted one, on the given page.
    // The label is how the message names the entry; empty text, letters and over-long numbers are
    // all refused.
    const RefusedCase cases[] = {
        {ConfigSet::kDisplayPage, "ホールドオフ時間",
         [](ConfigSet& d) { TypeKeys(d.GetDisplayPage()->GetHoldOffEntry(), {"55", "2", "20", "201"}); }},
        {ConfigSet::kDisplayPage, "高速サンプリング時の設定：X-Y表示時の収集数",
         [](ConfigSet& d) { TypeKeys(d.GetDisplayPage()->GetBuffSetPanel()->GetHighXYSizeEntry(), {"240", "24"}); }},
        {ConfigSet::kDisplayPage, "低速サンプリング時の設定：通常収集の最大値",
         [](ConfigSet& d) { Type(d.GetDisplayPage()->GetBuffSetPanel()->GetLowBuffSizeEntry(), "abc"); }},
        {ConfigSet::kDisplayPage, "低速サンプリング時の設定：シングル時の収集数",
         [](ConfigSet& d) { Type(d.GetDisplayPage()->GetBuffSetPanel()->GetLowSingleSizeEntry(), "9999999"); }},
        {ConfigSet::kDisplayPage, "低速サンプリング時の設定：X-Y表示時の収集数",
         [](ConfigSet& d) { Type(d.GetDisplayPage()->GetBuffSetPanel()->GetLowXYSizeEntry(), ""); }},
        {ConfigSet::kRangePage, "基準電圧",
         [](ConfigSet& d) {
             Tick(Find<wxCheckBox>(d.GetRangePage(), ConfigRangePanel::ID_VREFMOD), true);
             TypeKeys(Find<wxTextCtrl>(d.GetRangePage(), ConfigRangePanel::ID_VREF), {"3", "3.", "3.x"});
         }},
        {ConfigSet::kRangePage, "位置 3：アッテネータ倍率１",
         [](ConfigSet& d) {
             Pick(Find<wxChoice>(d.GetRangePage(), ConfigRangePanel::ID_ASSIGNTYPE), RangeControl::kManualAssign);
             TypeKeys(Find<wxTextCtrl>(&d.GetRangePage()->Row(2), ConfigRangeElement::ID_RATIO[0]),
                      {"1000", "1000.0001"});
         }},
        {ConfigSet::kBitAssignPage, "パート２　状態 1：増幅率２",
         [](ConfigSet& d) {
             ConfigRangeControlPanel* bits = d.GetBitAssignPage();
             Click(Find<wxButton>(bits, ConfigRangeControlPanel::ID_ASSIGNPART[1]));
             Type(Find<wxTextCtrl>(&bits->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), "0.1");
         }},
        {ConfigSet::kTimebasePage, "ポジション数",
         [](ConfigSet& d) { GtkSpin(d.GetTimebasePage()->GetNumPositions()).Type("127"); }},
    };
    const KeyMap before = StoredKeys(live());
    for (const RefusedCase& c : cases) {
        // Each case runs twice on a fresh dialog: once ended by the save, once by the file write.
        for (const bool save : {true, false}) {
            messages.clear();
            chosenForWriting.clear();
            chosenFile = folder.File("written.ini");
            auto dialog = Open();
            const int result = RunModal(*dialog, [&] {
                c.type(*dialog);
                Click(save ? dialog->GetSaveButton() : dialog->GetFileWriteButton());
            });
            // The refused text keeps the editor open in both ways.
            EXPECT_EQ(result, kNotEnded) << c.label;
            ASSERT_EQ(messages.size(), 1u) << c.label;
            // The expected message names the refused action, the page and the entry's label. Only
            // for the save does it add the hint to discard.
            const wxString expected = wxString::FromUTF8(save ? "設定を保存しませんでした。" : "設定ファイルに書き込みませんでした。") +
                                      "\n" + wxString::FromUTF8("「") + dialog->GetNotebook()->GetPageText(c.page) +
                                      wxString::FromUTF8("」の「") + wxString::FromUTF8(c.label) +
                                      wxString::FromUTF8("」の値は使えません（赤く表示された欄）。\n") +
                                      // Discarding is a way on from the save alone: the file write leaves the editor open.
                                      wxString::FromUTF8(save ? "値を直すか、「破棄して終了」で変更を破棄してください。"
                                                              : "値を直してください。");
            EXPECT_EQ(messages[0], expected);
            // The notebook is turned to the refusing entry's page.
            EXPECT_EQ(dialog->GetNotebook()->GetSelection(), c.page) << c.label;
            // No file chooser is raised, nothing is written and nothing is applied.
            EXPECT_TRUE(chosenForWriting.empty()) << c.label << ": no file asked for";
            EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << c.label;
            EXPECT_EQ(StoredKeys(live()), before) << c.label;
            EXPECT_TRUE(host.calls.empty()) << c.label;
        }
    }
}

// A refused count whose page shows its values again (the speed bound
// picked, a preset, a file read) shows the value its field keeps, which is
// what the save makes live: it holds the save back no longer, though it
// keeps its red until the next edit.
TEST_F(ConfigSetTest, ACountItsPageShowsAgainHoldsNoSaveBack) {
    // The file-read case reads this file, which must still be in the folder afterwards.
    WriteBytes(folder.File("read.ini"), "[DispControl]\r\nHoldOff=7\r\n");
    const struct {
        const char* how;
        std::function<void(ConfigSet&)> showAgain;
    } cases[] = {
        {"speed bound picked", [](ConfigSet& d) { Pick(d.GetDisplayPage()->GetBuffSetPanel()->GetSpeedBoundChoice(), 1); }},
        {"preset applied", [](ConfigSet& d) { Click(d.GetV1Button()); }},
        {"file read", [](ConfigSet& d) { Click(d.GetFileReadButton()); }},
    };
    for (const auto& c : cases) {
        messages.clear();
        chosenFile = folder.File("read.ini");
        wxString shown;
        auto dialog = Open();
        const int result = RunModal(*dialog, [&] {
            dialog->GetNotebook()->SetSelection(ConfigSet::kDisplayPage);
            wxComboBox* entry = dialog->GetDisplayPage()->GetBuffSetPanel()->GetLowBuffSizeEntry();
            // 12 is refused for the low-speed maximum, so the entry turns red.
            Type(entry, "12");
            ASSERT_TRUE(IsRed(entry)) << c.how;
            // Showing the values again replaces the entry's text with the value its field keeps,
            // but the red stays until the next edit.
            c.showAgain(*dialog);
            shown = entry->GetValue();
            EXPECT_NE(shown, "12") << c.how;
            EXPECT_TRUE(IsRed(entry)) << c.how << ": showing is not an edit";
            Click(dialog->GetSaveButton());
        });
        // The save goes through with no message, and the live count equals the text shown.
        EXPECT_EQ(result, ConfigSet::kResultSaved) << c.how;
        EXPECT_TRUE(messages.empty()) << c.how << ": " << (messages.empty() ? wxString() : messages[0]);
        EXPECT_EQ(wxString::Format("%d", live().dispControl.LowBuffSize.load()), shown) << c.how;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Quorvelix.ini", "read.ini"})) << c.how;
    }
}

// A real click: GTK moves the keyboard focus to a button it presses, and
// the positions spin, left, reads its text as the last valid number ("12"
// on the way to "127"). The refused text must still stop the save.
TEST_F(ConfigSetTest, AClickOnSaveStillFindsARefusedPositionsText) {
    auto dialog = Open();
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    wxSpinCtrl* spin = dialog->GetTimebasePage()->GetNumPositions();
    const int result = RunModal(*dialog, [&] {
        // The spin needs keyboard focus so that the typed text goes through the toolkit's own
        // entry.
        spin->SetFocus();
        ASSERT_TRUE(TestApp::WaitFor([spin] { return spin->HasFocus(); }));
        GtkSpin(spin).Type("127");
        ASSERT_TRUE(IsRed(spin));
        // A real pointer move and click, 10 pixels in from the top-left corner of the button's
        // screen rectangle.
        wxUIActionSimulator user;
        user.MouseMove(dialog->GetSaveButton()->GetScreenRect().GetPosition() + wxPoint(10, 10));
        user.MouseClick();
        // Either the message or the end of the dialog follows the click.
        EXPECT_TRUE(TestApp::WaitFor([&] { return !messages.empty() || !dialog->IsModal(); }));
        EXPECT_EQ(spin->GetTextValue(), "127") << "left for the user to mend";
    });
    // The editor stays open with one message, which names the positions entry, and nothing is
    // written.
    EXPECT_EQ(result, kNotEnded);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("「ポジション数」")), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

TEST_F(ConfigSetTest, OnceTheRefusedTextIsMendedTheSaveTakesTheValueShown) {
    auto dialog = Open();
    const int result = RunModal(*dialog, [&] {
        wxTextCtrl* holdOff = dialog->GetDisplayPage()->GetHoldOffEntry();
        // 201 is refused after an accepted 20, so the first save stops with one message.
        TypeKeys(holdOff, {"55", "2", "20", "201"});
        Click(dialog->GetSaveButton());
        ASSERT_EQ(messages.size(), 1u);
        // Mending the text to 21 lets the second save through with no further message. 21 is
        // written and made live.
        TypeKeys(holdOff, {"20", "2", "21"});
        Click(dialog->GetSaveButton());
    });
    EXPECT_EQ(result, ConfigSet::kResultSaved);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(KeysOfText(ScratchFolder::Read(DefaultFile())).at("DisplayControl/HoldOff"), "21");
    EXPECT_EQ(live().dispControl.HoldOff.load(), 21);
}

// Opening another part leaves a state's refused text behind: the state keeps
// the ratio it showed, not one met on the way to the refused text.
TEST_F(ConfigSetTest, AStateLeftWithARefusedTextKeepsTheRatioItShowed) {
    // The ratio the state editor shows before any typing; it is what the save must keep.
    const double shown = live().rangeControlDefs[0].Segments[1].Elements[1].AmpGain2;
    auto dialog = Open();
    const int result = RunModal(*dialog, [&] {
        ConfigRangeControlPanel* bits = dialog->GetBitAssignPage();
        Click(Find<wxButton>(bits, ConfigRangeControlPanel::ID_ASSIGNPART[1]));
        // 1000 is accepted and 1000.0001 refused. Opening part 3 leaves the refused text behind,
        // and the save must keep the first ratio, not 1000.
        TypeKeys(Find<wxTextCtrl>(&bits->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), {"1000", "1000.0001"});
        Click(Find<wxButton>(bits, ConfigRangeControlPanel::ID_ASSIGNPART[2]));
        Click(dialog->GetSaveButton());
    });
    EXPECT_EQ(result, ConfigSet::kResultSaved);
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(live().rangeControlDefs[0].Segments[1].Elements[1].AmpGain2, shown);
}

// However the user leaves an entry, it shows the value kept, as the next
// opening of the editor shows it; and the file written holds that value.
TEST_F(ConfigSetTest, AnEntryLeftShowsTheValueTheFileGets) {
    // Four ways of leaving an entry. The last clicks the file-write button, which also writes the
    // file.
    enum class Leaving { kFocusMovesOn, kEnter, kPageTurned, kFileWrite };
    const struct {
        // Each case gives how to find the entry, the text typed, what the entry must show once
        // left, and the key and stored text in channel 1's range control.
        std::function<wxTextCtrl*(ConfigRangePanel&)> entry;
        const char* typed;
        const char* shown;
        const char* key;  // of channel 1's range control
        const char* stored;
    } cases[] = {
        {[](ConfigRangePanel& range) { return Find<wxTextCtrl>(&range.Row(0), ConfigRangeElement::ID_RATIO[0]); },
         "999.999", "1000.00", "Element_1/AttnRatio1", "1000"},
        {[](ConfigRangePanel& range) { return Find<wxTextCtrl>(&range.Row(0), ConfigRangeElement::ID_RATIO[1]); },
         "0.2049", "0.20", "Element_1/AttnRatio2", "0.2"},
        {[](ConfigRangePanel& range) { return Find<wxTextCtrl>(&range.Row(0), ConfigRangeElement::ID_RATIO[3]); },
         "7.777", "7.78", "Element_1/AmpGain1", "7.78"},
        {[](ConfigRangePanel& range) { return Find<wxTextCtrl>(&range, ConfigRangePanel::ID_VREF); }, "3.14159",
         "3.142", "Vref", "3.142"},
    };
    chosenFile = folder.File("written.ini");
    for (const Leaving leaving : {Leaving::kFocusMovesOn, Leaving::kEnter, Leaving::kPageTurned, Leaving::kFileWrite}) {
        const std::string way = "left " + std::to_string(static_cast<int>(leaving));
        auto dialog = Open();
        const int result = RunModal(*dialog, [&] {
            ConfigRangePanel& range = *dialog->GetRangePage();
            // Manual assignment and a ticked Vref modification put all four entries in reach.
            Pick(Find<wxChoice>(&range, ConfigRangePanel::ID_ASSIGNTYPE), RangeControl::kManualAssign);
            Tick(Find<wxCheckBox>(&range, ConfigRangePanel::ID_VREFMOD), true);
            for (const auto& c : cases) {
                const std::string label = std::string(c.typed) + " " + way;
                // Turns back to the range page each time, since leaving by a page turn moves off
                // it.
                dialog->GetNotebook()->SetSelection(ConfigSet::kRangePage);
                wxTextCtrl* entry = c.entry(range);
                entry->SetFocus();
                // Focus must really arrive first, or leaving by a focus move would leave nothing.
                ASSERT_TRUE(TestApp::WaitFor([entry] { return entry->HasFocus(); })) << label;
                Type(entry, c.typed);
                switch (leaving) {
                case Leaving::kFocusMovesOn: {
                    // Any other control on the page takes the focus away.
                    wxWindow* other = Find<wxChoice>(&range, ConfigRangePanel::ID_NUMPOSITION);
                    other->SetFocus();
                    EXPECT_TRUE(TestApp::WaitFor([other] { return other->HasFocus(); })) << label;
                    break;
                }
                case Leaving::kEnter:
                    PressEnter(entry);
                    break;
                case Leaving::kPageTurned:
                    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
                    break;
                case Leaving::kFileWrite:
                    // The button takes no focus: the entry is left all the same.
                    Click(dialog->GetFileWriteButton());
                    break;
                }
                EXPECT_EQ(entry->GetValue(), c.shown) << label;
            }
            // A final file write records every case's value in chosenFile.
            Click(dialog->GetFileWriteButton());
        });
        // The file write leaves the editor open and, with all texts accepted, raises no message.
        EXPECT_EQ(result, kNotEnded) << way;
        EXPECT_TRUE(messages.empty()) << way;
        const KeyMap keys = KeysOfText(ScratchFolder::Read(chosenFile.ToStdString()));
        for (const auto& c : cases)
            EXPECT_EQ(keys.at(std::string("RangeControl/Channel_1/") + c.key), c.stored) << c.typed << " " << way;
    }
}

// An entry that its page hides or disables is out of the user's reach: its
// refused text holds no save back. Once out of reach the entry shows the
// value it showed before the text (not one met on the way), in its normal
// colour, and shows it when it comes back; that value is saved.
TEST_F(ConfigSetTest, AnEntryItsPageHidesOrDisablesHoldsNoSaveBack) {
    using Entry = std::function<wxTextCtrl*(ConfigSet&)>;
    using Action = std::function<void(ConfigSet&)>;
    const Action manual = [](ConfigSet& d) {
        Pick(Find<wxChoice>(d.GetRangePage(), ConfigRangePanel::ID_ASSIGNTYPE), RangeControl::kManualAssign);
    };
    // The positions choice starts at kMinPositions, so its item index is the count minus that
    // minimum.
    const auto positions = [](int count) {
        return [count](ConfigSet& d) {
            Pick(Find<wxChoice>(d.GetRangePage(), ConfigRangePanel::ID_NUMPOSITION), count - RangeControl::kMinPositions);
        };
    };
    // Returns a lookup that runs against the dialog when called. The test calls it again after the
    // entry comes back.
    const auto rowRatio = [](int row, int stage) -> Entry {
        return [row, stage](ConfigSet& d) {
            return Find<wxTextCtrl>(&d.GetRangePage()->Row(row), ConfigRangeElement::ID_RATIO[stage]);
        };
    };
    const auto openPart = [](int part) {
        return [part](ConfigSet& d) { Click(Find<wxButton>(d.GetBitAssignPage(), ConfigRangeControlPanel::ID_ASSIGNPART[part])); };
    };
    const auto stateRatio = [](int state, int stage) -> Entry {
        return [state, stage](ConfigSet& d) {
            return Find<wxTextCtrl>(&d.GetBitAssignPage()->StateEditor(state), ConfigControlBitAssign::ID_RATIO[stage]);
        };
    };
    // Picks part 1's bit count by choice item index.
    const auto part1Bits = [](int bits) {
        return [bits](ConfigSet& d) { Pick(Find<wxChoice>(d.GetBitAssignPage(), ConfigRangeControlPanel::ID_NUMBIT[0]), bits); };
    };
    const auto gain1Stage = [](bool ticked) {
        return [ticked](ConfigSet& d) {
            Tick(Find<wxCheckBox>(d.GetBitAssignPage(), ConfigRangeControlPanel::ID_STAGEENABLE[3]), ticked);
        };
    };
    // Each case says how to bring the entry into reach, which entry it is, how to put it out of
    // reach and bring it back, and how to read the saved value from the live settings.
    const struct {
        const char* how;
        Action prepare;
        Entry entry;
        Action putAway;
        Action bringBack;
        std::function<double(CommonVariables&)> saved;
        // Whether the entry still edits the same value once out of reach.
        bool sameValueAway;
    } cases[] = {
        {"positions lowered below the row", [&](ConfigSet& d) { manual(d); positions(12)(d); }, rowRatio(11, 0),
         positions(10), positions(12), [](CommonVariables& s) { return s.rangeControl[0].Elements[11].AttnRatio1; },
         true},
        {"control bits assigned", manual, rowRatio(0, 0),
         [](ConfigSet& d) {
             // Any assignment type other than manual puts the row ratios out of reach.
             Pick(Find<wxChoice>(d.GetRangePage(), ConfigRangePanel::ID_ASSIGNTYPE), RangeControl::kManualAssign + 1);
         },
         manual, [](CommonVariables& s) { return s.rangeControl[0].Elements[0].AttnRatio1; }, true},
        // Part 1 of "V2 default" switches amplifier stage 1, in four states.
        {"stage unticked", openPart(0), stateRatio(3, 3), gain1Stage(false), gain1Stage(true),
         [](CommonVariables& s) { return s.rangeControlDefs[0].Segments[0].Elements[3].AmpGain1; }, true},
        {"another part opened", openPart(0), stateRatio(3, 3), openPart(1), openPart(0),
         [](CommonVariables& s) { return s.rangeControlDefs[0].Segments[0].Elements[3].AmpGain1; }, false},
        {"bit count lowered below the state", openPart(0), stateRatio(3, 3), part1Bits(1),
         [&](ConfigSet& d) { part1Bits(2)(d); openPart(0)(d); },
         [](CommonVariables& s) { return s.rangeControlDefs[0].Segments[0].Elements[3].AmpGain1; }, false},
    };
    // A copy of the live settings as the fixture made them. Each case restores it, since each
    // case's save changes live.
    CommonVariables before;
    before.Assign(live());
    for (const auto& c : cases) {
        // Each case from the same live settings: a save makes a case's edits live.
        live().Assign(before);
        messages.clear();
        wxString kept;
        auto dialog = Open();
        const int result = RunModal(*dialog, [&] {
            c.prepare(*dialog);
            wxTextCtrl* entry = c.entry(*dialog);
            kept = entry->GetValue();
            // The kept text must differ from what typing 1000 shows, so keeping a value met on the
            // way would be caught.
            ASSERT_NE(kept, "1000.00") << c.how;
            // 1000 is accepted, then abc is refused: the entry ends red, with a value met on the
            // way behind it.
            TypeKeys(entry, {"1000", "abc"});
            ASSERT_TRUE(IsRed(entry)) << c.how;
            c.putAway(*dialog);
            // Where the entry still edits the same value out of reach, it must show kept at once
            // and lose its red.
            if (c.sameValueAway) {
                EXPECT_EQ(entry->GetValue(), kept) << c.how;
                EXPECT_FALSE(IsRed(entry)) << c.how;
            }
            c.bringBack(*dialog);
            EXPECT_EQ(c.entry(*dialog)->GetValue(), kept) << c.how << ", back";
            EXPECT_FALSE(IsRed(c.entry(*dialog))) << c.how << ", back";
            // Refused text again, then put out of reach before saving. The save must not be held
            // back, and it must save kept.
            TypeKeys(c.entry(*dialog), {"1000", "abc"});
            c.putAway(*dialog);
            Click(dialog->GetSaveButton());
        });
        EXPECT_EQ(result, ConfigSet::kResultSaved) << c.how;
        EXPECT_TRUE(messages.empty()) << c.how;
        // The saved double, formatted with two decimals, must equal the text the entry showed.
        EXPECT_EQ(wxString::Format("%.2f", c.saved(live())), kept) << c.how;
    }
}

// The number of positions a settings file gives is the one the timebase
// page shows, and the one saved.
TEST_F(ConfigSetTest, ThePositionsTheTimebasePageShowsAreThoseSaved) {
    // The counts read include zero and a negative one. Whatever the spin shows after the read, the
    // file and the live settings must hold that same number.
    for (const char* stored : {"5", "48", "0", "-1", "15"}) {
        auto dialog = Open();
        WriteBytes(folder.File("positions.ini"), std::string("[TimebaseControl]\r\nNumPosition=") + stored + "\r\n");
        chosenFile = folder.File("positions.ini");
        messages.clear();
        const int result = RunModal(*dialog, [&] {
            Click(dialog->GetFileReadButton());
            Click(dialog->GetSaveButton());
        });
        ASSERT_EQ(result, ConfigSet::kResultSaved) << stored;
        // Read from the spin after the dialog has ended.
        const int shown = dialog->GetTimebasePage()->GetNumPositions()->GetValue();
        EXPECT_EQ(KeysOfText(ScratchFolder::Read(DefaultFile())).at("TimebaseControl/NumPosition"),
                  std::to_string(shown))
            << stored;
        EXPECT_EQ(live().timebaseControlDefs.NumPosition, shown) << stored;
    }
}

TEST_F(ConfigSetTest, TurningToTheTimebasePageCollectsTheSamplesPerDivision) {
    auto dialog = Open();
    // Until the timebase page is shown, the copy keeps its count of 3. Turning to that page
    // collects the picked 6.
    Pick(dialog->GetDisplayPage()->GetSamplesPerDivChoice(), 6);
    EXPECT_EQ(dialog->GetWorkingCopy().dispControl.NumSamplesPerDiv.load(), 3);
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    // Lets the page-change events run before the check.
    TestApp::ProcessPending();
    EXPECT_EQ(dialog->GetWorkingCopy().dispControl.NumSamplesPerDiv.load(), 6);
    // Other pages collect nothing of the display page.
    Pick(dialog->GetDisplayPage()->GetSamplesPerDivChoice(), 1);
    // Turning to the range page collects nothing, so the copy keeps 6 until the timebase page is
    // turned to again.
    dialog->GetNotebook()->SetSelection(ConfigSet::kRangePage);
    TestApp::ProcessPending();
    EXPECT_EQ(dialog->GetWorkingCopy().dispControl.NumSamplesPerDiv.load(), 6);
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    TestApp::ProcessPending();
    EXPECT_EQ(dialog->GetWorkingCopy().dispControl.NumSamplesPerDiv.load(), 1);
}

TEST_F(ConfigSetTest, SavingWritesChannel2sRangeKeysEqualToChannel1sEditedOrNot) {
    const struct {
        const char* name;
        bool edit;
    } cases[] = {{"right after opening", false}, {"after editing pages 3 and 4", true}};
    for (const auto& c : cases) {
        auto dialog = Open();
        const int result = RunModal(*dialog, [&] {
            if (c.edit) {
                // Ten positions: the choice's item index is 10 minus kMinPositions.
                Pick(Find<wxChoice>(dialog->GetRangePage(), ConfigRangePanel::ID_NUMPOSITION),
                     10 - RangeControl::kMinPositions);
                // Part 2's state 1 gives amplifier stage 2 a gain of 8.
                ConfigRangeControlPanel* bits = dialog->GetBitAssignPage();
                Click(Find<wxButton>(bits, ConfigRangeControlPanel::ID_ASSIGNPART[1]));
                Type(Find<wxTextCtrl>(&bits->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), "8");
            }
            Click(dialog->GetSaveButton());
        });
        ASSERT_EQ(result, ConfigSet::kResultSaved) << c.name;
        const std::string file = ScratchFolder::Read(DefaultFile());
        // Each group under channel 1 must match channel 2's, for range control and its
        // definitions. Needing over 100 groups keeps the check from passing on nothing.
        for (const std::string group : {"RangeControl/Channel_", "RangeControlDefs/Channel_"}) {
            const std::vector<std::string> first = GroupsUnder(file, group + "1");
            EXPECT_GT(first.size(), 100u) << c.name << " " << group;
            EXPECT_EQ(first, GroupsUnder(file, group + "2")) << c.name << " " << group;
        }
        if (c.edit) {
            CommonVariables saved;
            // Loading the saved file back shows that channel 2 received both edits: 10 positions
            // and a gain of 8.
            ASSERT_TRUE(saved.Load(wxString(DefaultFile())));
            EXPECT_EQ(saved.rangeControl[1].NumPosition, 10);
            EXPECT_DOUBLE_EQ(saved.rangeControlDefs[1].Segments[1].Elements[1].AmpGain2, 8);
            // The first position's byte selects that state: its row decodes the new gain.
            EXPECT_DOUBLE_EQ(saved.rangeControl[1].Elements[0].AmpGain2, 8);
        }
    }
}

TEST_F(ConfigSetTest, TurningToTheTimebasePageHandsTheSamplesPerDivisionToItsDials) {
    auto dialog = Open();
    ConfigTimebasePanel* timebase = dialog->GetTimebasePage();
    const auto slowDialPeriod = [timebase] { return timebase->MakeDialModel(false).CentreTextB(); };
    // The slow dial's slowest position, 500 S/DIV, at 2500 samples per
    // division takes a sample every 200 mS; fewer samples stop at the
    // slowest period of 500 mS.
    Pick(dialog->GetDisplayPage()->GetSamplesPerDivChoice(), 7);
    // Until the page is turned to, the timebase panel still holds index 0.
    EXPECT_EQ(timebase->GetSamplesPerDivIndex(), 0) << "not before the page is turned to";
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    TestApp::ProcessPending();
    EXPECT_EQ(timebase->GetSamplesPerDivIndex(), 7);
    EXPECT_EQ(slowDialPeriod(), "200mS");

    // A second turn hands the same index again, whatever the page held meanwhile.
    dialog->GetNotebook()->SetSelection(ConfigSet::kDisplayPage);
    TestApp::ProcessPending();
    // Forcing index 0 into the panel shows that the next turn overwrites it with 7.
    timebase->SetSamplesPerDivIndex(0);
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    TestApp::ProcessPending();
    EXPECT_EQ(timebase->GetSamplesPerDivIndex(), 7);
    EXPECT_EQ(slowDialPeriod(), "200mS");

    // A new choice reaches the dials on the next turn.
    Pick(dialog->GetDisplayPage()->GetSamplesPerDivChoice(), 3);
    // Turning away and back hands over the newly picked index 3.
    dialog->GetNotebook()->SetSelection(ConfigSet::kDisplayPage);
    dialog->GetNotebook()->SetSelection(ConfigSet::kTimebasePage);
    TestApp::ProcessPending();
    EXPECT_EQ(timebase->GetSamplesPerDivIndex(), 3);
    EXPECT_EQ(slowDialPeriod(), "500mS");
}

TEST_F(ConfigSetTest, PresetsAndFileReadsAreNotOverwrittenByThePartThatWasOpen) {
    // A file whose ADC part (part 3) has unsigned, negative states.
    CommonVariables stored;
    // Segments[2] is part 3. stored keeps its defaults except for these two fields in each state.
    for (RangeControlElement& state : stored.rangeControlDefs[0].Segments[2].Elements) {
        state.SignedData = 0;
        state.Polarity = 1;
    }
    ASSERT_TRUE(stored.Save(wxString(folder.File("read.ini"))));
    chosenFile = folder.File("read.ini");

    const struct {
        const char* name;
        std::function<void(ConfigSet&)> reload;
        // The polarity expected after each reload: 0 from V1, 1 from the file. Both reloads leave
        // the data unsigned.
        int polarity;
    } ways[] = {
        {"V1 default", [](ConfigSet& d) { Click(d.GetV1Button()); }, 0},
        {"file read", [](ConfigSet& d) { Click(d.GetFileReadButton()); }, 1},
    };
    for (const auto& way : ways) {
        auto dialog = Open();
        ConfigRangeControlPanel* bits = dialog->GetBitAssignPage();
        dialog->GetNotebook()->SetSelection(ConfigSet::kBitAssignPage);
        TestApp::ProcessPending();
        // The live ADC part's states are signed and positive.
        Click(Find<wxButton>(bits, ConfigRangeControlPanel::ID_ASSIGNPART[2]));
        // Opening part 3 loads its states into the editors; state 0 shows signed data as item 1.
        ASSERT_EQ(Find<wxChoice>(&bits->StateEditor(0), ConfigControlBitAssign::ID_SIGNEDDATA)->GetSelection(), 1);

        way.reload(*dialog);
        // Collecting after the reload must not copy the open part's old editor contents back over
        // the reloaded values.
        dialog->CollectAllPages();
        const RangeControlDefs& defs = dialog->GetWorkingCopy().rangeControlDefs[0];
        for (int state = 0; state < 8; ++state) {
            EXPECT_EQ(defs.Segments[2].Elements[state].SignedData, 0) << way.name << " " << state;
            EXPECT_EQ(defs.Segments[2].Elements[state].Polarity, way.polarity) << way.name << " " << state;
        }
        // A reload leaves no part open.
        EXPECT_EQ(bits->GetOpenPart(), -1) << way.name;
        EXPECT_TRUE(messages.empty()) << way.name;
    }
}

TEST_F(ConfigSetTest, ApplyingWithFixedChannelsStoresAndShowsTheirCoupling) {
    auto dialog = Open();
    // As the user sets them: channel 1's coupling fixed to AC, channel 2's from the box.
    ConfigSwitchElement* channel1 = dialog->GetSwitchPage()->GetElement(0);
    // Fixed control with the AC item fixes channel 1's coupling, while channel 2 follows the box.
    Pick(channel1->GetControlTypeChoice(), kControlFixed);
    Pick(channel1->GetFixedTypeChoice(), SwitchElementRules::ItemOfCode(kCouplingAC));
    Pick(dialog->GetSwitchPage()->GetElement(1)->GetControlTypeChoice(), kControlFromDevice);
    // A smaller dial under positions 9 and 2: ch1 is beyond it, the mirrored ch2 not.
    ConfigRangePanel* range = dialog->GetRangePage();
    Pick(Find<wxChoice>(range, ConfigRangePanel::ID_CONTROLTYPE), kControlFromPc);
    // Five positions, so the valid positions run from 0 to 4.
    Pick(Find<wxChoice>(range, ConfigRangePanel::ID_NUMPOSITION), 5 - RangeControl::kMinPositions);
    // Set after the edits but before the save: channel 1's 9 lies beyond the new dial, channel 2's
    // 2 within it.
    live().RangePosition[0] = 9;
    live().RangePosition[1] = 2;

    EXPECT_EQ(RunModal(*dialog, [&] { Click(dialog->GetSaveButton()); }), ConfigSet::kResultSaved);
    EXPECT_EQ(live().Coupling[0].load(), kCouplingAC);
    // Channel 2's coupling is expected as DC after the apply.
    EXPECT_EQ(live().Coupling[1].load(), kCouplingDC);
    std::vector<std::string> expectedCalls = kAfterApply;
    // Inserted right after ApplyTitles: the coupling display call with "0 1".
    expectedCalls.insert(expectedCalls.begin() + 1, "ShowCoupling 0 1");
    EXPECT_EQ(host.calls, expectedCalls);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(live().rangeControl[ch].NumPosition, 5);
        // Each channel's microvolts per division follows its range position after the apply.
        EXPECT_EQ(live().MicroVoltsPerDiv[ch].load(), live().GetRangeParam(ch, live().RangePosition[ch]).MicroVolts);
    }
    // Channel 1's 9 becomes the last of five positions, 4. Channel 2's 2 is kept.
    EXPECT_EQ(live().RangePosition[0].load(), 4);
    EXPECT_EQ(live().RangePosition[1].load(), 2);
}

// The box reports its configuration while the editor is open: the file
// gets the reference voltage the save made live, on both channels, unless
// the user overrode it.
TEST_F(ConfigSetTest, SaveWritesTheReferenceVoltageTheBoxReportedWhileTheEditorWasOpen) {
    const struct {
        bool overridden;
        const char* stored;
    } cases[] = {{false, "3.3"}, {true, "2.5"}};
    for (const auto& c : cases) {
        for (int ch = 0; ch < 2; ++ch) {
            // Both channels start at 2.5, and so does the box's reference, which is not yet
            // reported.
            live().rangeControl[ch].VrefModified = c.overridden;
            live().rangeControl[ch].Vref = 2.5;
        }
        live().deviceConf.Aref = 2.5;
        live().deviceConf.Reported = false;
        auto dialog = Open();
        ASSERT_EQ(RunModal(*dialog,
                           [&] {
                               // The report arrives while the editor is open and modal, just
                               // before the save.
                               live().deviceConf.Aref = 3.3;
                               live().deviceConf.BufferSize = 15360;
                               live().deviceConf.Reported = true;
                               Click(dialog->GetSaveButton());
                           }),
                  ConfigSet::kResultSaved);
        const KeyMap keys = KeysOfText(ScratchFolder::Read(DefaultFile()));
        for (const std::string group : {"RangeControl/Channel_1/", "RangeControl/Channel_2/"})
            EXPECT_EQ(keys.at(group + "Vref"), c.stored) << group << c.overridden;
        // The file's keys equal the live keys, key for key.
        EXPECT_EQ(keys, StoredKeys(live())) << "the file holds what is live";
    }
}

TEST_F(ConfigSetTest, ASaveThatCannotWriteStillAppliesAndNamesTheFile) {
    const std::string oldBytes(kUndecodable, sizeof kUndecodable - 1);
    WriteBytes(DefaultFile(), oldBytes);
    auto dialog = Open();
    const int result = RunModal(*dialog, [&] {
        Pick(dialog->GetTitlePage()->GetEnableChoice(), 1);
        Type(dialog->GetTitlePage()->GetTitleEntry(), "Applied");
        Click(dialog->GetSaveButton());
    });
    // The save ends as saved and applies the title, both live and as shown by the host, even
    // though the file could not be written.
    EXPECT_EQ(result, ConfigSet::kResultSaved);
    EXPECT_EQ(live().applTitle.Title, "Applied");
    EXPECT_EQ(host.shownTitle, "Applied");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(wxString(DefaultFile())), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(ScratchFolder::Read(DefaultFile()), oldBytes);
    // Why, and where the new settings can go instead.
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("Shift-JIS")), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find(kKept), wxNOT_FOUND) << messages[0];
    // The hint names the file-write button after the name of the dialog it sits in.
    EXPECT_NE(messages[0].Find(wxString::FromUTF8("「動作設定」の") + kFileWrite), wxNOT_FOUND) << messages[0];
}

// Stands in for an assistive technology on the desktop's accessibility bus:
// it asks each page of a notebook for its state and name whenever the page's
// state changes, as the accessibility bridge does before it passes the change
// on. And it counts what GTK and ATK complain of meanwhile. The calls are
// looked up in the toolkit the program runs on (as GtkSpin does).
class NotebookPagesWatcher {
public:
    // Installs a counting log handler for each domain at critical and warning level. It then takes
    // a reference to each page's accessible object and connects AskAgain to that object's
    // state-change signal.
    explicit NotebookPagesWatcher(wxNotebook* notebook) {
        for (const char* domain : kDomains)
            handlers.push_back(Call<unsigned>("g_log_set_handler", domain, kCriticalOrWarning, &Count, this));
        void* notebookAccessible = Call<void*>("gtk_widget_get_accessible", notebook->GetHandle());
        const int count = Call<int>("atk_object_get_n_accessible_children", notebookAccessible);
        for (int page = 0; page < count; ++page) {
            // Each child comes with a reference, which the watcher holds until its destructor.
            void* accessible = Call<void*>("atk_object_ref_accessible_child", notebookAccessible, page);
            // The last three arguments are no user data, no destroy notify and no connect flags.
            Call<unsigned long>("g_signal_connect_data", accessible, "state-change", &AskAgain, nullptr, nullptr, 0);
            pages.push_back(accessible);
        }
    }
    // Drops the page references, then removes each handler from its domain.
    ~NotebookPagesWatcher() {
        for (void* accessible : pages)
            Call<void>("g_object_unref", accessible);
        for (size_t i = 0; i < handlers.size(); ++i)
            Call<void>("g_log_remove_handler", kDomains[i], handlers[i]);
    }

    size_t PageCount() const { return pages.size(); }
    const std::vector<std::string>& Complaints() const { return complaints; }

private:
    static constexpr const char* kDomains[] = {"Gtk", "Atk", "GLib-GObject"};
    // 8 | 16 = 24.
    static constexpr int kCriticalOrWarning = (1 << 3) | (1 << 4);  // G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING

    // Queries the state set and the name; both results are discarded, and the state set's
    // reference is released.
    static void AskAgain(void* accessible, const char*, int, void*) {
        if (void* states = Call<void*>("atk_object_ref_state_set", accessible))
            Call<void>("g_object_unref", states);
        Call<const char*>("atk_object_get_name", accessible);
    }
    // A GLib log handler; watcher is the user data given when the handler was registered.
    static void Count(const char* domain, int, const char* message, void* watcher) {
        static_cast<NotebookPagesWatcher*>(watcher)->complaints.push_back(std::string(domain) + ": " + message);
    }

    // Looks the function up by name in the libraries already loaded. A missing name is a test
    // failure and yields a value-initialised Result.
    template <typename Result, typename... Args>
    static Result Call(const char* name, Args... args) {
        void* function = dlsym(RTLD_DEFAULT, name);
        if (function == nullptr) {
            ADD_FAILURE() << "the toolkit has no " << name;
            return Result();
        }
        // Calls through a pointer typed from Args exactly, so callers must pass the types the C
        // function takes, such as int for its gint parameters.
        return reinterpret_cast<Result (*)(Args...)>(function)(args...);
    }

    std::vector<unsigned> handlers;
    std::vector<void*> pages;
    std::vector<std::string> complaints;
};

// Ends the dialog first, then attaches the watcher, then destroys the dialog. Page state changes
// during destruction are queried, and each GTK, ATK or GObject warning is counted.
TEST_F(ConfigSetTest, ClosingWithAnAssistiveTechnologyWatchingIsQuiet) {
    auto dialog = Open();
    RunModal(*dialog, [&] { Click(dialog->GetDiscardButton()); });
    NotebookPagesWatcher watcher(dialog->GetNotebook());
    // One watched page for each notebook page.
    ASSERT_EQ(watcher.PageCount(), static_cast<size_t>(ConfigSet::kPageCount));
    dialog.reset();
    EXPECT_EQ(watcher.Complaints(), std::vector<std::string>{});
}

TEST_F(ConfigSetTest, FitsA1280By800ScreenAndScrollsOnASmallerOne) {
    // Filling every row makes the range page as tall as it can get.
    live().rangeControl[0].NumPosition = ConfigRangePanel::kRows;
    auto dialog = Open();
    // Large enough: every page and every row shows without scrolling.
    const wxRect large(0, 0, 1600, 1200);
    // On 1600 x 1200, every row column keeps its full height and no page scrolls.
    dialog->FitWithin(large);
    ExpectInside(*dialog, large);
    for (RowScroller* rows : RowScrollers(dialog.get()))
        EXPECT_EQ(rows->GetMinSize().y, rows->GetVirtualSize().y) << "every row in view";
    for (int page = 0; page < ConfigSet::kPageCount; ++page)
        EXPECT_FALSE(Scrolls(dialog->GetPagePanel(page))) << page;

    // 1280 x 800 holds every page and every row as well.
    const wxRect small(0, 0, 1280, 800);
    dialog->FitWithin(small);
    ExpectInside(*dialog, small);
    for (RowScroller* rows : RowScrollers(dialog.get()))
        EXPECT_EQ(rows->GetMinSize().y, rows->GetVirtualSize().y) << "every row in view";

    // Smaller: the rows give up height and scroll below their headings, all
    // of them still reachable; what they cannot give up, the page panels scroll.
    const wxRect tiny(0, 0, 1024, 600);
    // 1024 x 600 is too small. The range rows scroll, yet their virtual height still covers all
    // kRows rows.
    dialog->FitWithin(tiny);
    ExpectInside(*dialog, tiny);
    RowScroller* rangeRows = RowScrollers(dialog->GetRangePage()).at(0);
    EXPECT_LT(rangeRows->GetMinSize().y, rangeRows->GetVirtualSize().y);
    EXPECT_GE(rangeRows->GetVirtualSize().y, ConfigRangePanel::kRows * dialog->GetRangePage()->Row(0).GetSize().y);
    EXPECT_TRUE(Scrolls(dialog->GetPagePanel(ConfigSet::kRangePage)));

    // Back on a large screen nothing scrolls again.
    dialog->FitWithin(large);
    // Refitting to the large area restores the full heights, so shrinking does not stick.
    for (RowScroller* rows : RowScrollers(dialog.get()))
        EXPECT_EQ(rows->GetMinSize().y, rows->GetVirtualSize().y);
    EXPECT_FALSE(Scrolls(dialog->GetPagePanel(ConfigSet::kRangePage)));
}

}  // namespace

namespace {

// On a real 1280 x 800 screen the toolkit clamps a window to the screen by
// itself, which hides a dialog whose content is larger. The check runs in a
// copy of this program on a display of that size.
const char* const kSmallScreenVariable = "QUORVELIX_SMALL_SCREEN";

// Runs in two roles. Without the variable, it reruns this binary under xvfb-run on a 1280 x 800 x
// 24 display, with the variable set and filtered to this suite, and checks only that run's exit
// status.
TEST(ConfigSetSmallScreen, StaysOnA1280By800ScreenWithNothingCutOff) {
    if (std::getenv(kSmallScreenVariable) == nullptr) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // -a picks a free display number. Output goes to /dev/null, so a failure shows only as a
        // nonzero status.
        const std::string command = std::string(kSmallScreenVariable) + "=1 xvfb-run -a -s '-screen 0 1280x800x24' '" +
                                    self + "' --gtest_filter=ConfigSetSmallScreen.* > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    TestAppScope app{TestApp::Mode::Gui};
    RecordingHost host;
    host.live.rangeControl[0].NumPosition = ConfigRangePanel::kRows;
    ConfigSet dialog(nullptr, host);
    dialog.Show();  // fits itself again once shown
    // With a condition that never holds, WaitFor waits its full 300, giving the shown dialog time
    // to settle.
    TestApp::WaitFor([] { return false; }, 300);
    const wxRect screen = ScreenFit::ClientArea(&dialog);
    // The checks only mean something on a 1280 x 800 client area.
    ASSERT_EQ(screen.GetSize(), wxSize(1280, 800));
    for (int page = 0; page < ConfigSet::kPageCount; ++page) {
        dialog.GetNotebook()->SetSelection(page);
        TestApp::WaitFor([] { return false; }, 100);
        // For each page in turn: the dialog lies on the screen, the notebook within the dialog,
        // and the page does not scroll.
        EXPECT_TRUE(screen.Contains(dialog.GetScreenRect())) << page;
        ExpectInside(dialog, screen);
        // Every page fits the notebook: nothing hides behind its edges.
        EXPECT_FALSE(Scrolls(dialog.GetPagePanel(page))) << page;
    }
    // All twelve range rows and all eight state editors in view.
    for (RowScroller* rows : RowScrollers(&dialog)) {
        // The client area is at least the virtual size on both axes, so every row column shows
        // everything.
        EXPECT_GE(rows->GetClientSize().y, rows->GetVirtualSize().y);
        EXPECT_GE(rows->GetClientSize().x, rows->GetVirtualSize().x);
    }
}

}  // namespace
