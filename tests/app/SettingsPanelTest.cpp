// The settings panel in the real main window: its buttons, the log toggle,
// the port button's follow-up, and the export's mode switch, default name,
// replacement of an earlier export (whole or not at all, as the user's
// rights allow) and its messages.
#include "support/ScratchFolder.h"
#include "support/FileSizeLimit.h"
#include "GuiTestHelpers.h"

#include "export/CsvExportFlow.h"
#include "app/PortSet.h"
#include "app/QuorvelDialog.h"
#include "app/Settings.h"
#include "config/ConfigSet.h"
#include "config/DispSet.h"
#include "device/DataCollector.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "platform/FileNames.h"
#include "settings/CommonVariables.h"
#include "store/GraphControl.h"
#include "support/ActAsUser.h"
#include "support/ModalRun.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test gets a fresh main window whose settings panel reports into the messages and questions
// vectors instead of showing boxes, so tests compare texts directly; answer is what every
// confirmation returns.
class SettingsPanelTest : public ::testing::Test {
protected:
    SettingsPanelTest()
    {
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        // The panel is looked up on the time part; when it is not a Settings, one is built below
        // so that settings is never null once the constructor ends.
        settings = dynamic_cast<Settings*>(dialog->GetTimePart()->GetSettingsPanel());
        if (settings == nullptr) {
            // The new panel gets the time part as its wx parent, so the window tree owns and
            // destroys it; the fixture only keeps a raw pointer.
            settings = new Settings(dialog->GetTimePart(), wxID_ANY);
            settings->SetOwner(dialog.get());
        }
        // Only the first argument is kept; the second, the box's caption, is dropped, so tests
        // compare message bodies only.
        settings->SetMessageFunction([this](const wxString& text, const wxString&) { messages.push_back(text); });
        // The question is recorded before answer is returned, so a test sees it was asked even
        // when it sets answer to false.
        settings->SetConfirmFunction([this](const wxString& text, const wxString&) {
            questions.push_back(text);
            // answer is read at call time, not captured, so a test may change it before starting
            // an export.
            return answer;
        });
    }

    // The store holds count samples per channel, as after a run; from
    // sample `negativeFrom` on they are negative, so their pages are longer.
    void HoldSamples(unsigned count, unsigned negativeFrom = UINT_MAX)
    {
        GraphControl& store = dialog->GetSampleStore();
        // Both channels, 0 and 1, are filled alike so every page has both columns.
        for (int ch = 0; ch < 2; ++ch) {
            // Clearing first makes the count exact even if the store already held samples.
            store.Clear(ch, true);
            for (unsigned i = 0; i < count; ++i) {
                // Sample i is 0.001 times (i + 1), e.g. i = 0 gives 0.001 and i = 29999 gives
                // 30.0; with negativeFrom 30000, sample 30000 is -30.001, one character longer.
                store.Append(ch, (i < negativeFrom ? 0.001 : -0.001) * (i + 1));
            }
        }
    }

    // An export into folder as name; the save dialog is never shown.
    void ExportAs(const std::string& folder, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        // The chooser ignores the name it is offered and returns the fixed path; path is captured
        // by value, so the lambda stays valid after ExportAs returns.
        settings->SetSaveFileChooser([path](wxWindow*, const wxString&) { return wxString::FromUTF8(path); });
        // Pressing the button runs the whole export, question and messages included, before Click
        // returns.
        Click(settings->GetDataSaveButton());
    }
    void ExportAs(const ScratchFolder& folder, const std::string& name) { ExportAs(folder.path, name); }

    // Runs the port dialog: selects the port, then presses OPEN or CANCEL.
    void RunPortDialog(int port, bool open)
    {
        // The runner replaces showing the port dialog; its return value becomes the dialog's
        // result for the panel.
        settings->SetModalRunner([port, open](wxDialog& shown) {
            auto* ports = dynamic_cast<PortSet*>(&shown);
            // The port dialog's pause hook is replaced by one that does nothing, so opening a port
            // does not wait on it.
            ports->SetPauseFunction([](int) {});
            return RunModal(shown, [ports, port, open] {
                // The selection is a zero-based index into the port choice; the tests below use 2
                // for the box linked as COM3 and 15 for COM16.
                ports->GetPortChoice()->SetSelection(port);
                Click(open ? ports->GetOpenButton() : ports->GetCancelButton());
            });
        });
        // Pressing the COM button opens the port dialog through the runner set above, and the
        // panel then acts on the port's state.
        Click(settings->GetComButton());
    }

    // The app scope is declared before the dialog, so it is built first and destroyed last,
    // outliving the window.
    TestAppScope app{TestApp::Mode::Gui};
    std::unique_ptr<QuorvelDialog> dialog;
    // Not owned here: the window tree holds the panel, whether it came from the time part or was
    // made in the constructor.
    Settings* settings = nullptr;
    std::vector<wxString> messages;
    std::vector<wxString> questions;
    // By default every replace question is answered yes.
    bool answer = true;
};

std::string FileText(const ScratchFolder& folder, const std::string& name)
{
    // Opened in binary so line ends such as CRLF come back unchanged.
    std::ifstream in(folder.File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PageName(const std::string& base, int page)
{
    char number[8];
    // The page number is zero-padded to three digits, e.g. base "run" and page 4 give
    // "run_004.csv".
    std::snprintf(number, sizeof number, "_%03d", page);
    return base + number + ".csv";
}

// What an earlier export's page holds here: the test tells them apart.
std::string EarlierText(const std::string& name)
{
    // Each page's text names the page, so a rewritten or swapped page no longer matches.
    return "earlier export, " + name;
}

// Pages 1 to count of an earlier export of base.csv in folder.
std::vector<std::string> WriteEarlierPages(const std::string& folder, const std::string& base, int count)
{
    std::vector<std::string> names;
    // Pages are numbered from 1; with zero-padded numbers, page order is also name order, which
    // ExpectEarlierPagesOnly relies on when it compares with a folder listing.
    for (int page = 1; page <= count; ++page) {
        names.push_back(PageName(base, page));
        ScratchFolder::Write(folder + "/" + names.back(), EarlierText(names.back()));
    }
    return names;
}

void ExpectEarlierPagesOnly(const std::string& folder, const std::vector<std::string>& names)
{
    // The folder must hold exactly the earlier pages: no new page, record or temporary file left
    // behind.
    EXPECT_EQ(ScratchFolder::EntriesOf(folder), names);
    for (const std::string& name : names) {
        // Every earlier page must be byte-for-byte as written, not replaced by new data.
        EXPECT_EQ(ScratchFolder::Read(folder + "/" + name), EarlierText(name)) << name;
    }
}

// The last two lines of every message that says the earlier export is kept.
wxString KeptText(const char* firstPage, int pages)
{
    // The first page's name and the page count go into the text, e.g. KeptText("run_001.csv", 3)
    // for a three-page earlier export.
    return wxString::FromUTF8("新しいデータはどのページも保存していません。以前のデータ（") + firstPage +
           wxString::Format(wxString::FromUTF8(" など %d ページ）は元のまま残っています。"), pages);
}

// The group a test gives with an owner's files: the ordinary user's own
// (whoever runs the tests), else the one numbered as the owner.
gid_t GroupFor(uid_t owner)
{
    // Any other owner id doubles as its group id, e.g. root's 0 gets group 0.
    return owner == ActAsUser::User() ? ActAsUser::UserGroup() : static_cast<gid_t>(owner);
}

// A folder inside the scratch folder (which the test's user may enter),
// owned by owner and with that mode once the earlier pages are in it.
std::string OwnedFolder(const ScratchFolder& scratch, const std::string& name, uid_t owner, mode_t mode)
{
    const std::string path = scratch.File(name);
    // Mode 0711 lets any user pass through the scratch folder to the owned folder without listing
    // it.
    EXPECT_EQ(::chmod(scratch.path.c_str(), 0711), 0);
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(::chown(path.c_str(), owner, GroupFor(owner)), 0);
    // The mode is applied after chown, so the requested bits, e.g. the sticky bit of 01777, are
    // set last.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

void GiveTo(const std::string& path, uid_t owner)
{
    // lchown changes a link itself, not its target; for a regular file it acts as chown.
    EXPECT_EQ(::lchown(path.c_str(), owner, GroupFor(owner)), 0) << path;
}

uid_t OwnerOf(const std::string& path)
{
    struct stat entry {};
    // lstat reports a link's own owner, not that of the file it points to.
    EXPECT_EQ(::lstat(path.c_str(), &entry), 0) << path;
    return entry.st_uid;
}

TEST_F(SettingsPanelTest, HasItsButtonsInOrder)
{
    // Children are listed in creation order, which is the order the labels are checked in.
    const wxWindowList& children = settings->GetChildren();
    std::vector<wxString> labels;
    for (wxWindow* child : children) {
        labels.push_back(child->GetLabel());
    }
    // The seventh child has an empty label; the check pins its place between the log button and
    // the last one.
    EXPECT_EQ(labels, (std::vector<wxString>{"SETTINGS", wxString::FromUTF8("通信開始"), wxString::FromUTF8("データ保存"),
                                             wxString::FromUTF8("表示設定"), wxString::FromUTF8("動作設定"),
                                             wxString::FromUTF8("ログ表示"), wxString(),
                                             wxString::FromUTF8("サンプルデータ")}));
    // Only the border bits of the style are compared, so other style flags may vary.
    EXPECT_EQ(settings->GetWindowStyleFlag() & wxBORDER_MASK, static_cast<long>(wxBORDER_SUNKEN));
}

TEST_F(SettingsPanelTest, LogButtonShowsAndHidesTheLog)
{
    EXPECT_FALSE(dialog->IsLogShown());
    // The log's visibility and the button's label flip together on each press.
    Click(settings->GetLogButton());
    EXPECT_TRUE(dialog->IsLogShown());
    EXPECT_EQ(settings->GetLogButton()->GetLabel(), wxString::FromUTF8("ログ非表示"));
    Click(settings->GetLogButton());
    EXPECT_FALSE(dialog->IsLogShown());
    EXPECT_EQ(settings->GetLogButton()->GetLabel(), wxString::FromUTF8("ログ表示"));
}

TEST_F(SettingsPanelTest, DisplayAndConfigurationButtonsOpenTheirDialogsAndLeaveNoneBehind)
{
    ScratchFolder folder;
    // Any file a settings dialog writes would land in the scratch folder, which must stay empty.
    CurrentFolder here(folder.path);
    // The window count is taken before the dialogs, so any dialog left undestroyed shows as a
    // surplus.
    const size_t windows = wxTopLevelWindows.GetCount();
    std::vector<std::string> opened;
    settings->SetModalRunner([&opened](wxDialog& shown) {
        opened.push_back(dynamic_cast<DispSet*>(&shown) != nullptr     ? "DispSet"
                         : dynamic_cast<ConfigSet*>(&shown) != nullptr ? "ConfigSet"
                                                                       : "other");
        // Returning 0 without showing the dialog stands for its cancelling button, so nothing is
        // applied or saved.
        return 0;  // CANCEL / "破棄して終了"
    });
    Click(settings->GetDisplayButton());
    Click(settings->GetConfigButton());
    // Pending events are processed so that deferred window destruction is done before windows are
    // counted.
    TestApp::ProcessPending();
    EXPECT_EQ(opened, (std::vector<std::string>{"DispSet", "ConfigSet"}));
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SettingsPanelTest, ExportOffersTheStartTimeAndWritesNothingWhenCancelled)
{
    // Start time 2025-02-01 09:08:07 and 6 ms; the offered name joins date, time and milliseconds
    // as 20250201_090807_006.csv.
    dialog->GetSampleStore().SetStartTime(wxDateTime(1, wxDateTime::Feb, 2025, 9, 8, 7, 6));
    wxString offered;
    settings->SetSaveFileChooser([&offered](wxWindow*, const wxString& name) {
        offered = name;
        // An empty name is how the chooser cancels the export.
        return wxString();
    });
    Click(settings->GetDataSaveButton());
    EXPECT_EQ(offered, "20250201_090807_006.csv");
    // Even a cancelled export leaves the display in history mode, with no message.
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsPanelTest, ExportIntoAMissingFolderShowsTheError)
{
    ScratchFolder folder;
    settings->SetSaveFileChooser(
        [&folder](wxWindow*, const wxString&) { return wxString(folder.File("gone/x.csv")); });
    Click(settings->GetDataSaveButton());
    ASSERT_EQ(messages.size(), 1u);
    // The export's first file is its record.
    EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。保存の記録を書き込めませんでした。\n") +
                               folder.File("gone/x.csv.export-in-progress") + "\nNo such file or directory\n\n" +
                               wxString::FromUTF8("新しいデータはどのページも保存していません。"));
}

TEST_F(SettingsPanelTest, AnExportWithNoDataSaysSoAndWritesNothing)
{
    // START resets the counts: after a dropped run the store shows nothing.
    ScratchFolder folder;
    // Resetting the high-water mark leaves the store with nothing to save, as after a dropped run.
    dialog->GetSampleStore().ResetHighWater();
    bool asked = false;
    settings->SetSaveFileChooser([&asked, &folder](wxWindow*, const wxString&) {
        asked = true;
        return wxString::FromUTF8(folder.File("data.csv"));
    });
    Click(settings->GetDataSaveButton());
    // With no data the chooser is never called, so no file name is asked for.
    EXPECT_FALSE(asked) << "nothing to save: no file name needed";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Settings::NoDataText());
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

TEST_F(SettingsPanelTest, AnExportOverAnEarlierSeriesAsksOnceAndLeavesTheNewSeriesOnly)
{
    ScratchFolder folder;
    // Fifty earlier pages, all of which must go, as the new export has only three.
    for (int page = 1; page <= 50; ++page) {
        std::ofstream(folder.File(wxString::Format("data_%03d.csv", page).ToStdString())) << "earlier export";
    }
    // A file named exactly as typed is not a page and must be left untouched.
    std::ofstream(folder.File("data.csv")) << "not a page";
    std::ofstream(folder.File("other_001.csv")) << "another series";
    // At 10000 samples a page, 25000 samples need three pages, the last ending with sample 24999.
    HoldSamples(25000);  // three pages
    ExportAs(folder, "data.csv");

    ASSERT_EQ(questions.size(), 1u);
    // The question names the earlier export's first page and its page count, 50.
    EXPECT_EQ(questions[0], CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder.File("data_001.csv")), 50));
    EXPECT_NE(questions[0].Find("data_001.csv"), wxNOT_FOUND) << questions[0];
    EXPECT_NE(questions[0].Find(" 50 "), wxNOT_FOUND) << questions[0];
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Pages 4 to 50 of the earlier export are gone; data.csv and the other series are not touched.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"data.csv", "data_001.csv", "data_002.csv", "data_003.csv",
                                                         "other_001.csv"}));
    EXPECT_NE(FileText(folder, "data_003.csv").find("page=003"), std::string::npos);
    EXPECT_NE(FileText(folder, "data_003.csv").find("24999,"), std::string::npos);
    EXPECT_EQ(FileText(folder, "data.csv"), "not a page");
}

TEST_F(SettingsPanelTest, AnExportOverAnEarlierSeriesAnsweredNoWritesNothing)
{
    ScratchFolder folder;
    for (const char* name : {"run_001.csv", "run_002.csv"}) {
        std::ofstream(folder.File(name)) << "earlier export";
    }
    HoldSamples(25000);
    // Answering no must leave the earlier pages as they were, with no message either.
    answer = false;
    ExportAs(folder, "run.csv");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder.File("run_001.csv")), 2));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"run_001.csv", "run_002.csv"}));
    EXPECT_EQ(FileText(folder, "run_001.csv"), "earlier export");
    EXPECT_EQ(FileText(folder, "run_002.csv"), "earlier export");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsPanelTest, AnExportUnderANewNameAsksNothing)
{
    ScratchFolder folder;
    std::ofstream(folder.File("new.csv")) << "the name typed, never written";
    // 10001 samples take two pages, the second holding the one sample past the first page's 10000.
    HoldSamples(10001);
    ExportAs(folder, "new.csv");
    // The typed file exists but no page of its series does, so there is nothing to ask about.
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.csv", "new_001.csv", "new_002.csv"}));
}

TEST_F(SettingsPanelTest, AFullDiskKeepsTheEarlierExportAndSaysWhichPageFailed)
{
    // Ten new pages, the fourth the first longer than a file may grow here.
    HoldSamples(100000, 30000);
    ScratchFolder sizes;
    // A first export into a separate folder measures page sizes under no limit.
    ExportAs(sizes, "run.csv");
    const std::size_t third = FileText(sizes, "run_003.csv").size();
    const std::size_t fourth = FileText(sizes, "run_004.csv").size();
    // Page 4 holds samples 30000 to 39999, the first negative ones, so it is longer than page 3.
    ASSERT_LT(third, fourth);
    ASSERT_TRUE(messages.empty()) << messages.front();

    ScratchFolder folder;
    const std::vector<std::string> earlier = WriteEarlierPages(folder.path, "run", 3);
    {
        // The limit halfway between the two sizes lets pages 1 to 3 be written and makes page 4
        // fail; it is lifted at the closing brace, before the checks.
        FileSizeLimit limit((third + fourth) / 2);
        ExportAs(folder, "run.csv");
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder.File("run_001.csv")), 3));
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the total of 10 pages and the failing one, 4, with the system's error for
    // an oversized file.
    EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。10 ページ中 4 ページ目を書き込めませんでした。\n") +
                               folder.File("run_004.csv") + "\nFile too large\n\n" + KeptText("run_001.csv", 3));
    ExpectEarlierPagesOnly(folder.path, earlier);
}

TEST_F(SettingsPanelTest, AnotherUsersPageInAStickyFolderKeepsTheEarlierExport)
{
    // Without the ability to act as another user the case cannot be built, so the test is skipped
    // rather than failed.
    if (!ActAsUser::Available()) {
        GTEST_SKIP() << "needs root to give a page to another user and act as a given user "
                        "(a user's own page never stops the export)";
    }
    // A shared folder (sticky, as /tmp): four pages of an earlier export,
    // one of them another user's, which the exporting user may neither
    // replace nor remove. The new export has three pages.
    struct Case {
        const char* where;
        int othersPage;
    };
    // Page 2 lies among the three new pages; page 4 lies beyond them, where it would only need
    // removing.
    const Case cases[] = {{"among the new pages", 2}, {"beyond the new pages", 4}};
    // 25000 samples make the three new pages for both cases.
    HoldSamples(25000);
    for (const Case& c : cases) {
        ScratchFolder scratch;
        // The shared folder is root's, with mode 01777: anyone may create files, but only a file's
        // owner may rename or remove it.
        const std::string shared = OwnedFolder(scratch, "shared", 0, 01777);
        const std::vector<std::string> earlier = WriteEarlierPages(shared, "run", 4);
        for (int page = 1; page <= 4; ++page) {
            // Only the case's page goes to the other user; the rest belong to the exporting user.
            GiveTo(shared + "/" + earlier[page - 1], page == c.othersPage ? ActAsUser::kOtherUser : ActAsUser::kUser);
        }
        // The vectors are cleared so each case checks only its own question and message.
        questions.clear();
        messages.clear();
        {
            // The export runs as the ordinary user and group; the identity is restored at the
            // closing brace.
            ActAsUser user(ActAsUser::kUser, ActAsUser::kUserGroup);
            ASSERT_TRUE(user.Active());
            ExportAs(shared, "run.csv");
        }
        // The question is still asked once, since the earlier export is found before the failure.
        EXPECT_EQ(questions.size(), 1u) << c.where;
        ASSERT_EQ(messages.size(), 1u) << c.where;
        // The message names the other user's page, not the first, with the system's error for an
        // operation not permitted.
        EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。以前のページを置き換えられませんでした。\n") +
                                   shared + "/" + PageName("run", c.othersPage) + "\nOperation not permitted\n\n" +
                                   KeptText("run_001.csv", 4))
            << c.where;
        ExpectEarlierPagesOnly(shared, earlier);
        for (int page = 1; page <= 4; ++page) {
            // Owners are unchanged, so no earlier page was replaced by a new file of the exporting
            // user.
            EXPECT_EQ(OwnerOf(shared + "/" + earlier[page - 1]),
                      page == c.othersPage ? ActAsUser::kOtherUser : ActAsUser::kUser)
                << c.where;
        }
    }
}

TEST_F(SettingsPanelTest, AnEarlierExportInAFolderTheUserCannotListIsFoundAndReplaced)
{
    // Mode 0300: the user may write and enter, not list. A rename replaces
    // there, so the earlier pages are there to be asked about.
    ScratchFolder scratch;
    // The folder and, below, its pages belong to the ordinary user, so the mode alone decides what
    // the export may do.
    const std::string folder = OwnedFolder(scratch, "drop", ActAsUser::User(), 0700);
    for (const std::string& name : WriteEarlierPages(folder, "run", 5)) {
        GiveTo(folder + "/" + name, ActAsUser::User());
    }
    // The mode is narrowed only after the pages are written, so the test itself could create them.
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
    // 15000 samples make two pages, the second ending with sample 14999.
    HoldSamples(15000);  // two pages
    {
        ActAsUser user;
        ASSERT_TRUE(user.Active());
        ExportAs(folder, "run.csv");
    }
    // Mode 0700 is restored so the folder can be listed for the checks.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);  // for the test to look, whoever runs it
    ASSERT_EQ(questions.size(), 1u);
    // Without listing the folder the export still finds all five earlier pages and asks once.
    EXPECT_EQ(questions[0], CsvExportFlow::ReplaceSeriesText(wxString::FromUTF8(folder + "/run_001.csv"), 5));
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Pages 3 to 5 are removed, leaving only the two new pages.
    EXPECT_EQ(ScratchFolder::EntriesOf(folder), (std::vector<std::string>{"run_001.csv", "run_002.csv"}));
    EXPECT_NE(ScratchFolder::Read(folder + "/run_002.csv").find("page=002"), std::string::npos);
    // Sample 14999 starts a line after CRLF, so it is the second page's last sample.
    EXPECT_NE(ScratchFolder::Read(folder + "/run_002.csv").find("\r\n14999,"), std::string::npos);
}

TEST_F(SettingsPanelTest, AFolderTheUserCannotEnterSaysWhyAndNothingIsWritten)
{
    ScratchFolder scratch;
    const std::string folder = OwnedFolder(scratch, "closed", ActAsUser::User(), 0700);
    const std::vector<std::string> earlier = WriteEarlierPages(folder, "run", 2);
    // Mode 0600 lacks the execute bit, so the user can neither enter the folder nor check any name
    // in it.
    ASSERT_EQ(::chmod(folder.c_str(), 0600), 0);
    HoldSamples(15000);
    {
        ActAsUser user;
        ASSERT_TRUE(user.Active());
        ExportAs(folder, "run.csv");
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);  // for the test to look, whoever runs it
    // The failure comes before any earlier page is found, so nothing is asked.
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    // The failing name is the first page, with the system's permission error, and the last line
    // says nothing was written.
    EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。保存先でページの名前を確かめられませんでした。\n") +
                               folder + "/run_001.csv\nPermission denied\n\n" +
                               wxString::FromUTF8("何も書き込んでいません。"));
    ExpectEarlierPagesOnly(folder, earlier);
}

TEST_F(SettingsPanelTest, ALongNameIsExportedWheneverItsPagesNamesFit)
{
    // 実 is three bytes in UTF-8; a page's name adds "_001.csv" to the
    // base. 82 of them and ".csv" are the 250-byte name a user may type.
    const auto base = [](int japanese, int ascii) {
        std::string text;
        for (int i = 0; i < japanese; ++i) {
            text += "\xE5\xAE\x9F";
        }
        return text + std::string(static_cast<std::size_t>(ascii), 'x');
    };
    struct Case {
        int pageNameBytes;
        std::string base;
    };
    // Page-name bytes are three per 実 plus the x's plus 8, e.g. 81 gives 243 + 8 = 251 and 82 with
    // one x gives 246 + 1 + 8 = 255.
    const Case cases[] = {{251, base(81, 0)}, {252, base(81, 1)}, {253, base(81, 2)}, {254, base(82, 0)},
                          {255, base(82, 1)}};
    HoldSamples(15000);  // two pages
    for (const Case& c : cases) {
        // The asserted size makes each case's boundary explicit before exporting.
        ASSERT_EQ(PageName(c.base, 1).size(), static_cast<std::size_t>(c.pageNameBytes));
        ScratchFolder folder;
        // Three earlier pages of the long base must be found, asked about, and reduced to the two
        // new ones.
        WriteEarlierPages(folder.path, c.base, 3);
        questions.clear();
        ExportAs(folder, c.base + ".csv");
        EXPECT_EQ(questions.size(), 1u) << c.pageNameBytes;
        EXPECT_TRUE(messages.empty()) << c.pageNameBytes << ": " << messages.front();
        EXPECT_EQ(ScratchFolder::EntriesOf(folder.path), (std::vector<std::string>{PageName(c.base, 1), PageName(c.base, 2)}))
            << c.pageNameBytes;
        EXPECT_NE(FileText(folder, PageName(c.base, 2)).find("page=002"), std::string::npos) << c.pageNameBytes;
    }

    // One byte more, and no page could bear its name: nothing is written.
    ScratchFolder folder;
    questions.clear();
    // 82 with two x's gives a 252-byte typed name but a 256-byte page name, one past 255.
    ExportAs(folder, base(82, 2) + ".csv");
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    // The page's name check fails with the system's name-too-long error, before anything is asked
    // or written.
    EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。保存先でページの名前を確かめられませんでした。\n") +
                               wxString::FromUTF8(folder.File(PageName(base(82, 2), 1))) + "\nFile name too long\n\n" +
                               wxString::FromUTF8("何も書き込んでいません。"));
    // Not even the record file is left behind.
    EXPECT_TRUE(ScratchFolder::EntriesOf(folder.path).empty());
}

TEST_F(SettingsPanelTest, AFolderBearingAPagesNameStopsTheExportBeforeItWrites)
{
    ScratchFolder folder;
    const std::vector<std::string> earlier = {"run_001.csv", "run_003.csv"};
    for (const std::string& name : earlier) {
        ScratchFolder::Write(folder.File(name), EarlierText(name));
    }
    // A folder takes page 2's name between two earlier page files.
    ASSERT_EQ(::mkdir(folder.File("run_002.csv").c_str(), 0700), 0);
    HoldSamples(25000);
    ExportAs(folder, "run.csv");
    // The folder is found before any question, so the user is not asked to replace anything.
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxString::FromUTF8("データを保存できませんでした。ページと同じ名前のフォルダーがあります。\n") +
                               folder.File("run_002.csv") + "\nIs a directory\n\n" +
                               wxString::FromUTF8("何も書き込んでいません。"));
    // The folder and both earlier pages remain, unchanged.
    EXPECT_EQ(ScratchFolder::EntriesOf(folder.path), (std::vector<std::string>{"run_001.csv", "run_002.csv", "run_003.csv"}));
    EXPECT_EQ(FileText(folder, "run_001.csv"), EarlierText("run_001.csv"));
    EXPECT_EQ(FileText(folder, "run_003.csv"), EarlierText("run_003.csv"));
}

TEST_F(SettingsPanelTest, TheExportWritesOnlyIntoNewFilesAndRemovesOnlyThose)
{
    // Under the names a temporary page file had or may take now: links to a
    // file of the user's elsewhere and to names that do not exist, and
    // files of the user's own. None is written through, emptied or removed,
    // whether the export succeeds or fails.
    ScratchFolder folder;
    // A second folder holds the file the links point to, so writing through a link would show
    // there.
    ScratchFolder elsewhere;
    const std::string notes = elsewhere.File("notes.txt");
    ScratchFolder::Write(notes, "the user's notes");
    struct Planted {
        std::string name;
        std::string linkTarget;  // empty: a file of the user's own
    };
    // A new file takes the first free name of ".tmp<pid>_0", "_1", ...
    const std::string page1 = "data_001.csv";
    // Temporary names carry the process id and a serial, e.g. serial 0 for the first one tried.
    const auto temporaryName = [&page1](int serial) {
        return FileNames::Tagged(page1, ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial),
                                 FileNames::kDefaultNameLimit);
    };
    // Each trio holds a link to notes.txt, a link to a missing file in elsewhere, and a plain file
    // of the user's.
    const std::vector<Planted> planted = {
        {"data_001.csv.part", notes},
        {"data_002.csv.part", elsewhere.File("made_by_part")},
        {"data_003.csv.part", ""},
        {temporaryName(0), notes},
        {temporaryName(1), elsewhere.File("made_by_tmp")},
        {temporaryName(2), ""},
    };
    std::vector<std::string> plantedNames;
    for (const Planted& p : planted) {
        plantedNames.push_back(p.name);
        if (p.linkTarget.empty()) {
            ScratchFolder::Write(folder.File(p.name), "the user's own file " + p.name);
        } else {
            // Links are made with the folder's path as given, one per planted name.
            ASSERT_EQ(::symlink(p.linkTarget.c_str(), folder.File(p.name).c_str()), 0) << p.name;
        }
    }
    const auto expectPlantedAsTheyWere = [&](const char* when) {
        for (const Planted& p : planted) {
            // The buffer is zeroed and readlink reads one byte less than its size, so the target
            // text always ends in a NUL.
            char target[4096] = {};
            if (p.linkTarget.empty()) {
                EXPECT_EQ(FileText(folder, p.name), "the user's own file " + p.name) << when;
            } else {
                ASSERT_GT(::readlink(folder.File(p.name).c_str(), target, sizeof target - 1), 0) << p.name << when;
                EXPECT_EQ(std::string(target), p.linkTarget) << when;
            }
        }
        // notes.txt must not have been written through a link.
        EXPECT_EQ(ScratchFolder::Read(notes), "the user's notes") << when;
        // No file may have been made through a link to a missing name.
        EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"notes.txt"}) << when;
    };

    HoldSamples(25000);
    ExportAs(folder, "data.csv");
    EXPECT_TRUE(questions.empty());
    // The planted names do not stop the export: no question, no message.
    EXPECT_TRUE(messages.empty()) << messages.front();
    expectPlantedAsTheyWere("after the export");
    std::vector<std::string> expected = plantedNames;
    for (int page = 1; page <= 3; ++page) {
        expected.push_back(PageName("data", page));
        struct stat entry {};
        // lstat is used so a page that is a link fails the regular-file check.
        ASSERT_EQ(::lstat(folder.File(PageName("data", page)).c_str(), &entry), 0);
        EXPECT_TRUE(S_ISREG(entry.st_mode)) << page;
        EXPECT_NE(FileText(folder, PageName("data", page)).find(wxString::Format("page=%03d", page).ToStdString()),
                  std::string::npos);
    }
    // The expected names are sorted to match the folder listing's order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ScratchFolder::EntriesOf(folder.path), expected);

    // Page 1 is kept to show that a failed export leaves the earlier one whole.
    const std::string pages = FileText(folder, "data_001.csv");
    {
        // A 1000-byte limit makes the second export fail while the planted names are still there.
        FileSizeLimit limit(1000);
        ExportAs(folder, "data.csv");
    }
    // The failed export reports once.
    EXPECT_EQ(messages.size(), 1u);
    expectPlantedAsTheyWere("after a failed export");
    EXPECT_EQ(ScratchFolder::EntriesOf(folder.path), expected);
    // The earlier page 1 is the same as after the successful export.
    EXPECT_EQ(FileText(folder, "data_001.csv"), pages);
}

TEST_F(SettingsPanelTest, APortThatStaysClosedChangesNothing)
{
    ScratchFolder folder;
    CurrentFolder here(folder.path);
    TimeControl* knobA = dialog->GetKnobA();
    const int sampleCode = knobA->GetSamplePeriod().Code();
    // Index 15 is COM16, which the scratch folder does not provide, so the port stays closed.
    RunPortDialog(15, true);  // COM16: leads nowhere here
    EXPECT_FALSE(dialog->GetDataCollector()->IsPortOpen());
    // Without an open port the sample period is not raised.
    EXPECT_EQ(knobA->GetSamplePeriod().Code(), sampleCode);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

TEST_F(SettingsPanelTest, AnOpenedPortRaisesFastSamplePeriodsAndStartsRealtime)
{
    ScratchFolder folder;
    SimulatedBox box;
    // The simulated box is reached as COM3 in the scratch folder, which is made current below.
    ASSERT_TRUE(box.LinkAs(folder.path, "COM3"));
    CurrentFolder here(folder.path);
    TimeControl* knobs[2] = {dialog->GetKnobA(), dialog->GetKnobB()};
    // Knob A samples faster than the device can, knob B slower.
    knobs[0]->SetSamplePeriod(PeriodValue(0x15));  // 500 nS
    knobs[1]->SetSamplePeriod(PeriodValue(0x19));  // 200 uS
    // Knob A's value is kept to show that raising its sample period leaves the value itself
    // unchanged.
    const int valueA = knobs[0]->GetValue().Code();
    DeviceConf& device = app->GetSettings().GetDeviceConf();
    // 0x16 is the fastest period the device allows, so only knob A, at 0x15, is faster.
    device.FastestPeriod = PeriodValue(0x16);  // 1 uS
    // Ignoring the configuration request keeps the fastest period set above instead of one the box
    // would report.
    box.IgnoreCommand(SimulatedBox::kGetConfiguration);  // keep that fastest period

    // Cancelled before any open, the port is closed, so the mode stays history.
    RunPortDialog(2, false);  // CANCEL: the port state decides, so nothing yet
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);

    RunPortDialog(2, true);
    ASSERT_TRUE(dialog->GetDataCollector()->IsPortOpen());
    // Knob A is raised to the fastest period, 0x16; knob B, already slower, keeps 0x19.
    EXPECT_EQ(knobs[0]->GetSamplePeriod().Code(), 0x16);
    EXPECT_EQ(knobs[0]->GetValue().Code(), valueA);
    EXPECT_EQ(knobs[1]->GetSamplePeriod().Code(), 0x19);
    // Opening the port starts realtime mode.
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);

    // Opened earlier, closed with CANCEL: REALTIME again all the same.
    Click(dialog->GetHistoryButton());
    // The port is still open from before, so even a cancelled dialog switches back to realtime.
    RunPortDialog(2, false);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);
}

}  // namespace
