// The road of one acquisition through the real main window: the simulated
// box behind a COM3 symlink, the port opened through the port dialog, runs
// in REALTIME, HISTORY and SINGLE, and the CSV export of what the box sent.
#include "support/ScratchFolder.h"
#include "GuiTestHelpers.h"
#include "support/PrintfE.h"

#include "app/PortSet.h"
#include "app/QuorvelDialog.h"
#include "app/Settings.h"
#include "device/DataCollector.h"
#include "device/SampleConverter.h"
#include "display/Scope.h"
#include "generator/SampleSet.h"
#include "panel/Horizont.h"
#include "panel/TimePart.h"
#include "settings/CommonVariables.h"
#include "support/ModalRun.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>
#include <locale.h>

namespace {

using std::chrono::milliseconds;

std::vector<std::string> CsvRecords(const ScratchFolder& folder, const std::string& base)
{
    std::vector<std::string> records;
    for (int page = 1;; ++page) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%03d.csv", base.c_str(), page);
        const std::string bytes = ScratchFolder::Read(folder.File(name));
        if (bytes.empty()) {
            break;
        }
        std::size_t start = 0;
        for (int line = 0; start < bytes.size(); ++line) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "line without CR LF in " << name;
                break;
            }
            if (line >= 5) {
                records.push_back(bytes.substr(start, end - start));
            }
            start = end + 2;
        }
    }
    return records;
}

class AcquisitionRoadTest : public ::testing::Test {
protected:
    AcquisitionRoadTest()
    {
        box = std::make_unique<SimulatedBox>();
        EXPECT_TRUE(box->LinkAs(folder.path, "COM3"));
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        dialog->Show();
        settings = dialog->GetSettingsPanel();
        settings->SetMessageFunction([this](const wxString& text, const wxString&) { messages.push_back(text); });
        TestApp::ProcessPending();
    }
    ~AcquisitionRoadTest() override
    {
        dialog.reset();
        box.reset();
    }

    // Opens COM3 through the port dialog as the user does: "通信開始", OPEN.
    int OpenPortThroughDialog()
    {
        int result = -1;
        settings->SetModalRunner([&result](wxDialog& shown) {
            auto* ports = dynamic_cast<PortSet*>(&shown);
            EXPECT_NE(ports, nullptr);
            result = RunModal(shown, [ports] {
                ports->GetPortChoice()->SetSelection(2);  // "COM3:"
                Click(ports->GetOpenButton());
            });
            EXPECT_NE(result, kNotEnded) << "OPEN did not end the dialog";
            return result;
        });
        CurrentFolder here(folder.path);
        Click(settings->GetComButton());
        return result;
    }

    bool WaitForRuns(int runs, int timeoutMs = 8000)
    {
        return TestApp::WaitFor([&] { return box->RunsStarted() >= runs; }, timeoutMs);
    }
    bool WaitForIdle(int timeoutMs = 8000)
    {
        return TestApp::WaitFor(
            [&] { return dialog->GetDataCollector()->IsIdle() && !box->IsStreaming(); }, timeoutMs);
    }

    // Every record of the export against the bytes the box sent.
    void ExpectExportMatchesTheBox(const std::string& base, int count)
    {
        GraphControl& store = dialog->GetSampleStore();
        settings->SetSaveFileChooser([&](wxWindow*, const wxString&) { return wxString(folder.File(base + ".csv")); });
        Click(settings->GetDataSaveButton());
        EXPECT_TRUE(messages.empty()) << messages.front();
        const std::vector<std::string> records = CsvRecords(folder, base);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            double volts[2];
            for (int ch = 0; ch < 2; ++ch) {
                volts[ch] = SampleConverter::ToVolts(SimulatedBox::DefaultSample(ch + 1, i), store.GetFullScale(ch),
                                                     store.GetSign(ch), store.IsUnsigned(ch));
            }
            ASSERT_EQ(records[i], std::to_string(i) + "," + PrintfE(volts[0]) + "," + PrintfE(volts[1]))
                << "record " << i;
        }
    }

    TestAppScope app{TestApp::Mode::Gui};
    ScratchFolder folder;
    std::unique_ptr<SimulatedBox> box;
    std::unique_ptr<QuorvelDialog> dialog;
    Settings* settings = nullptr;
    std::vector<wxString> messages;
};

TEST_F(AcquisitionRoadTest, RealtimeRunsRepeatUntilHistoryAndExportWhatTheBoxSent)
{
    ASSERT_EQ(OpenPortThroughDialog(), PortSet::kResultOpened);
    DataCollector* collector = dialog->GetDataCollector();
    ASSERT_TRUE(collector->IsPortOpen());
    EXPECT_EQ(app->GetSettings().GetDeviceConf().ComportName, "COM3:");
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kRealtime);

    // Initialisation, then (ranges set from the PC) the range switch, then START.
    ASSERT_TRUE(box->WaitForFrame(SimulatedBox::kGetConfiguration, milliseconds(3000)));
    ASSERT_TRUE(WaitForRuns(1));
    const std::vector<SimulatedBox::Frame> frames = box->Frames();
    std::vector<int> codes;
    for (const SimulatedBox::Frame& frame : frames) {
        codes.push_back(frame.Code());
    }
    const auto position = [&codes](int code) {
        return std::find(codes.begin(), codes.end(), code) - codes.begin();
    };
    EXPECT_LT(position(SimulatedBox::kNullByte), position(SimulatedBox::kResetAll));
    EXPECT_LT(position(SimulatedBox::kResetAll), position(SimulatedBox::kGetConfiguration));
    EXPECT_LT(position(SimulatedBox::kGetConfiguration), position(SimulatedBox::kRangeSwitch));
    EXPECT_LT(position(SimulatedBox::kRangeSwitch), position(SimulatedBox::kStartSampling));

    // The store fills, the scope draws, and the next run follows the hold-off.
    const int count = box->LastStart().count;
    ASSERT_GT(count, 0);
    GraphControl& store = dialog->GetSampleStore();
    const unsigned drawsBefore = dialog->GetScope()->GetDrawCount();
    EXPECT_TRUE(TestApp::WaitFor([&] { return store.GetHighWater(0) >= static_cast<unsigned>(count); }));
    EXPECT_TRUE(WaitForRuns(2));
    // Drawings come at most once per display frame: the next run may start
    // before the drawing of this one.
    EXPECT_TRUE(TestApp::WaitFor([&] { return dialog->GetScope()->GetDrawCount() > drawsBefore; }));

    // HISTORY: the run under way ends and no further run starts.
    Click(dialog->GetHistoryButton());
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    ASSERT_TRUE(WaitForIdle());
    const int runs = box->RunsStarted();
    const int holdOffMs = app->GetSettings().GetDispControl().HoldOff.load() * DataCollector::kStepMs;
    // Absence, with no later event to wait for (the box's settings come from
    // the PC: no polls count the idle steps): a restart waits one hold-off.
    TestApp::RunLoopFor(3 * holdOffMs);
    EXPECT_EQ(box->RunsStarted(), runs);
    EXPECT_EQ(box->CountFrames(SimulatedBox::kStopSampling), 0);

    ExpectExportMatchesTheBox("acquired", count);
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
}

// SINGLE from the two places a user presses it: straight after the port was
// opened (HISTORY), and after REALTIME runs that HISTORY stopped.
struct SingleCase {
    const char* name;
    bool realtimeFirst;
};

class SingleRunTest : public AcquisitionRoadTest, public ::testing::WithParamInterface<SingleCase> {
protected:
    bool IsSelected(wxButton* button)
    {
        return button->GetBackgroundColour() == app->GetSettings().GetSelectedButtonColour();
    }
    // Opens COM3 and initialises the box as the port dialog's OPEN does,
    // without the REALTIME start that "通信開始" adds.
    void OpenPortInHistory()
    {
        DataCollector* collector = dialog->GetDataCollector();
        ASSERT_TRUE(collector->OpenPort("\\\\.\\" + wxString::FromUTF8(folder.path) + "/COM3", 460800));
        collector->Reset(true);
        ASSERT_TRUE(box->WaitForFrame(SimulatedBox::kRangeSwitch, milliseconds(3000)));
        ASSERT_TRUE(WaitForIdle());
    }
};

TEST_P(SingleRunTest, MakesOneRunThenShowsHistoryAndExportsWhatTheBoxSent)
{
    if (GetParam().realtimeFirst) {
        ASSERT_EQ(OpenPortThroughDialog(), PortSet::kResultOpened);
        ASSERT_TRUE(WaitForRuns(1));
        Click(dialog->GetHistoryButton());
        ASSERT_TRUE(WaitForIdle());
    } else {
        OpenPortInHistory();
        ASSERT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    }
    const int runs = box->RunsStarted();

    Click(dialog->GetTimePart()->GetHorizont()->GetSingleButton());
    // Until the run starts the REALTIME button shows the mode.
    EXPECT_TRUE(IsSelected(dialog->GetRealtimeButton()));
    ASSERT_TRUE(WaitForRuns(runs + 1));
    EXPECT_TRUE(TestApp::WaitFor([&] { return IsSelected(dialog->GetHistoryButton()); }));
    EXPECT_EQ(dialog->GetDisplayMode(), DisplayMode::kHistory);
    const int count = box->LastStart().count;
    EXPECT_EQ(count, app->GetSettings().GetDispControl().HighSingleSize.load());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(TestApp::WaitFor(
        [&] { return dialog->GetSampleStore().GetHighWater(1) >= static_cast<unsigned>(count); }));
    // Hold-offs later there is still only the one run. Absence, with no later
    // event to wait for: a restart waits one hold-off.
    const int holdOffMs = app->GetSettings().GetDispControl().HoldOff.load() * DataCollector::kStepMs;
    TestApp::RunLoopFor(3 * holdOffMs);
    EXPECT_EQ(box->RunsStarted(), runs + 1);
    ExpectExportMatchesTheBox("single", count);
}

INSTANTIATE_TEST_SUITE_P(FromBothStarts, SingleRunTest,
                         ::testing::Values(SingleCase{"AfterOpening", false}, SingleCase{"AfterRealtime", true}),
                         [](const ::testing::TestParamInfo<SingleCase>& info) { return info.param.name; });

TEST_F(AcquisitionRoadTest, GeneratedDataAreExportedLikeAcquiredData)
{
    settings->SetModalRunner([](wxDialog& shown) {
        auto* generator = dynamic_cast<SampleSet*>(&shown);
        EXPECT_NE(generator, nullptr);
        const int result = RunModal(
            shown, [generator] { Click(wxDynamicCast(generator->FindWindow(SampleSet::ID_BUTTON1), wxButton)); });
        EXPECT_NE(result, kNotEnded) << "GENERATE did not end the dialog";
        return result;
    });
    const unsigned drawsBefore = dialog->GetScope()->GetDrawCount();
    Click(settings->GetSampleButton());
    GraphControl& store = dialog->GetSampleStore();
    ASSERT_EQ(store.GetHighWater(0), 100000u);
    EXPECT_TRUE(TestApp::WaitFor([&] { return dialog->GetScope()->GetDrawCount() > drawsBefore; }));

    settings->SetSaveFileChooser([&](wxWindow*, const wxString&) { return wxString(folder.File("gen.csv")); });
    Click(settings->GetDataSaveButton());
    const std::vector<std::string> records = CsvRecords(folder, "gen");
    ASSERT_EQ(records.size(), 100000u);
    const std::vector<std::string> names = folder.Names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind("gen_", 0) == 0; }),
              10);
    for (unsigned i = 0; i < records.size(); i += 997) {
        ASSERT_EQ(records[i], std::to_string(i) + "," + PrintfE(store.GetAt(0, i)) + "," + PrintfE(store.GetAt(1, i)));
    }
}

}  // namespace
