// The port dialog against the real acquisition engine and the simulated box
// behind COM3 (a COM5 symlink that leads nowhere stands for a port that
// cannot be opened). The pauses are recorded instead of waited out.
#include "support/ScratchFolder.h"
#include "GuiTestHelpers.h"

#include "app/PortSet.h"
#include "app/QuorvelDialog.h"
#include "device/DataCollector.h"
#include "settings/CommonVariables.h"
#include "platform/SerialDevice.h"
#include "support/LogCapture.h"
#include "support/ObeyFilePermissions.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCom3 = 2;
constexpr int kCom5 = 4;

class PortSetTest : public ::testing::Test {
protected:
    PortSetTest() : here(folder.path)
    {
        EXPECT_TRUE(box.LinkAs(folder.path, "COM3"));
        EXPECT_EQ(symlink((folder.path + "/missing-device").c_str(), folder.File("COM5").c_str()), 0);
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        collector = dialog->GetDataCollector();
    }
    ~PortSetTest() override
    {
        ports.reset();
        dialog.reset();
    }

    PortSet& Open()
    {
        ports = std::make_unique<PortSet>(dialog.get(), wxID_ANY);
        ports->SetPauseFunction([this](int ms) { pauses.push_back(ms); });
        ports->Init(collector);
        ports->ShowDeviceInfo();
        return *ports;
    }
    std::vector<wxString> ResultLines() const
    {
        std::vector<wxString> lines;
        for (const wxString& line : SplitLines(ports->GetResultArea()->GetValue())) {
            // Drop the "%X" time in front of each line.
            lines.push_back(line.AfterFirst(' '));
        }
        return lines;
    }

    TestAppScope app{TestApp::Mode::Gui};
    LogCapture log;
    ScratchFolder folder;
    CurrentFolder here;
    SimulatedBox box;
    std::unique_ptr<QuorvelDialog> dialog;
    DataCollector* collector = nullptr;
    std::unique_ptr<PortSet> ports;
    std::vector<int> pauses;
};

TEST_F(PortSetTest, SelectsTheStoredPortAndBaudRate)
{
    struct Case {
        const char* name;
        int baud;
        const char* shownPort;
        const char* shownBaud;
        int rate;
    };
    const Case cases[] = {
        {"com3:", 460800, "COM3:", "460.8K", 460800},
        {"COM16:", 38400, "COM16:", "38.4K", 38400},
        {"COM17:", 9600, "COM2:", "230.4K", 230400},
        {"", 115200, "COM2:", "115.2K", 115200},
        {"COM7\xE3\x80\x80", 57600, "COM7:", "57.6K", 57600},  // an ideographic blank after it
        {"COM\xEF\xBC\x95", 57600, "COM2:", "57.6K", 57600},   // a full-width digit: none listed
    };
    for (const Case& c : cases) {
        DeviceConf& device = app->GetSettings().GetDeviceConf();
        device.ComportName = wxString::FromUTF8(c.name);
        device.ComportBaudrate = c.baud;
        PortSet& dialogUnderTest = Open();
        EXPECT_EQ(dialogUnderTest.GetPortChoice()->GetStringSelection(), c.shownPort) << c.name;
        EXPECT_EQ(dialogUnderTest.GetBaudChoice()->GetStringSelection(), c.shownBaud) << c.baud;
        EXPECT_EQ(dialogUnderTest.GetSelectedBaudRate(), c.rate);
    }
    ports->GetBaudChoice()->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(ports->GetSelectedBaudRate(), 230400);
}

TEST_F(PortSetTest, SelectsThePortASettingsFileNamesWithoutItsColon)
{
    // A file written on the system the names come from may say COM5 for
    // COM5:, with blanks of any kind around it that an editor does not show.
    for (const char* written : {"COM5", "COM5: ", "com5", "COM5\xE3\x80\x80", "COM5:\xC2\xA0", "\xE2\x80\x8B" "COM5"}) {
        std::ofstream(folder.File("Quorvelix.ini"), std::ios::binary)
            << "[DeviceConf]\r\nComportName=" << written << "\r\n";
        ASSERT_TRUE(app->GetSettings().Load("Quorvelix.ini")) << written;
        EXPECT_EQ(Open().GetPortChoice()->GetStringSelection(), "COM5:") << written;
    }
}

TEST_F(PortSetTest, OffersExactlyTheRatesTheSettingsFileLoads)
{
    // A stored rate is always one the dialog can show, and the other way round.
    PortSet& dialogUnderTest = Open();
    wxChoice* choice = dialogUnderTest.GetBaudChoice();
    const std::vector<wxString> labels = {"38.4K", "57.6K", "115.2K", "230.4K", "460.8K"};
    ASSERT_EQ(choice->GetCount(), std::size(DeviceConf::kBaudRates));
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        choice->SetSelection(static_cast<int>(i));
        EXPECT_EQ(choice->GetString(i), labels[i]);
        EXPECT_EQ(dialogUnderTest.GetSelectedBaudRate(), DeviceConf::kBaudRates[i]);
        EXPECT_TRUE(DeviceConf::IsOfferedBaudRate(dialogUnderTest.GetSelectedBaudRate()));
    }
}

TEST_F(PortSetTest, ShowsTheDeviceFieldsAndRefreshesThemOnce)
{
    PortSet& dialogUnderTest = Open();
    EXPECT_EQ(dialogUnderTest.GetResultArea()->GetValue(), PortSet::PlaceholderText());
    EXPECT_EQ(dialogUnderTest.GetAdcsField()->GetValue(), "8");
    EXPECT_EQ(dialogUnderTest.GetFastestField()->GetValue(), "10nS");
    EXPECT_EQ(dialogUnderTest.GetBufferField()->GetValue(), "30720");
    EXPECT_TRUE(dialogUnderTest.IsRefreshPending());
    app->GetSettings().GetDeviceConf().ADCs = 4;
    EXPECT_TRUE(TestApp::WaitFor([&] { return dialogUnderTest.GetAdcsField()->GetValue() == "4"; }, 2000));
    EXPECT_FALSE(dialogUnderTest.IsRefreshPending());
}

TEST_F(PortSetTest, OpenOfAPortThatFailsStaysOpenWithTwoLines)
{
    PortSet& dialogUnderTest = Open();
    dialogUnderTest.GetPortChoice()->SetSelection(kCom5);
    dialogUnderTest.SelectBaudRate(115200);
    dialogUnderTest.SetReturnCode(-1);
    Click(dialogUnderTest.GetOpenButton());
    const wxString reason = wxGetCwd() + "/COM5 -> " + wxString::FromUTF8(folder.path) +
                            "/missing-device: No such file or directory";
    EXPECT_EQ(ResultLines(),
              (std::vector<wxString>{"Open Comm port:[COM5:] BAUD:[115200] ", "Open failed. " + reason + " "}));
    EXPECT_EQ(pauses, (std::vector<int>{500, 300}));
    EXPECT_EQ(dialogUnderTest.GetReturnCode(), -1);
    EXPECT_FALSE(collector->IsPortOpen());
    EXPECT_EQ(app->GetSettings().GetDeviceConf().ComportName, "COM3:");
}

// "Open failed." says why: the device path the COM name led to and the
// system's error text, in the result area and in the log, so that a missing
// link, a wrong target and a port in use can be told apart.
TEST_F(PortSetTest, FailedOpenShowsTheResolvedPathAndTheSystemsReason)
{
    std::ofstream(folder.File("plain-file")) << "not a terminal";
    ASSERT_EQ(symlink(folder.File("plain-file").c_str(), folder.File("COM6").c_str()), 0);
    ASSERT_EQ(symlink(box.SlavePath().c_str(), folder.File("COM7").c_str()), 0);
    SerialDevice holder;  // another program holds the box's line
    ASSERT_TRUE(holder.Open(box.SlavePath()));

    const wxString here = wxGetCwd();
    const wxString scratch = wxString::FromUTF8(folder.path);
    struct Case {
        int port;
        const char* name;
        wxString path;
        wxString why;
    };
    std::ofstream(folder.File("locked-device")) << "";
    ASSERT_EQ(chmod(folder.File("locked-device").c_str(), 0), 0);
    ASSERT_EQ(symlink(folder.File("locked-device").c_str(), folder.File("COM8").c_str()), 0);
    const std::vector<Case> cases = {
        {kCom5, "COM5:", here + "/COM5 -> " + scratch + "/missing-device", "No such file or directory"},
        {kCom5 + 1, "COM6:", here + "/COM6 -> " + scratch + "/plain-file", "Inappropriate ioctl for device"},
        {kCom5 + 2, "COM7:", here + "/COM7 -> " + wxString::FromUTF8(box.SlavePath()), "Device or resource busy"},
        {kCom5 + 3, "COM8:", here + "/COM8 -> " + scratch + "/locked-device", "Permission denied"},
    };
    PortSet& dialogUnderTest = Open();
    // File modes stop root too, as they stop a user.
    const ObeyFilePermissions asAUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString reason = c.path + ": " + c.why;
        log.Clear();
        dialogUnderTest.GetPortChoice()->SetSelection(c.port);
        Click(dialogUnderTest.GetOpenButton());
        EXPECT_FALSE(collector->IsPortOpen());
        EXPECT_EQ(ResultLines().back(), "Open failed. " + reason + " ");
        EXPECT_TRUE(log.Contains(std::string(reason.utf8_str()))) << reason;

        Click(dialogUnderTest.GetCheckButton());
        EXPECT_EQ(ResultLines().back(),
                  wxString::Format("Check Comm port:[%s] BAUD:[230400]  ----- Open failed. ", c.name) + reason + " ");
    }
}

TEST_F(PortSetTest, OpenClosesTheOpenPortFirstAndEndsWithOne)
{
    PortSet& dialogUnderTest = Open();
    dialogUnderTest.GetPortChoice()->SetSelection(kCom3);
    Click(dialogUnderTest.GetOpenButton());
    ASSERT_TRUE(collector->IsPortOpen());
    EXPECT_EQ(dialogUnderTest.GetReturnCode(), PortSet::kResultOpened);
    EXPECT_EQ(pauses, (std::vector<int>{300, 100}));
    // The box is initialised.
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, std::chrono::milliseconds(3000)));

    PortSet& second = Open();
    second.GetPortChoice()->SetSelection(kCom5);
    Click(second.GetOpenButton());
    const std::vector<wxString> lines = ResultLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Close Comm port:[\\\\.\\COM3] ");
    EXPECT_FALSE(collector->IsPortOpen());
}

TEST_F(PortSetTest, CheckThenOpenOpensThePortOnce)
{
    PortSet& dialogUnderTest = Open();
    dialogUnderTest.GetPortChoice()->SetSelection(kCom3);
    dialogUnderTest.SelectBaudRate(57600);
    Click(dialogUnderTest.GetCheckButton());
    EXPECT_TRUE(dialogUnderTest.HasCheckSucceeded());
    EXPECT_TRUE(dialogUnderTest.IsRefreshPending());
    EXPECT_EQ(ResultLines(), std::vector<wxString>{"Check Comm port:[COM3:] BAUD:[57600] "});
    EXPECT_EQ(app->GetSettings().GetDeviceConf().ComportBaudrate.load(), 57600);
    ASSERT_TRUE(box.WaitForFrame(SimulatedBox::kResetAll, std::chrono::milliseconds(3000)));

    Click(dialogUnderTest.GetOpenButton());
    EXPECT_EQ(dialogUnderTest.GetReturnCode(), PortSet::kResultOpened);
    EXPECT_EQ(ResultLines().size(), 1u);
    EXPECT_EQ(pauses, std::vector<int>{100});
    EXPECT_TRUE(collector->IsPortOpen());

    dialogUnderTest.GetPortChoice()->SetSelection(kCom5);
    Click(dialogUnderTest.GetCheckButton());
    EXPECT_TRUE(ResultLines().back().StartsWith("Check Comm port:[COM5:] BAUD:[57600]  ----- Open failed. "))
        << ResultLines().back();
    EXPECT_FALSE(dialogUnderTest.HasCheckSucceeded());
    EXPECT_FALSE(collector->IsPortOpen());
}

// The box unplugged while the dialog is open: the dialog shows the port
// closed, and shows it again when it is opened next, until a port is opened.
TEST_F(PortSetTest, LostLineShowsThePortClosedNowAndAtTheNextOpening)
{
    PortSet& first = Open();
    first.GetPortChoice()->SetSelection(kCom3);
    Click(first.GetCheckButton());  // the dialog stays open with the port open
    ASSERT_TRUE(collector->IsPortOpen());
    box.Vanish();
    // The reader or a write of the box's initialisation finds it first.
    const auto isClosedLine = [](const wxString& line) {
        return line.StartsWith("Comm port closed:[\\\\.\\COM3] line lost, ") &&
               line.EndsWith(" error: Input/output error ");
    };
    ASSERT_TRUE(TestApp::WaitFor([&] { return isClosedLine(ResultLines().back()); }, 3000))
        << ResultLines().back();
    const wxString closedLine = ResultLines().back();
    EXPECT_FALSE(collector->IsPortOpen());
    EXPECT_EQ(ResultLines().size(), 2u);  // shown once

    Open();
    EXPECT_EQ(ResultLines(), std::vector<wxString>{closedLine});

    // Once the user opens (or tries to open) a port, the loss is history.
    ports->GetPortChoice()->SetSelection(kCom5);
    Click(ports->GetOpenButton());
    Open();
    EXPECT_EQ(ports->GetResultArea()->GetValue(), PortSet::PlaceholderText());
}

TEST_F(PortSetTest, CancelNeverClosesThePort)
{
    PortSet& closed = Open();
    Click(closed.GetCancelButton());
    EXPECT_EQ(ResultLines(), std::vector<wxString>{"Port is not Opend "});
    EXPECT_EQ(pauses, (std::vector<int>{500, 200}));
    EXPECT_EQ(closed.GetReturnCode(), PortSet::kResultCancelled);

    ASSERT_TRUE(collector->OpenPort("COM3:", 460800));
    pauses.clear();
    PortSet& opened = Open();
    Click(opened.GetCancelButton());
    EXPECT_EQ(ResultLines(), std::vector<wxString>{"Port is Opened. PORT=[\\\\.\\COM3], BAUD=[460800] "});
    EXPECT_EQ(pauses, std::vector<int>{200});
    EXPECT_TRUE(collector->IsPortOpen());
}

}  // namespace
