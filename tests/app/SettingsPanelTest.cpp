// The settings panel in the real main window: its buttons, the log toggle,
// the port button's follow-up, and the export's mode switch and default name.
#include "support/ScratchFolder.h"
#include "GuiTestHelpers.h"

#include "app/PortSet.h"
#include "app/QuorvelDialog.h"
#include "app/Settings.h"
#include "config/ConfigSet.h"
#include "config/DispSet.h"
#include "device/DataCollector.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "settings/CommonVariables.h"
#include "store/GraphControl.h"
#include "support/ModalRun.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    SettingsPanelTest()
    {
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        settings = dynamic_cast<Settings*>(dialog->GetTimePart()->GetSettingsPanel());
        if (settings == nullptr) {
            settings = new Settings(dialog->GetTimePart(), wxID_ANY);
            settings->SetOwner(dialog.get());
        }
        settings->SetMessageFunction([this](const wxString& text, const wxString&) { messages.push_back(text); });
        settings->SetConfirmFunction([this](const wxString& text, const wxString&) {
            questions.push_back(text);
            return answer;
        });
    }

    // The store holds count samples per channel, as after a run.
    void HoldSamples(unsigned count)
    {
        GraphControl& store = dialog->GetSampleStore();
        for (int ch = 0; ch < 2; ++ch) {
            store.Clear(ch, true);
            for (unsigned i = 0; i < count; ++i) {
                store.Append(ch, i * 0.001);
            }
        }
    }

    // An export into folder as name; the save dialog is never shown.
    void ExportAs(const ScratchFolder& folder, const std::string& name)
    {
        settings->SetSaveFileChooser(
            [&folder, name](wxWindow*, const wxString&) { return wxString::FromUTF8(folder.File(name)); });
        Click(settings->GetDataSaveButton());
    }

    // Runs the port dialog: selects the port, then presses OPEN or CANCEL.
    void RunPortDialog(int port, bool open)
    {
        settings->SetModalRunner([port, open](wxDialog& shown) {
            auto* ports = dynamic_cast<PortSet*>(&shown);
            ports->SetPauseFunction([](int) {});
            return RunModal(shown, [ports, port, open] {
                ports->GetPortChoice()->SetSelection(port);
                Click(open ? ports->GetOpenButton() : ports->GetCancelButton());
            });
        });
        Click(settings->GetComButton());
    }

    TestAppScope app{TestApp::Mode::Gui};
    std::unique_ptr<QuorvelDialog> dialog;
    Settings* settings = nullptr;
    std::vector<wxString> messages;
    std::vector<wxString> questions;
    bool answer = true;
};

std::string FileText(const ScratchFolder& folder, const std::string& name)
{
    std::ifstream in(folder.File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SettingsPanelTest, HasItsButtonsInOrder)
{
    const wxWindowList& children = settings->GetChildren();
    std::vector<wxString> labels;
    for (wxWindow* child : children) {
        labels.push_back(child->GetLabel());
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"SETTINGS", wxString::FromUTF8("通信開始"), wxString::FromUTF8("データ保存"),
                                             wxString::FromUTF8("表示設定"), wxString::FromUTF8("動作設定"),
                                             wxString::FromUTF8("ログ表示"), wxString(),
                                             wxString::FromUTF8("サンプルデータ")}));
    EXPECT_EQ(settings->GetWindowStyleFlag() & wxBORDER_MASK, static_cast<long>(wxBORDER_SUNKEN));
}

TEST_F(SettingsPanelTest, LogButtonShowsAndHidesTheLog)
{
    EXPECT_FALSE(dialog->IsLogShown());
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
    CurrentFolder here(folder.path);
    const size_t windows = wxTopLevelWindows.GetCount();
    std::vector<std::string> opened;
    settings->SetModalRunner([&opened](wxDialog& shown) {
        opened.push_back(dynamic_cast<DispSet*>(&shown) != nullptr     ? "DispSet"
                         : dynamic_cast<ConfigSet*>(&shown) != nullptr ? "ConfigSet"
                                                                       : "other");
        return 0;  // CANCEL / "破棄して終了"
    });
    Click(settings->GetDisplayButton());
    Click(settings->GetConfigButton());
    TestApp::ProcessPending();
    EXPECT_EQ(opened, (std::vector<std::string>{"DispSet", "ConfigSet"}));
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SettingsPanelTest, ExportOffersTheStartTimeAndWritesNothingWhenCancelled)
{
    dialog->GetSampleStore().SetStartTime(wxDateTime(1, wxDateTime::Feb, 2025, 9, 8, 7, 6));
    wxString offered;
    settings->SetSaveFileChooser([&offered](wxWindow*, const wxString& name) {
        offered = name;
        return wxString();
    });
    Click(settings->GetDataSaveButton());
    EXPECT_EQ(offered, "20250201_090807_006.csv");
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
    EXPECT_NE(messages[0].Find("gone/x_001.csv"), wxNOT_FOUND) << messages[0];
}

TEST_F(SettingsPanelTest, AnExportWithNoDataSaysSoAndWritesNothing)
{
    // START resets the counts: after a dropped run the store shows nothing.
    ScratchFolder folder;
    dialog->GetSampleStore().ResetHighWater();
    bool asked = false;
    settings->SetSaveFileChooser([&asked, &folder](wxWindow*, const wxString&) {
        asked = true;
        return wxString::FromUTF8(folder.File("data.csv"));
    });
    Click(settings->GetDataSaveButton());
    EXPECT_FALSE(asked) << "nothing to save: no file name needed";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Settings::NoDataText());
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

TEST_F(SettingsPanelTest, AnExportOverAnEarlierSeriesAsksOnceAndLeavesTheNewSeriesOnly)
{
    ScratchFolder folder;
    for (int page = 1; page <= 50; ++page) {
        std::ofstream(folder.File(wxString::Format("data_%03d.csv", page).ToStdString())) << "earlier export";
    }
    std::ofstream(folder.File("data.csv")) << "not a page";
    std::ofstream(folder.File("other_001.csv")) << "another series";
    HoldSamples(25000);  // three pages
    ExportAs(folder, "data.csv");

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], Settings::ReplaceSeriesText(wxString::FromUTF8(folder.File("data_001.csv")), 50));
    EXPECT_NE(questions[0].Find("data_001.csv"), wxNOT_FOUND) << questions[0];
    EXPECT_NE(questions[0].Find(" 50 "), wxNOT_FOUND) << questions[0];
    EXPECT_TRUE(messages.empty()) << messages.front();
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
    answer = false;
    ExportAs(folder, "run.csv");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], Settings::ReplaceSeriesText(wxString::FromUTF8(folder.File("run_001.csv")), 2));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"run_001.csv", "run_002.csv"}));
    EXPECT_EQ(FileText(folder, "run_001.csv"), "earlier export");
    EXPECT_EQ(FileText(folder, "run_002.csv"), "earlier export");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsPanelTest, AnExportUnderANewNameAsksNothing)
{
    ScratchFolder folder;
    std::ofstream(folder.File("new.csv")) << "the name typed, never written";
    HoldSamples(10001);
    ExportAs(folder, "new.csv");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.csv", "new_001.csv", "new_002.csv"}));
}

TEST_F(SettingsPanelTest, APortThatStaysClosedChangesNothing)
{
    ScratchFolder folder;
    CurrentFolder here(folder.path);
    TimeControl* knobA = dialog->GetKnobA();
    const int sampleCode = knobA->GetSamplePeriod().Code();
    RunPortDialog(15, true);  // COM16: leads nowhere here
    EXPECT_FALSE(dialog->GetDataCollector()->IsPortOpen());
    EXPECT_EQ(knobA->GetSamplePeriod().Code(), sampleCode);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

TEST_F(SettingsPanelTest, AnOpenedPortRaisesFastSamplePeriodsAndStartsRealtime)
{
    ScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.path, "COM3"));
    CurrentFolder here(folder.path);
    TimeControl* knobs[2] = {dialog->GetKnobA(), dialog->GetKnobB()};
    // Knob A samples faster than the device can, knob B slower.
    knobs[0]->SetSamplePeriod(PeriodValue(0x15));  // 500 nS
    knobs[1]->SetSamplePeriod(PeriodValue(0x19));  // 200 uS
    const int valueA = knobs[0]->GetValue().Code();
    DeviceConf& device = app->GetSettings().GetDeviceConf();
    device.FastestPeriod = PeriodValue(0x16);  // 1 uS
    box.IgnoreCommand(SimulatedBox::kGetConfiguration);  // keep that fastest period

    RunPortDialog(2, false);  // CANCEL: the port state decides, so nothing yet
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);

    RunPortDialog(2, true);
    ASSERT_TRUE(dialog->GetDataCollector()->IsPortOpen());
    EXPECT_EQ(knobs[0]->GetSamplePeriod().Code(), 0x16);
    EXPECT_EQ(knobs[0]->GetValue().Code(), valueA);
    EXPECT_EQ(knobs[1]->GetSamplePeriod().Code(), 0x19);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);

    // Opened earlier, closed with CANCEL: REALTIME again all the same.
    Click(dialog->GetHistoryButton());
    RunPortDialog(2, false);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);
}

}  // namespace
