// The program's whole run: OnInit with its modal main dialog, closed the way
// the user closes it, and the real quorvelix binary under the test's display.
#include "app/PortSet.h"
#include "app/QuorvelApp.h"
#include "app/QuorvelDialog.h"
#include "app/Settings.h"

#include "GuiTestHelpers.h"
#include "X11Window.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "generator/SampleSet.h"
#include "log/LogCategory.h"
#include "log/LogManager.h"
#include "settings/CommonVariables.h"
#include "support/AccessibilitySession.h"
#include "support/ActAsUser.h"
#include "support/CallSupervisor.h"
#include "support/SaveKilledBetweenWriteAndCut.h"
#include "support/ChildProcess.h"
#include "support/ClosingRun.h"
#include "support/LoopDeadline.h"
#include "support/ModalRun.h"
#include "support/ScratchFolder.h"
#include "support/ScratchStateHome.h"
#include "support/SimulatedBox.h"
#include "support/TestApp.h"
#include "support/ThreadEnd.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/settings.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A fresh empty folder that is the current directory for the test, so that
// "Quorvelix.ini" means a file nobody else writes.
struct CurrentScratchFolder {
    std::vector<std::string> Names() const { return scratch.Names(); }
    ScratchFolder scratch;
    CurrentFolder here{scratch.path};
};

std::string ReadFirstLine(const std::string& path)
{
    std::string line;
    if (FILE* file = fopen(path.c_str(), "r")) {
        char buffer[256] = {};
        if (fgets(buffer, sizeof buffer, file) != nullptr) {
            line = buffer;
        }
        fclose(file);
    }
    return line;
}

// Threads of this program's own (they carry the process name; the toolkit's
// helper threads such as "gmain" or "pool-..." come and go by themselves).
int OwnThreadCount()
{
    const std::string processName = ReadFirstLine("/proc/self/comm");
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' &&
                ReadFirstLine(std::string("/proc/self/task/") + entry->d_name + "/comm") == processName) {
                ++count;
            }
        }
        closedir(dir);
    }
    return count;
}

// The main window's title, as X shows it.
const char* const kMainWindowName = "Quorvelix";

// OnInit: the program's whole run, bounded: a run that does not end fails the
// test instead of hanging it.
bool RunProgram(QuorvelApp& app)
{
    const LoopDeadline deadline("the program's run");
    return app.OnInit();
}

// Drives one run of OnInit from inside its modal loop: turns logging on with
// frame dumps, starts busy threads that log like a chatty serial link, and
// closes the main dialog after a few timer ticks.
class RunDriver {
public:
    static constexpr int kWorkers = 3;
    static constexpr int kCloseTicks = 6;
    static constexpr int kGiveUpTicks = 400;

    RunDriver()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        timer.Start(15);
    }
    ~RunDriver()
    {
        timer.Stop();
        for (ThreadEnd::Thread& worker : workers) {
            worker.Join();  // ends at the program's closing
        }
    }

    long Logged() const { return logged.load(); }
    bool SawLines() const { return sawLines; }

private:
    void OnTick()
    {
        QuorvelDialog* dialog = wxGetApp().GetMainDialog();
        if (dialog == nullptr || !dialog->IsModal()) {
            return;
        }
        LogManager* log = dialog->GetLogManager();
        if (++ticks == 1) {
            dialog->ShowLog(true);
            Click(log->GetEnableButton());
            Tick(log->GetCheckBox(LogManager::kWithMessage), true);
            Tick(log->GetCheckBox(LogCategory::SerialPort), true);
            for (int w = 0; w < kWorkers; ++w) {
                workers.emplace_back(std::chrono::seconds(10), "a logging worker", [this, w] { Work(w); });
            }
        }
        sawLines = sawLines || log->GetLineCount() > 0;
        // Closes once the panel has shown lines (a loaded machine may take
        // longer than the first few ticks), or when it never does.
        if (ticks >= kCloseTicks && (sawLines || ticks >= kGiveUpTicks)) {
            timer.Stop();
            dialog->Close();  // as the close box does
        }
    }

    void Work(int w)
    {
        unsigned char frame[64] = {63};
        for (long i = 0; !wxGetApp().IsClosing(); ++i) {
            frame[1] = static_cast<unsigned char>(i);
            wxGetApp().Log(wxString::Format("SerialPort::Read() worker %d frame %ld", w, i), LogCategory::SerialPort,
                           frame);
            logged.fetch_add(1);
            // A few thousand frames a second per thread: the sleep sets the
            // load's rate, nothing waits for it to have happened.
            if (i % 5 == 4) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    wxTimer timer;
    int ticks = 0;
    bool sawLines = false;
    std::vector<ThreadEnd::Thread> workers;
    std::atomic<long> logged{0};
};

class StartupShutdownTest : public ::testing::Test {
protected:
    TestAppScope app{TestApp::Mode::Gui};
};

}  // namespace

TEST_F(StartupShutdownTest, OpensAndClosesTwentyTimesWhileThreadsLog)
{
    CurrentScratchFolder folder;
    // A sanitizer's runtime starts a thread of its own (with the process's
    // name) at the first thread start: let that happen before counting.
    std::thread([] {}).join();
    const int baselineThreads = OwnThreadCount();
    for (int run = 0; run < 20; ++run) {
        bool ranToEnd = false;
        {
            RunDriver driver;
            ranToEnd = RunProgram(app.App());
            EXPECT_GT(driver.Logged(), 0) << "run " << run;
            EXPECT_TRUE(driver.SawLines()) << "run " << run;
        }
        ASSERT_TRUE(ranToEnd) << "run " << run;
        EXPECT_EQ(app->OnRun(), 0) << "a normal close ends with status 0";
        EXPECT_TRUE(app->IsClosing());
        EXPECT_EQ(app->GetMainDialog(), nullptr);
        EXPECT_TRUE(wxTopLevelWindows.empty()) << "run " << run;
        // The writer thread (and every other worker) is gone with the dialog.
        EXPECT_EQ(OwnThreadCount(), baselineThreads) << "run " << run;
    }
    EXPECT_TRUE(folder.Names().empty()) << "no settings file is written at exit";
}

// A close, idle or while the box streams, ends with every worker gone and
// every window destroyed (under ASan and TSan: no worker touches a destroyed
// window). How long it takes is recorded as a property of the test, not
// asserted: bench_CloseBench measures it.
TEST_F(StartupShutdownTest, TheCloseEndsEveryWorkerIdleOrWhileTheBoxStreams)
{
    CurrentScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.scratch.path, "COM3"));
    std::thread([] {}).join();  // the sanitizer's own thread, as above
    const int baselineThreads = OwnThreadCount();
    for (const bool streaming : {false, true}) {
        const char* name = streaming ? "while streaming" : "idle";
        const ClosingRun run = streaming ? ClosingRun::CloseWhileStreaming(app.App(), box)
                                         : ClosingRun::CloseIdle(app.App());
        ASSERT_TRUE(run.ranToEnd) << name;
        EXPECT_TRUE(run.closedAsPlanned) << name;
        EXPECT_EQ(app->GetMainDialog(), nullptr) << name;
        EXPECT_TRUE(wxTopLevelWindows.empty()) << name;
        EXPECT_EQ(OwnThreadCount(), baselineThreads) << name;
        const auto closeMs = std::chrono::duration_cast<std::chrono::milliseconds>(run.close).count();
        RecordProperty(streaming ? "StreamingCloseMs" : "IdleCloseMs", static_cast<int>(closeMs));
    }
    EXPECT_GT(box.RunsStarted(), 0);
    EXPECT_TRUE(folder.Names().empty()) << "no settings file is written at exit";
}

namespace {

// What a run of OnInit does once a run of the box is under way.
struct DuringARun {
    int baud;
    std::function<void(SimulatedBox&)> prepareBox;   // before REALTIME
    std::function<bool(QuorvelDialog&)> underWay;    // asked at every tick
    std::function<void(QuorvelDialog&)> act;         // once, inside the tick
};

// One run of OnInit (RunProgram) that, from its loop, opens COM3 as "OPEN" of
// the port dialog does (the box is re-initialised), starts REALTIME, and acts
// once the run is under way. A run that never gets under way fails the test
// and closes the window.
bool RunActingDuringARun(QuorvelApp& app, SimulatedBox& box, const DuringARun& steps)
{
    constexpr int kGiveUpTicks = 3000;
    enum class Phase { Open, Initialising, Starting, Acting } phase = Phase::Open;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        QuorvelDialog* dialog = wxGetApp().GetMainDialog();
        if (dialog == nullptr || !dialog->IsModal()) {
            return;
        }
        if (++ticks >= kGiveUpTicks) {
            timer.Stop();
            ADD_FAILURE() << "no run got under way";
            dialog->Close();
            return;
        }
        DataCollector& collector = *dialog->GetDataCollector();
        switch (phase) {
        case Phase::Open:
            if (collector.OpenPort("\\\\.\\COM3", steps.baud)) {
                collector.Reset(true);
                phase = Phase::Initialising;
            }
            return;
        case Phase::Initialising:
            if (box.CountFrames(SimulatedBox::kGetConfiguration) > 0 && collector.IsIdle()) {
                steps.prepareBox(box);
                Click(dialog->GetRealtimeButton());
                phase = Phase::Starting;
            }
            return;
        case Phase::Starting:
            if (steps.underWay(*dialog)) {
                timer.Stop();
                phase = Phase::Acting;
                steps.act(*dialog);
            }
            return;
        case Phase::Acting:
            return;
        }
    });
    timer.Start(10);
    return RunProgram(app);
}

}  // namespace

// The close box pressed while the export waits for the acquisition (the box
// paced slowly: a run takes seconds) ends the wait quietly: no message,
// nothing written, and the program ends as an idle close does.
TEST_F(StartupShutdownTest, TheCloseBoxDuringTheExportsWaitEndsTheProgramWithoutAMessage)
{
    constexpr int kSlowBaud = 4800;
    CurrentScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.scratch.path, "COM3"));
    std::vector<wxString> messages;
    bool askedDuringARun = false;
    const DuringARun exporting{
        kSlowBaud, [](SimulatedBox& slow) { slow.SetBaudRate(kSlowBaud); },
        [&](QuorvelDialog&) { return box.IsStreaming() && box.DataFramesSent() > 0; },
        [&](QuorvelDialog& dialog) {
            Settings& panel = *dialog.GetSettingsPanel();
            panel.SetMessageFunction([&](const wxString& text, const wxString&) { messages.push_back(text); });
            panel.SetSaveFileChooser([&](wxWindow*, const wxString&) {
                // The wait starts as this returns; the request is taken inside it.
                askedDuringARun = box.IsStreaming();
                EXPECT_TRUE(X11Window::WaitForMappedTopLevel(getpid(), 5000, kMainWindowName).RequestClose());
                return wxString(folder.scratch.File("wait.csv"));
            });
            Click(panel.GetDataSaveButton());
        }};
    ASSERT_TRUE(RunActingDuringARun(app.App(), box, exporting));
    EXPECT_TRUE(askedDuringARun);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(app->IsClosing());
    EXPECT_EQ(app->GetMainDialog(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_TRUE(folder.Names().empty()) << "nothing is written";
}

namespace {

// The test-signal dialog shown over the main window, inside whose loop the
// main window's close box (WM_DELETE_WINDOW through X) is pressed: during
// GENERATE's wait, and again once the wait has ended. Then the dialog's own
// close box: the toolkit takes the requests in order, so once the dialog has
// ended both have been taken. Then the main window's close box once more,
// with no dialog up.
class CloseBoxesOverTheGenerator {
public:
    void Show(QuorvelDialog& dialog)
    {
        Settings& panel = *dialog.GetSettingsPanel();
        panel.SetModalRunner([this](wxDialog& shown) {
            auto* generator = dynamic_cast<SampleSet*>(&shown);
            EXPECT_NE(generator, nullptr);
            generator->SetMessageFunction(
                [this](const wxString& text, const wxString&) { messages.push_back(text); });
            generator->CallAfter([this, generator] { PressTheCloseBoxes(*generator); });
            generatorResult = shown.ShowModal();
            return generatorResult;
        });
        Click(panel.GetSampleButton());
        closingOnceTheDialogEnded = wxGetApp().IsClosing();
        mainWindowStillModal = dialog.IsModal();
        PressTheMainWindowsCloseBox();
    }

    std::vector<wxString> messages;
    bool pressedDuringTheWait = false;
    int generatorResult = -1;
    bool closingOnceTheDialogEnded = true;
    bool mainWindowStillModal = false;

private:
    void PressTheCloseBoxes(SampleSet& generator)
    {
        closer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            pressedDuringTheWait = waiting;
            PressTheMainWindowsCloseBox();
        });
        // Fires inside GENERATE's wait, the first time it lets events through.
        closer.StartOnce(1);
        waiting = true;
        Click(wxDynamicCast(wxWindow::FindWindowById(SampleSet::ID_BUTTON1, &generator), wxButton));
        waiting = false;
        PressTheMainWindowsCloseBox();
        for (const X11Window& window : X11Window::MappedTopLevels(getpid())) {
            if (window.GetName() != kMainWindowName) {
                EXPECT_TRUE(window.RequestClose());
            }
        }
    }

    static void PressTheMainWindowsCloseBox()
    {
        EXPECT_TRUE(X11Window::WaitForMappedTopLevel(getpid(), 5000, kMainWindowName).RequestClose());
    }

    wxTimer closer;
    bool waiting = false;
};

}  // namespace

// The toolkit passes the main window no close request while a dialog over it
// is modal: its close box does nothing then, even during the generator's wait
// for the acquisition, which so always ends on its own (here refused: the box
// stalls the run). The program goes on, and the close box ends it once the
// dialog is gone.
TEST_F(StartupShutdownTest, TheMainWindowsCloseBoxDoesNothingWhileTheGeneratorIsUpEvenDuringItsWait)
{
    CurrentScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.scratch.path, "COM3"));
    CloseBoxesOverTheGenerator generator;
    const DuringARun generating{
        460800, [](SimulatedBox& stalling) { stalling.SetFault(0, SimulatedBox::Fault::Stall); },
        [](QuorvelDialog& dialog) { return dialog.GetDataCollector()->GetStatus() == WaitSampleReply; },
        [&](QuorvelDialog& dialog) { generator.Show(dialog); }};
    ASSERT_TRUE(RunActingDuringARun(app.App(), box, generating));
    EXPECT_TRUE(generator.pressedDuringTheWait);
    EXPECT_EQ(generator.messages, std::vector<wxString>{SampleSet::BusyText()});
    EXPECT_NE(generator.generatorResult, SampleSet::kResultGenerated);
    EXPECT_FALSE(generator.closingOnceTheDialogEnded);
    EXPECT_TRUE(generator.mainWindowStillModal);
    EXPECT_TRUE(app->IsClosing());
    EXPECT_EQ(app->GetMainDialog(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// One run of OnInit as the user meets it: 通信開始, OPEN in the port dialog
// (which closes once the port is open), the box streaming at 460800 baud and
// the scope drawing, then the main window's close box (WM_DELETE_WINDOW
// through X). A close that is not taken fails the test (RunProgram).
class CloseBoxWhileStreaming {
public:
    static constexpr int kBaud = 460800;
    static constexpr int kBlocksBeforeClose = 8;
    static constexpr int kTickMs = 10;
    static constexpr int kGiveUpTicks = 3000;  // no stream after 30 s

    CloseBoxWhileStreaming(QuorvelApp& app, SimulatedBox& box) : box(box)
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        timer.Start(kTickMs);
        ranToEnd = RunProgram(app);
        timer.Stop();
    }

    bool ranToEnd = false;
    bool portOpened = false;
    bool streamingAtTheClose = false;
    bool closeSent = false;

private:
    void OnTick()
    {
        QuorvelDialog* dialog = wxGetApp().GetMainDialog();
        if (dialog == nullptr || !dialog->IsModal()) {
            return;
        }
        switch (phase) {
        case Phase::Open:
            OpenThePort(*dialog);
            phase = Phase::Streaming;
            return;
        case Phase::Streaming:
            if (box.IsStreaming() && box.DataFramesSent() >= kBlocksBeforeClose &&
                dialog->GetScope()->GetDrawCount() > drawnAtOpen) {
                timer.Stop();
                streamingAtTheClose = true;
                const X11Window window = X11Window::WaitForMappedTopLevel(getpid(), 5000);
                EXPECT_EQ(window.GetName(), kMainWindowName) << "the close goes to the main window";
                closeSent = window.RequestClose();
            } else if (++ticks >= kGiveUpTicks) {
                timer.Stop();
                ADD_FAILURE() << "the box never streamed";
                dialog->Close();
            }
            return;
        }
    }

    // Runs inside the button's handler; returns once the port dialog has
    // ended and REALTIME has started.
    void OpenThePort(QuorvelDialog& dialog)
    {
        drawnAtOpen = dialog.GetScope()->GetDrawCount();
        Settings& panel = *dialog.GetSettingsPanel();
        panel.SetModalRunner([](wxDialog& shown) {
            auto* ports = dynamic_cast<PortSet*>(&shown);
            EXPECT_NE(ports, nullptr);
            if (ports == nullptr) {
                return shown.ShowModal();
            }
            ports->SelectPort("COM3:");
            ports->SelectBaudRate(kBaud);
            return RunModal(*ports, [ports] { Click(ports->GetOpenButton()); });
        });
        Click(panel.GetComButton());
        portOpened = dialog.GetDataCollector()->IsPortOpen();
    }

    enum class Phase { Open, Streaming } phase = Phase::Open;
    SimulatedBox& box;
    wxTimer timer;
    int ticks = 0;
    unsigned drawnAtOpen = 0;
};

// The close box is taken while the box streams with an assistive technology's
// bus up and the toolkit's accessibility bridge on it, as on a desktop whose
// session runs one. The test runs itself again inside a session bus of its
// own; it is skipped only when the accessibility bus cannot be started.
TEST(StartupShutdownWithAccessibilityTest, TheCloseBoxEndsTheProgramWhileTheBoxStreams)
{
    if (!AccessibilitySession::IsInside()) {
        const AccessibilitySession::Outcome outcome = AccessibilitySession::RunThisTestInside();
        if (!outcome.skipReason.empty()) {
            GTEST_SKIP() << outcome.skipReason;
        }
        EXPECT_TRUE(outcome.passed) << outcome.failure;
        return;
    }
    std::string problem;
    const std::string bus = AccessibilitySession::StartBus(&problem);
    if (bus.empty()) {
        AccessibilitySession::SaySkipped(problem);
        GTEST_SKIP() << problem;
    }
    TestAppScope app{TestApp::Mode::Gui};
    ASSERT_TRUE(AccessibilitySession::WaitForClient(bus, getpid(), 10000))
        << "the toolkit's accessibility bridge is not on the bus " << bus;

    CurrentScratchFolder folder;
    SimulatedBox box;
    ASSERT_TRUE(box.LinkAs(folder.scratch.path, "COM3"));
    box.SetBaudRate(CloseBoxWhileStreaming::kBaud);
    const CloseBoxWhileStreaming run(app.App(), box);
    ASSERT_TRUE(run.ranToEnd);
    EXPECT_TRUE(run.portOpened);
    EXPECT_TRUE(run.streamingAtTheClose);
    EXPECT_TRUE(run.closeSent);
    EXPECT_TRUE(app->IsClosing());
    EXPECT_EQ(app->GetMainDialog(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST_F(StartupShutdownTest, OnInitReadsTheSettingsFileOfTheCurrentFolder)
{
    CurrentScratchFolder folder;
    {
        wxFFile file("Quorvelix.ini", "wb");
        file.Write(wxString("[ApplicationTitle]\r\nTitleChangeEnable=1\r\nTitle=Bench scope\r\nVersion=v7\r\n"));
    }
    wxString shownTitle;
    bool creditShown = false;
    wxColour entryBack, panelBack;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        QuorvelDialog* dialog = wxGetApp().GetMainDialog();
        if (dialog != nullptr && dialog->IsModal()) {
            timer.Stop();
            shownTitle = dialog->GetTitleLabel()->GetLabel();
            creditShown = dialog->GetCreditLabel()->IsShown();
            entryBack = wxGetApp().GetSettings().GetEntryBackColour();
            panelBack = wxGetApp().GetSettings().GetPanelBackColour();
            dialog->Close();
        }
    });
    timer.Start(10);
    EXPECT_TRUE(RunProgram(app.App()));
    EXPECT_EQ(shownTitle, "Bench scope");
    EXPECT_TRUE(creditShown);
    // Set with the settings, before any window could read them.
    EXPECT_EQ(entryBack, wxColour(255, 255, 225));
    EXPECT_EQ(panelBack, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
}

// Runs OnInit once in the current folder: records every start-up message with
// whether the main window was already shown, and closes the window once it
// is up and the first message (if any) has been answered.
struct StartupMessages {
    struct Message {
        wxString text;
        bool windowShown;
    };

    explicit StartupMessages(QuorvelApp& app) : app(app)
    {
        app.SetMessageFunction([this](const wxString& text, const wxString&, wxWindow* parent) {
            QuorvelDialog* dialog = wxGetApp().GetMainDialog();
            shown.push_back({text, dialog != nullptr && dialog->IsShown() && parent == dialog});
        });
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            QuorvelDialog* dialog = wxGetApp().GetMainDialog();
            // A few ticks with the window up and nothing queued (a message
            // is posted to the window as it opens): it would have come by then.
            if (dialog != nullptr && dialog->IsModal() && ++ticks >= 5 && !wxTheApp->HasPendingEvents()) {
                timer.Stop();
                settingsPort = wxGetApp().GetSettings().GetDeviceConf().ComportName;
                dialog->Close();
            }
        });
        timer.Start(10);
        ranToEnd = RunProgram(app);
    }
    ~StartupMessages() { app.SetMessageFunction(nullptr); }

    QuorvelApp& app;
    std::vector<Message> shown;
    wxString settingsPort;
    bool ranToEnd = false;
    int ticks = 0;
    wxTimer timer;
};

TEST_F(StartupShutdownTest, ASettingsFileThatCannotBeReadIsReportedOnceAfterTheWindowOpens)
{
    struct FileCase {
        const char* name;
        std::string bytes;
        const char* said;  // in the message, besides the file's name
    };
    // Unknown keys make a file too large, as in one that grew by accident.
    std::string tooLarge = "[DeviceConf]\r\nComportName=COM7:\r\n";
    for (int key = 0; tooLarge.size() <= 1024 * 1024; ++key)
        tooLarge += "Unknown" + std::to_string(key) + "=1\r\n";
    const FileCase cases[] = {
        {"not text", "[DeviceConf]\r\nComportName=COM7:\r\nX=\x81\xFF\xFE\r\n", ""},
        {"group twice", "[DeviceConf]\r\nComportName=COM7:\r\n[DeviceConf]\r\nComportBaudrate=38400\r\n", ""},
        {"no key", "[DeviceConf]\r\nComportName=COM7:\r\n=\r\n", ""},
        {"too large", tooLarge, "1048576"},
    };
    const wxString builtInPort = CommonVariables().GetDeviceConf().ComportName;
    for (const FileCase& c : cases) {
        CurrentScratchFolder folder;
        {
            wxFFile file("Quorvelix.ini", "wb");
            file.Write(c.bytes.data(), c.bytes.size());
        }
        StartupMessages run(app.App());
        EXPECT_TRUE(run.ranToEnd) << c.name;
        ASSERT_EQ(run.shown.size(), 1u) << c.name;
        EXPECT_TRUE(run.shown[0].windowShown) << c.name;
        EXPECT_NE(run.shown[0].text.Find("Quorvelix.ini"), wxNOT_FOUND) << run.shown[0].text;
        EXPECT_NE(run.shown[0].text.Find(c.said), wxNOT_FOUND) << run.shown[0].text;
        // The program ran on the built-in settings and left the file alone.
        EXPECT_EQ(run.settingsPort, builtInPort) << c.name;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"}) << c.name;
        wxFFile file("Quorvelix.ini", "rb");
        std::string bytes(c.bytes.size() + 1, '\0');
        bytes.resize(file.Read(&bytes[0], bytes.size()));
        EXPECT_TRUE(bytes == c.bytes) << c.name;
    }
}

TEST_F(StartupShutdownTest, ValuesTheFileCouldNotGiveAreReportedOnceAfterTheWindowOpens)
{
    CurrentScratchFolder folder;
    const std::string bytes =
        "[DisplayControl]\r\nHoldOff=500\r\n"
        "[RangeControl/Channel_1]\r\nVref=1e308\r\n"
        "[RangeControl/Channel_1/Element_3]\r\nAttnRatio1=0.1\r\nAmpGain2=nan\r\n"
        "[RangeControl/Channel_2]\r\nVref=inf\r\n"
        "[RangeControl/Channel_2/Element_1]\r\nAmpGain3=1000.5\r\n"
        "[DeviceConf]\r\nComportName=COM7:\r\nComportBaudrate=12345\r\n";
    {
        wxFFile file("Quorvelix.ini", "wb");
        file.Write(bytes.data(), bytes.size());
    }
    StartupMessages run(app.App());
    EXPECT_TRUE(run.ranToEnd);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_TRUE(run.shown[0].windowShown);
    wxFileName path("Quorvelix.ini");
    path.MakeAbsolute();
    const wxString expected = wxString::FromUTF8("設定ファイルの一部の値を読み込みませんでした。\n") + path.GetFullPath() +
                              wxString::FromUTF8("\n範囲外または読めない値: 7 個\n"
                                                 "DisplayControl/HoldOff\n"
                                                 "RangeControl/Channel_1/Vref\n"
                                                 "RangeControl/Channel_1/Element_3/AttnRatio1\n"
                                                 "RangeControl/Channel_1/Element_3/AmpGain2\n"
                                                 "RangeControl/Channel_2/Vref\n"
                                                 "ほか 2 個\n\n"
                                                 "これらの項目は組み込みの値で動作します。設定ファイルは変更しません。");
    EXPECT_EQ(run.shown[0].text, expected);
    // The values that were fine are taken; the file is left as it was.
    EXPECT_EQ(run.settingsPort, "COM7:");
    const CommonVariables builtIn;
    const CommonVariables& loaded = app->GetSettings();
    EXPECT_EQ(loaded.GetDispControl().HoldOff.load(), builtIn.GetDispControl().HoldOff.load());
    EXPECT_EQ(loaded.GetRangeControl(0).GetVref(), builtIn.GetRangeControl(0).GetVref());
    EXPECT_EQ(loaded.GetRangeControl(1).GetVref(), builtIn.GetRangeControl(1).GetVref());
    EXPECT_EQ(loaded.GetRangeControl(0).Elements[2].AttnRatio1, builtIn.GetRangeControl(0).Elements[2].AttnRatio1);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
    wxFFile file("Quorvelix.ini", "rb");
    std::string after(bytes.size() + 1, '\0');
    after.resize(file.Read(&after[0], after.size()));
    EXPECT_TRUE(after == bytes);
}

// A save that wrote the file in place was killed between its write and its
// cut: the next start names the copy of the text from before it, beside the
// file or in the user's own folder, ahead of what the load itself found.
TEST_F(StartupShutdownTest, ASaveThatDidNotFinishIsToldOnceAfterTheWindowOpens)
{
    struct StopCase {
        const char* what;
        bool secondName;   // else a folder the user may not write
        std::string old;   // the file before the save
        const char* loadSays;  // what the load adds; null: nothing
    };
    // Blanks after each value, which a save drops: the file the kill leaves
    // holds the new text's head on the old text's tail, cut in a line.
    std::string padded;
    {
        const ScratchFolder built;
        ASSERT_TRUE(CommonVariables().Save(wxString::FromUTF8(built.File("built-in.ini"))));
        const std::string text = ScratchFolder::Read(built.File("built-in.ini"));
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            padded += text.substr(start, end - start) + (text[start] == '[' ? "" : std::string(40, ' ')) + "\r\n";
            start = end + 2;
        }
    }
    const StopCase cases[] = {
        {"the copy beside", true, "[DeviceConf]\r\nComportName=COM1:\r\n", nullptr},
        {"the copy in the user's folder", false, "[DeviceConf]\r\nComportName=COM1:\r\n", nullptr},
        {"a longer old text, whose tail the load refuses", true, padded, "設定ファイルを読み込めませんでした。"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchStateHome stateHome;
        CurrentScratchFolder folder;
        const std::string file = folder.scratch.File("Quorvelix.ini");
        ScratchFolder::Write(file, c.old);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        if (c.secondName) {
            ASSERT_EQ(::link(file.c_str(), folder.scratch.File("second-name.ini").c_str()), 0);
        }
        std::vector<std::string> save = {"settings-save", file, stateHome.CopyFolder(), "COM3:"};
        if (!c.secondName && ActAsUser::Available()) {
            // Root may write any folder: an ordinary user saves.
            for (const std::string& path : {folder.scratch.path, file, stateHome.folder.path})
                ASSERT_EQ(::chown(path.c_str(), ActAsUser::kUser, ActAsUser::kUserGroup), 0);
            save = {"settings-save-as", std::to_string(ActAsUser::kUser), std::to_string(ActAsUser::kUserGroup),
                    file, stateHome.CopyFolder(), "COM3:"};
        }
        if (!c.secondName) {
            ASSERT_EQ(::chmod(folder.scratch.path.c_str(), 0555), 0);
        }
        const SupervisedRun killed = SaveKilledBetweenWriteAndCut(save, file);
        ::chmod(folder.scratch.path.c_str(), 0755);
        if (!killed.unavailable.empty())
            GTEST_SKIP() << killed.unavailable;
        ASSERT_EQ(killed.end, SupervisedRun::End::KilledByPlan) << killed.Describe();
        // Where the copy is: the test may list the folders, the program does not.
        std::vector<std::string> copies;
        for (const std::string& in : {folder.scratch.path, stateHome.CopyFolder()}) {
            std::error_code missing;
            for (const auto& entry : std::filesystem::directory_iterator(in, missing))
                if (entry.path().filename().string().find(".before-save") != std::string::npos)
                    copies.push_back(entry.path().string());
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(c.secondName, copies[0].rfind(folder.scratch.path + "/", 0) == 0) << copies[0];

        StartupMessages run(app.App());
        EXPECT_TRUE(run.ranToEnd);
        ASSERT_EQ(run.shown.size(), 1u) << killed.Describe();
        EXPECT_TRUE(run.shown[0].windowShown);
        const wxString notice = wxString::FromUTF8(
                                    "設定ファイルの保存が最後まで終わっていません。書き込みが途中で止まったおそれがあります。\n") +
                                wxString::FromUTF8(file) + wxString::FromUTF8("\n\n保存する前の内容は次のファイルにあります:\n") +
                                wxString::FromUTF8(copies[0]) +
                                wxString::FromUTF8("\n\n内容を確かめ、不要になったら削除してください。");
        if (c.loadSays == nullptr) {
            EXPECT_EQ(run.shown[0].text, notice);
        } else {
            EXPECT_TRUE(run.shown[0].text.StartsWith(notice + "\n\n" + wxString::FromUTF8(c.loadSays)))
                << run.shown[0].text;
        }
        // The copy holds the text from before the save, and stays.
        EXPECT_TRUE(ScratchFolder::Read(copies[0]) == c.old);
    }
}

// A save of another file, in another folder (the editor's "ファイルに書込"),
// killed between its write and its cut: a start in whatever folder names
// that file and the copy of the text from before its save, from the save's
// note in the user's state folder.
TEST_F(StartupShutdownTest, EveryStoppedSaveOfTheUsersIsToldWhateverTheFile)
{
    ScratchStateHome stateHome;
    ScratchFolder lab;
    const std::string file = lab.File("lab-setup.ini");
    const std::string old = "[DeviceConf]\r\nComportName=COM1:\r\n";
    ScratchFolder::Write(file, old);
    // A second name: written in place, its copy beside it.
    ASSERT_EQ(::link(file.c_str(), lab.File("second-name.ini").c_str()), 0);
    const SupervisedRun killed =
        SaveKilledBetweenWriteAndCut({"settings-save", file, stateHome.CopyFolder(), "COM3:"}, file);
    if (!killed.unavailable.empty())
        GTEST_SKIP() << killed.unavailable;
    ASSERT_EQ(killed.end, SupervisedRun::End::KilledByPlan) << killed.Describe();
    const std::string copy = file + ".before-save";
    ASSERT_TRUE(ScratchFolder::Read(copy) == old);

    CurrentScratchFolder elsewhere;
    StartupMessages run(app.App());
    EXPECT_TRUE(run.ranToEnd);
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_TRUE(run.shown[0].windowShown);
    EXPECT_EQ(run.shown[0].text,
              wxString::FromUTF8("設定ファイルの保存が最後まで終わっていません。書き込みが途中で止まったおそれがあります。\n") +
                  wxString::FromUTF8(file) + wxString::FromUTF8("\n\n保存する前の内容は次のファイルにあります:\n") +
                  wxString::FromUTF8(copy) + wxString::FromUTF8("\n\n内容を確かめ、不要になったら削除してください。"));
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{});
}

// A port name the port dialog cannot select loads as written, but the
// dialog would show another port chosen without a word: start-up names it,
// with what it holds that shows nothing. Blanks that pad a listed name are
// no part of it.
TEST_F(StartupShutdownTest, APortNameThePortDialogCannotSelectIsNamedOnceAfterTheWindowOpens)
{
    const auto file = [](const std::string& bytes) {
        wxFFile ini("Quorvelix.ini", "wb");
        ini.Write(bytes.data(), bytes.size());
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* port;      // the settings' port afterwards, UTF-8
        const char* message;   // after the file's path; null: none shown
    } cases[] = {
        {"a full-width digit", "[DeviceConf]\r\nComportName=COM\xEF\xBC\x95\r\n", "COM\xEF\xBC\x95",
         "ポート名 DeviceConf/ComportName「COM\xEF\xBC\x95」は、「通信開始」のポートの設定で選べる名前 (COM1: から COM16:) "
         "ではありません。ポートの設定では COM2: が選ばれます。\n\n設定ファイルは変更しません。"},
        {"a zero-width space inside", "[DeviceConf]\r\nComportName=COM\xE2\x80\x8B" "5\r\n", "COM\xE2\x80\x8B" "5",
         "ポート名 DeviceConf/ComportName「COM\xE2\x80\x8B" "5」は、「通信開始」のポートの設定で選べる名前 (COM1: から COM16:) "
         "ではありません。名前に空白か見えない文字 (U+200B) があります。ポートの設定では COM2: が選ばれます。\n\n"
         "設定ファイルは変更しません。"},
        // The one that shows nothing is named, not the tab beside it.
        {"a variation selector inside, after a tab", "[DeviceConf]\r\nComportName=COM\t\xEF\xB8\x8F" "5\r\n",
         "COM\t\xEF\xB8\x8F" "5",
         "ポート名 DeviceConf/ComportName「COM\t\xEF\xB8\x8F" "5」は、「通信開始」のポートの設定で選べる名前 (COM1: から COM16:) "
         "ではありません。名前に空白か見えない文字 (U+FE0F) があります。ポートの設定では COM2: が選ばれます。\n\n"
         "設定ファイルは変更しません。"},
        {"one past the list", "[DeviceConf]\r\nComportName=COM17\r\n", "COM17:",
         "ポート名 DeviceConf/ComportName「COM17:」は、「通信開始」のポートの設定で選べる名前 (COM1: から COM16:) "
         "ではありません。ポートの設定では COM2: が選ばれます。\n\n設定ファイルは変更しません。"},
        {"an ideographic blank after a listed name", "[DeviceConf]\r\nComportName=COM5\xE3\x80\x80\r\n", "COM5:",
         nullptr},
        {"a no-break space before one", "[DeviceConf]\r\nComportName=\xC2\xA0" "COM5:\r\n", "COM5:", nullptr},
        {"a Hangul filler after one", "[DeviceConf]\r\nComportName=COM5\xE3\x85\xA4\r\n", "COM5:", nullptr},
    };
    for (const auto& c : cases) {
        CurrentScratchFolder folder;
        file(c.bytes);
        StartupMessages run(app.App());
        EXPECT_TRUE(run.ranToEnd) << c.name;
        EXPECT_EQ(run.settingsPort, wxString::FromUTF8(c.port)) << c.name;
        if (c.message == nullptr) {
            EXPECT_TRUE(run.shown.empty()) << c.name << ": " << (run.shown.empty() ? wxString() : run.shown[0].text);
            continue;
        }
        ASSERT_EQ(run.shown.size(), 1u) << c.name;
        EXPECT_TRUE(run.shown[0].windowShown) << c.name;
        wxFileName absolute("Quorvelix.ini");
        absolute.MakeAbsolute();
        EXPECT_EQ(run.shown[0].text, wxString::FromUTF8("設定ファイルのポート名は、ポートの設定で選べません。\n") +
                                         absolute.GetFullPath() + "\n" + wxString::FromUTF8(c.message))
            << c.name;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"}) << c.name;
    }

    // Beside values the file could not give, in the same notice.
    CurrentScratchFolder folder;
    file("[DisplayControl]\r\nHoldOff=500\r\n[DeviceConf]\r\nComportName=COM\xEF\xBC\x95\r\n");
    StartupMessages run(app.App());
    ASSERT_EQ(run.shown.size(), 1u);
    wxFileName absolute("Quorvelix.ini");
    absolute.MakeAbsolute();
    EXPECT_EQ(run.shown[0].text,
              wxString::FromUTF8("設定ファイルの一部の値を読み込みませんでした。\n") + absolute.GetFullPath() +
                  wxString::FromUTF8("\n範囲外または読めない値: 1 個\nDisplayControl/HoldOff\n\n"
                                     "これらの項目は組み込みの値で動作します。設定ファイルは変更しません。\n\n"
                                     "ポート名 DeviceConf/ComportName「COM\xEF\xBC\x95」は、「通信開始」のポートの設定で選べる"
                                     "名前 (COM1: から COM16:) ではありません。ポートの設定では COM2: が選ばれます。"));
}

TEST_F(StartupShutdownTest, NoMessageWithAReadableOrMissingSettingsFile)
{
    for (const bool withFile : {false, true}) {
        CurrentScratchFolder folder;
        if (withFile) {
            wxFFile file("Quorvelix.ini", "wb");
            file.Write(wxString("[DeviceConf]\r\nComportName=COM7:\r\n"));
        }
        StartupMessages run(app.App());
        EXPECT_TRUE(run.ranToEnd);
        EXPECT_TRUE(run.shown.empty()) << (run.shown.empty() ? wxString() : run.shown.front().text);
        EXPECT_EQ(run.settingsPort, withFile ? wxString("COM7:") : CommonVariables().GetDeviceConf().ComportName);
    }
}

TEST_F(StartupShutdownTest, TheProgramOpensWithoutSettingsAndExitsWithZero)
{
    const wxString exe = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxString program;
    for (const wxString& candidate : {exe + "/../quorvelix", exe + "/quorvelix"}) {
        if (wxFileName::IsFileExecutable(candidate)) {
            program = wxFileName(candidate).GetAbsolutePath();
            break;
        }
    }
    ASSERT_FALSE(program.empty()) << "quorvelix is not built beside " << exe;
    ASSERT_TRUE(wxGetEnv("DISPLAY", nullptr)) << "needs a display (xvfb-run -a)";

    CurrentScratchFolder folder;
    ChildProcess quorvelix({std::string(program.utf8_str())}, ChildProcess::Output::Shared);
    ASSERT_TRUE(quorvelix.Started());

    X11Window window = X11Window::WaitForMappedTopLevel(quorvelix.Pid(), 30000);
    ASSERT_TRUE(window.IsValid()) << "no window of quorvelix appeared";
    EXPECT_EQ(window.GetName(), kMainWindowName);
    // A message box (missing settings file or icon) would be a second window.
    EXPECT_EQ(X11Window::MappedTopLevels(quorvelix.Pid()).size(), 1u);
    ASSERT_TRUE(window.RequestClose());
    ASSERT_TRUE(quorvelix.WaitForEnd(std::chrono::seconds(30))) << "quorvelix did not end after the close request";
    EXPECT_TRUE(quorvelix.Succeeded()) << "a normal close ends with status 0";
    EXPECT_TRUE(folder.Names().empty()) << "no settings file is written at exit";
}
