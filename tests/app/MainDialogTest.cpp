// The main window as it opens, its titles from a settings file, and the log
// panel's place in it. Real windows: runs under Xvfb.
#include "app/QuorvelDialog.h"

#include "GuiTestHelpers.h"
#include "display/Scope.h"
#include "log/LogCategory.h"
#include "log/LogManager.h"
#include "panel/Horizont.h"
#include "panel/InputPart.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"
#include "panel/Vertical.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "support/ScratchFolder.h"
#include "support/TestApp.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// Builds QuorvelDialog windows inside a GUI-mode test application and checks them. The checks
// cover ids, labels, fonts and parents as constructed, the front-panel defaults, the log panel's
// controls, lamps and filter boxes, and the layout as the log is shown and hidden. They also cover
// titles from a settings file or from the settings object, and mode changes from a click or a
// worker thread. Titles are put into the application's settings before a dialog is built, because
// the tests read them from the new dialog's labels. After construction they change only through
// ApplyTitles. MeasureTitleColumn shows a window and measures screen rectangles, so long titles
// can be compared against the built-in layout.
class MainDialogTest : public ::testing::Test {
protected:
    TestAppScope app{TestApp::Mode::Gui};
    CommonVariables& Settings() { return app->GetSettings(); }
};

// Every caller expects a bold Courier New face; only the size and the style vary.
void ExpectCourier(wxWindow* window, int points, wxFontStyle style)
{
    const wxFont font = window->GetFont();
    EXPECT_EQ(font.GetPointSize(), points);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), style);
    EXPECT_EQ(font.GetFaceName(), "Courier New");
}

// Writes a settings file holding only the title group and loads it into the
// application's settings, as OnInit does with Quorvelix.ini.
void LoadTitleSettings(CommonVariables& settings, bool enabled, const wxString& title, const wxString& version)
{
    // The folder is local, so it is removed when the helper returns, after Load has read the file.
    ScratchFolder folder;
    const wxString path = wxString::FromUTF8(folder.File("Quorvelix.ini"));
    wxFFile file(path, "wb");
    // An ASSERT failure here returns only from this helper; the calling test goes on with the
    // settings unloaded.
    ASSERT_TRUE(file.IsOpened());
    // Writes one group with CRLF line ends, with TitleChangeEnable written as 1 or 0.
    wxString text = "[ApplicationTitle]\r\n";
    text += wxString::Format("TitleChangeEnable=%d\r\n", enabled ? 1 : 0);
    text += "Title=" + title + "\r\nVersion=" + version + "\r\n";
    // Written as UTF-8 so that the Japanese titles in the parameter table survive the round trip.
    file.Write(text, wxConvUTF8);
    file.Close();
    settings.Load(path);
}

}  // namespace

TEST_F(MainDialogTest, OpensInHistoryWithTheBuiltInTexts)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    EXPECT_EQ(app->GetMainDialog(), &dialog);
    EXPECT_EQ(dialog.GetTitle(), "Quorvelix");
    for (long style : {wxCAPTION, wxSYSTEM_MENU, wxCLOSE_BOX, wxMINIMIZE_BOX, wxMAXIMIZE_BOX, wxRESIZE_BORDER}) {
        EXPECT_TRUE(dialog.HasFlag(style)) << style;
    }
    // The minimum size equals the opening size, so the window cannot be made smaller than it
    // opens.
    EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());

    EXPECT_EQ(dialog.GetDisplayMode(), DisplayMode::kHistory);
    EXPECT_FALSE(dialog.IsStartPending());
    EXPECT_EQ(dialog.GetHistoryButton()->GetBackgroundColour(), Settings().GetSelectedButtonColour());
    EXPECT_EQ(dialog.GetRealtimeButton()->GetBackgroundColour(), Settings().GetButtonColour());

    struct Expected {
        wxWindow* window;
        long id;
        const char* text;
    };
    // A null text means that the label is not checked, only the id.
    const Expected controls[] = {
        {dialog.GetLeftPanel(), QuorvelDialog::ID_PANEL1, nullptr},
        {dialog.GetTitlePanel(), QuorvelDialog::ID_PANEL2, nullptr},
        {dialog.GetDisplayModeCaption(), QuorvelDialog::ID_STATICTEXT3, "DISPLAY MODE"},
        {dialog.GetRealtimeButton(), QuorvelDialog::ID_SEL_REALTIME, "REALTIME"},
        {dialog.GetHistoryButton(), QuorvelDialog::ID_SEL_HISTORY, "HISTORY"},
        {dialog.GetTitleLabel(), QuorvelDialog::ID_OSCILLOSCOPETITLE, "Quorvelix"},
        {dialog.GetVersionLabel(), QuorvelDialog::ID_VERSION, "Ver. 2.01"},
        {dialog.GetCreditLabel(), QuorvelDialog::ID_ORIGINTALTITLE, "Original:Quorvelix Ver. 2.01"},
        {dialog.GetCopyrightLabel(), QuorvelDialog::ID_STATICTEXT2, nullptr},
    };
    for (const Expected& c : controls) {
        ASSERT_NE(c.window, nullptr);
        EXPECT_EQ(c.window->GetId(), c.id) << c.window->GetLabel();
        if (c.text != nullptr) {
            EXPECT_EQ(c.window->GetLabel(), c.text);
        }
    }
    EXPECT_EQ(dialog.GetDisplayModeCaption()->GetParent()->GetId(), QuorvelDialog::ID_PANEL3);
    EXPECT_TRUE(dialog.GetLeftPanel()->HasFlag(wxBORDER_SUNKEN));
    EXPECT_EQ(dialog.GetVertical()->GetParent(), dialog.GetLeftPanel());
    EXPECT_EQ(dialog.GetChannelPanel(0)->GetParent(), dialog.GetLeftPanel());
    EXPECT_EQ(dialog.GetChannelPanel(1)->GetParent(), dialog.GetLeftPanel());
    EXPECT_EQ(dialog.GetScope()->GetParent(), &dialog);
    EXPECT_EQ(dialog.GetTimePart()->GetParent(), &dialog);

    ExpectCourier(dialog.GetDisplayModeCaption(), 14, wxFONTSTYLE_NORMAL);
    ExpectCourier(dialog.GetTitleLabel(), 14, wxFONTSTYLE_ITALIC);
    EXPECT_EQ(dialog.GetCopyrightLabel()->GetFont().GetPointSize(), 9);
    EXPECT_EQ(dialog.GetCopyrightLabel()->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(SplitLines(dialog.GetCopyrightLabel()->GetLabel()).size(), 2u);

    // The user's own title is off by default: the credit label is hidden.
    EXPECT_FALSE(dialog.GetCreditLabel()->IsShown());

    EXPECT_FALSE(dialog.IsLogShown());
    EXPECT_FALSE(dialog.GetLogManager()->IsLogEnabled());

    // The front panel as the constructor leaves it.
    EXPECT_EQ(dialog.GetTimePart()->GetHorizont()->GetHoldButton()->GetLabel(), "REALTIME");
    EXPECT_EQ(dialog.GetTimePart()->GetHorizont()->GetTimebaseMode(), Horizont::kModeA);
    // The knobs start at the period-table entries found by these codes, which read as 100uS and
    // 20uS.
    EXPECT_EQ(dialog.GetKnobA()->GetValue(), *PeriodTable::Find(0x18));
    EXPECT_EQ(dialog.GetKnobB()->GetValue(), *PeriodTable::Find(0x27));
    EXPECT_EQ(dialog.GetKnobA()->GetValue().Label(false), "100uS");
    EXPECT_EQ(dialog.GetKnobB()->GetValue().Label(false), "20uS");
    EXPECT_EQ(dialog.GetVertical()->GetMode(), VerticalModeState::kNorm);
    const TriggerControl* trigger = dialog.GetTimePart()->GetTrigger();
    EXPECT_EQ(trigger->GetMode(), TriggerControl::kAuto);
    EXPECT_EQ(trigger->GetSource(), TriggerControl::kSourceCh1);
    EXPECT_EQ(trigger->GetSlope(), TriggerControl::kRising);
    for (int channel : {0, 1}) {
        InputPart* panel = dialog.GetChannelPanel(channel);
        EXPECT_EQ(panel->GetChannel(), channel);
        EXPECT_EQ(panel->GetChannelLabel()->GetLabel(), channel == 0 ? "Channel 1" : "Channel 2");
        EXPECT_EQ(panel->GetChannelControl(), dialog.GetSampleStore().GetChannel(channel));
        // Both channels start at 200000 microvolts per division.
        EXPECT_EQ(Settings().MicroVoltsPerDiv[channel].load(), 200000) << channel;
    }
    EXPECT_EQ(dialog.GetChannelPanel(0)->GetChannelLabel()->GetForegroundColour(), Settings().GetTraceColour1());
    EXPECT_EQ(dialog.GetChannelPanel(1)->GetChannelLabel()->GetForegroundColour(), Settings().GetTraceColour2());
    EXPECT_TRUE(dialog.GetSampleStore().GetStartTime().IsValid());

    // Every position starts at 0.0, including those of the channel numbers 2 and -1, which are
    // outside the two channels.
    for (int channel : {0, 1, 2, -1}) {
        EXPECT_EQ(dialog.GetChannelPosition(channel), 0.0);
    }
}

// A display position is divided by 100: -200 gives -2.0 and 150 gives 1.5. Channel 2, which has no
// entry, gives 0.0.
TEST_F(MainDialogTest, ChannelPositionFollowsThePanelState)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    dialog.GetPanelState().displayPosition[0] = -200;
    dialog.GetPanelState().displayPosition[1] = 150;
    EXPECT_DOUBLE_EQ(dialog.GetChannelPosition(0), -2.0);
    EXPECT_DOUBLE_EQ(dialog.GetChannelPosition(1), 1.5);
    EXPECT_EQ(dialog.GetChannelPosition(2), 0.0);
}

TEST_F(MainDialogTest, LogPanelStartsHiddenDisabledWithTheDocumentedControls)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    LogManager* log = dialog.GetLogManager();
    // Shows the log panel so that the visibility of each control can be compared in the window
    // where it appears.
    dialog.ShowLog(true);

    struct Expected {
        wxWindow* window;
        long id;
        const char* text;
        bool shown;
    };
    // While logging is disabled, the disable button and the enabled indicator are hidden. The
    // Japanese labels are held as UTF-8 and converted before comparing.
    const Expected controls[] = {
        {log->GetClearButton(), LogManager::ID_CLEARLOG, "ログ消去", true},
        {log->GetEnableButton(), LogManager::ID_ENABLELOG, "許可する", true},
        {log->GetDisableButton(), LogManager::ID_DISABLELOG, "禁止する", false},
        {log->GetEnabledIndicator(), LogManager::ID_GREENPANEL, nullptr, false},
        {log->GetDisabledIndicator(), LogManager::ID_REDPANEL, nullptr, true},
        {log->GetEnabledText(), LogManager::ID_GREENLABEL, "ログ許可中", true},
        {log->GetDisabledText(), LogManager::ID_REDLABEL, "ログ禁止中", true},
        {log->GetGreenLamp(), LogManager::ID_GREENLED, nullptr, true},
        {log->GetRedLamp(), LogManager::ID_REDLED, nullptr, true},
        {log->GetLogText(), LogManager::ID_TEXTCTRL1, "", true},
    };
    for (const Expected& c : controls) {
        EXPECT_EQ(c.window->GetId(), c.id);
        if (c.text != nullptr) {
            EXPECT_EQ(c.window->GetLabel(), wxString::FromUTF8(c.text)) << c.id;
        }
        EXPECT_EQ(c.window->IsShown(), c.shown) << c.window->GetLabel();
    }
    EXPECT_EQ(log->GetGreenLamp()->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_EQ(log->GetRedLamp()->GetBackgroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(log->GetRedLamp()->GetSize(), wxSize(16, 16));
    EXPECT_TRUE(log->GetLogText()->IsMultiLine());
    EXPECT_FALSE(log->GetLogText()->IsEditable());

    struct Box {
        int category;
        long id;
        const char* label;
        bool ticked;
    };
    // The first four boxes start ticked. SerialPort, Draw and "with Message" start unticked, which
    // is the filter LogPanelTest's kCategoryCycle counts on.
    const Box boxes[] = {
        {LogCategory::Config, LogManager::ID_CONFIG, "Config", true},
        {LogCategory::Settings, LogManager::ID_SETTINGS, "Settings", true},
        {LogCategory::StartSampling, LogManager::ID_STARTSAMPLING, "Start Sampling", true},
        {LogCategory::StopSampling, LogManager::ID_STOPSAMPLING, "Stop Sampling", true},
        {LogCategory::SerialPort, LogManager::ID_SERIALPORTMSG, "SerialPort", false},
        {LogCategory::Draw, LogManager::ID_DRAREQ, "Draw", false},
        {LogManager::kWithMessage, LogManager::ID_WITHMSG, "with Message", false},
    };
    wxWindow* filterPanel = nullptr;
    for (const Box& b : boxes) {
        wxCheckBox* box = log->GetCheckBox(b.category);
        ASSERT_NE(box, nullptr) << b.label;
        EXPECT_EQ(box->GetId(), b.id);
        EXPECT_EQ(box->GetLabel(), b.label);
        EXPECT_EQ(box->GetValue(), b.ticked) << b.label;
        // Only the parent of the last box is kept and checked below.
        filterPanel = box->GetParent();
    }
    EXPECT_EQ(filterPanel->GetId(), LogManager::ID_LOGFILTER);
    EXPECT_EQ(filterPanel->GetParent()->GetId(), LogManager::ID_LOGFILTERCTRL);
    // Category 0 has no box.
    EXPECT_EQ(log->GetCheckBox(0), nullptr);
}

TEST_F(MainDialogTest, EnableAndDisableSwapButtonsAndLamps)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    LogManager* log = dialog.GetLogManager();
    dialog.ShowLog(true);
    const wxPoint enablePosition = log->GetEnableButton()->GetPosition();

    Click(log->GetEnableButton());
    EXPECT_TRUE(log->IsLogEnabled());
    EXPECT_FALSE(log->GetEnableButton()->IsShown());
    EXPECT_TRUE(log->GetDisableButton()->IsShown());
    EXPECT_TRUE(log->GetEnabledIndicator()->IsShown());
    EXPECT_FALSE(log->GetDisabledIndicator()->IsShown());
    // The disable button takes the enable button's place, so the two swap in the same spot.
    EXPECT_EQ(log->GetDisableButton()->GetPosition(), enablePosition);

    Click(log->GetDisableButton());
    EXPECT_FALSE(log->IsLogEnabled());
    EXPECT_TRUE(log->GetEnableButton()->IsShown());
    EXPECT_FALSE(log->GetDisableButton()->IsShown());
    EXPECT_FALSE(log->GetEnabledIndicator()->IsShown());
    EXPECT_TRUE(log->GetDisabledIndicator()->IsShown());
}

TEST_F(MainDialogTest, HidingAndShowingTheLogGivesTheSameLayoutEachTime)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    dialog.Show();
    TestApp::ProcessPending();
    const wxRect hiddenScope = dialog.GetScope()->GetRect();
    dialog.ShowLog(true);
    const wxRect shownScope = dialog.GetScope()->GetRect();
    const wxRect shownLog = dialog.GetLogManager()->GetRect();
    // Showing the log takes height from the scope and places the log below it, within the client
    // area, without taking the scope below its minimum height.
    EXPECT_LT(shownScope.height, hiddenScope.height);
    EXPECT_LT(shownScope.GetBottom(), shownLog.GetTop());
    // The log takes the scope's spare height, never squeezes it below its minimum.
    EXPECT_GE(shownScope.height, dialog.GetScope()->GetMinSize().y);
    EXPECT_LE(shownLog.GetBottom(), dialog.GetClientSize().y);

    // Five hide-and-show cycles must give back exactly the first rectangles each time.
    for (int i = 0; i < 5; ++i) {
        dialog.ShowLog(false);
        EXPECT_FALSE(dialog.IsLogShown());
        EXPECT_EQ(dialog.GetScope()->GetRect(), hiddenScope);
        dialog.ShowLog(true);
        EXPECT_TRUE(dialog.IsLogShown());
        EXPECT_EQ(dialog.GetScope()->GetRect(), shownScope);
        EXPECT_EQ(dialog.GetLogManager()->GetRect(), shownLog);
    }
    // Shown while logging is enabled: the disable button, not the enable one.
    Click(dialog.GetLogManager()->GetEnableButton());
    dialog.ShowLog(false);
    dialog.ShowLog(true);
    EXPECT_TRUE(dialog.GetLogManager()->GetDisableButton()->IsShown());
    EXPECT_FALSE(dialog.GetLogManager()->GetEnableButton()->IsShown());
}

// The input fields go into the settings file, and the shown fields are the labels expected
// afterwards.
struct TitleCase {
    const char* name;
    bool enabled;
    const char* title;
    const char* version;
    const char* shownTitle;
    const char* shownVersion;
    bool creditShown;
};

class MainDialogTitles : public MainDialogTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(MainDialogTitles, ComeFromTheSettingsFile)
{
    const TitleCase& c = GetParam();
    // Loaded before the dialog is built, because the new dialog's labels are read without any call
    // to ApplyTitles.
    LoadTitleSettings(Settings(), c.enabled, wxString::FromUTF8(c.title), wxString::FromUTF8(c.version));
    QuorvelDialog dialog(nullptr, wxID_ANY);
    EXPECT_EQ(dialog.GetTitleLabel()->GetLabel(), wxString::FromUTF8(c.shownTitle));
    EXPECT_EQ(dialog.GetVersionLabel()->GetLabel(), wxString::FromUTF8(c.shownVersion));
    EXPECT_EQ(dialog.GetCreditLabel()->IsShown(), c.creditShown);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MainDialogTitles,
    ::testing::Values(TitleCase{"CustomOn", true, "私のスコープ", "Bench 3", "私のスコープ", "Bench 3", true},
                      TitleCase{"CustomOff", false, "私のスコープ", "Bench 3", "Quorvelix", "Ver. 2.01", false},
                      TitleCase{"DollarKeptAsWritten", true, "$HOME", "v1", "$HOME", "v1", true}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// What the left column looks like with a title of the user's: measured on the
// shown window, where the toolkit has given every label its place.
struct TitleColumn {
    int windowWidth;
    wxRect titlePanel, titleLabel, versionLabel, realtimeButton, historyButton;
};

// Sets the title fields straight on the application's settings, builds and shows a dialog, and
// lets pending events and a yield run so the toolkit has laid out the labels. The rectangles are
// taken in screen coordinates, so controls with different parents compare. The dialog is hidden
// and then destroyed when the function returns.
TitleColumn MeasureTitleColumn(bool ownTitle, const wxString& title, const wxString& version)
{
    CommonVariables& settings = wxGetApp().GetSettings();
    settings.GetApplTitle().TitleChangeEnable = ownTitle;
    settings.GetApplTitle().Title = title;
    settings.GetApplTitle().Version = version;
    QuorvelDialog dialog(nullptr, wxID_ANY);
    dialog.Show();
    TestApp::ProcessPending();
    wxYield();
    const auto onScreen = [](wxWindow* window) { return wxRect(window->GetScreenPosition(), window->GetSize()); };
    TitleColumn column{dialog.GetSize().x,
                       onScreen(dialog.GetTitlePanel()),
                       onScreen(dialog.GetTitleLabel()),
                       onScreen(dialog.GetVersionLabel()),
                       onScreen(dialog.GetRealtimeButton()),
                       onScreen(dialog.GetHistoryButton())};
    EXPECT_EQ(dialog.GetTitleLabel()->GetLabel(), ownTitle ? title : wxString("Quorvelix"));
    if (ownTitle) {
        // The whole text, however little of it fits.
        EXPECT_EQ(dialog.GetTitleLabel()->GetToolTipText(), title);
        EXPECT_EQ(dialog.GetVersionLabel()->GetToolTipText(), version);
    }
    dialog.Hide();
    return column;
}

class LongTitles : public MainDialogTest, public ::testing::WithParamInterface<int> {};

// Builds a title of the given length, with オ at every third character and シ elsewhere, so 24
// characters give 8 オ and 16 シ. The version is as many 'v' characters. Each is measured against
// the built-in layout.
TEST_P(LongTitles, KeepTheDesignedWidthOfTheWindowAndTheLabels)
{
    // A 24-character Japanese title once widened the left column from 220 to
    // 463 px, 80 characters pushed the front panel off a 1600-px screen and
    // 5,000 covered the scope and the mode buttons.
    const int length = GetParam();
    wxString title;
    for (int i = 0; i < length; ++i) {
        title += wxUniChar(i % 3 == 0 ? 0x30AA : 0x30B7);  // オ, シ
    }
    // The wxString constructor taking a character and a count repeats 'v' length times.
    const wxString version = wxString('v', length);
    const TitleColumn designed = MeasureTitleColumn(false, wxEmptyString, wxEmptyString);
    const TitleColumn own = MeasureTitleColumn(true, title, version);

    EXPECT_EQ(own.windowWidth, designed.windowWidth);
    EXPECT_EQ(own.titlePanel.width, designed.titlePanel.width);
    EXPECT_EQ(own.titleLabel.width, designed.titleLabel.width);
    EXPECT_EQ(own.versionLabel.width, designed.versionLabel.width);
    // Each label stays inside the title panel and overlaps neither mode button.
    for (const wxRect& label : {own.titleLabel, own.versionLabel}) {
        EXPECT_TRUE(own.titlePanel.Contains(label)) << label.x << "," << label.y << " " << label.width;
        EXPECT_FALSE(label.Intersects(own.realtimeButton));
        EXPECT_FALSE(label.Intersects(own.historyButton));
    }
    EXPECT_EQ(own.realtimeButton, designed.realtimeButton);
    EXPECT_EQ(own.historyButton, designed.historyButton);
}

INSTANTIATE_TEST_SUITE_P(Characters, LongTitles, ::testing::Values(24, 80, 5000));

// After construction, clearing TitleChangeEnable has effect only through ApplyTitles, which brings
// back the built-in title, version and hidden credit.
TEST_F(MainDialogTest, TurningTheOwnTitleOffAgainRestoresTheBuiltInTexts)
{
    LoadTitleSettings(Settings(), true, "Mine", "v9");
    QuorvelDialog dialog(nullptr, wxID_ANY);
    ASSERT_EQ(dialog.GetTitleLabel()->GetLabel(), "Mine");

    Settings().GetApplTitle().TitleChangeEnable = false;
    dialog.ApplyTitles(Settings().GetApplTitle());
    EXPECT_EQ(dialog.GetTitleLabel()->GetLabel(), "Quorvelix");
    EXPECT_EQ(dialog.GetVersionLabel()->GetLabel(), "Ver. 2.01");
    EXPECT_FALSE(dialog.GetCreditLabel()->IsShown());
}

// GetLabelText strips mnemonic markers, so finding "R&D scope" there shows that the ampersand was
// kept as a literal character when the label was set.
TEST_F(MainDialogTest, OwnTitleAndVersionShowAsTyped)
{
    LoadTitleSettings(Settings(), true, "R&D scope", "v&1");
    QuorvelDialog dialog(nullptr, wxID_ANY);
    EXPECT_EQ(dialog.GetTitleLabel()->GetLabelText(), "R&D scope");
    EXPECT_EQ(dialog.GetVersionLabel()->GetLabelText(), "v&1");
    EXPECT_EQ(dialog.GetTitleLabel()->GetToolTipText(), "R&D scope");
}

TEST_F(MainDialogTest, RealtimeWithThePortClosedKeepsHistoryAndLogsWhy)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    LogManager* log = dialog.GetLogManager();
    // Logging is enabled first so that the refused start leaves a line to check.
    Click(log->GetEnableButton());

    // With the port closed, REALTIME is refused: the mode stays HISTORY, nothing is pending and
    // HISTORY keeps the selected colour.
    Click(dialog.GetRealtimeButton());
    EXPECT_EQ(dialog.GetDisplayMode(), DisplayMode::kHistory);
    EXPECT_FALSE(dialog.IsStartPending());
    EXPECT_EQ(dialog.GetHistoryButton()->GetBackgroundColour(), Settings().GetSelectedButtonColour());
    ASSERT_TRUE(TestApp::WaitFor([&] { return log->GetLineCount() == 1; }));
    EXPECT_TRUE(log->GetLogText()->GetValue().EndsWith(
        " Please connect with ADC-box before start to sample data.\n"))
        << log->GetLogText()->GetValue();

    // The hold request in HISTORY is refused in the same way and logs a second line.
    dialog.ChangeMode(DisplayMode::kHoldRequest, -1, true, false);  // HOLD in HISTORY starts REALTIME
    EXPECT_EQ(dialog.GetDisplayMode(), DisplayMode::kHistory);
    ASSERT_TRUE(TestApp::WaitFor([&] { return log->GetLineCount() == 2; }));
}

// The mode changes at once on the worker, but the button colours change only once the GUI thread
// has run, which is why WaitFor is used for the colour.
TEST_F(MainDialogTest, ApplyModeFromAWorkerThreadColoursTheButtonsOnTheGuiThread)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the worker's mode change",
                             [&] { dialog.ApplyMode(DisplayMode::kRealtime); });
    worker.Join();
    EXPECT_EQ(dialog.GetDisplayMode(), DisplayMode::kRealtime);
    ASSERT_TRUE(TestApp::WaitFor(
        [&] { return dialog.GetRealtimeButton()->GetBackgroundColour() == Settings().GetSelectedButtonColour(); }));
    EXPECT_EQ(dialog.GetHistoryButton()->GetBackgroundColour(), Settings().GetButtonColour());
}

TEST_F(MainDialogTest, EnteringTheScopeGivesItTheFocus)
{
    QuorvelDialog dialog(nullptr, wxID_ANY);
    dialog.Show();
    dialog.Raise();
    // The result is not asserted; the wait only gives the window time to become active.
    TestApp::WaitFor([&] { return dialog.IsActive(); }, 2000);
    // Focus is moved to a button first, so the move to the canvas can be observed.
    dialog.GetRealtimeButton()->SetFocus();
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(dialog.GetScope());
    dialog.GetScope()->ProcessWindowEvent(enter);
    // The canvas is the part of the scope that takes the wheel.
    EXPECT_TRUE(TestApp::WaitFor([&] { return wxWindow::FindFocus() == dialog.GetScope()->GetCanvas(); }, 2000));
}
