// The scope panel in a real window: drawings reach the canvas and the
// readouts, the indicators, resize without a redraw loop, the owner rules.
#include "display/GraphWriter.h"
#include "display/Scope.h"
#include "platform/DisplayFrame.h"
#include "settings/CommonVariables.h"
#include "support/LogCapture.h"
#include "support/ScreenGrab.h"
#include "support/ThreadEnd.h"
#include "support/ThreadWatch.h"
#include "support/Toolkit.h"

#include "TestScopeOwner.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Counts the paint events a window gets; its own handler runs after.
class PaintCounter : public wxEventFilter {
public:
    explicit PaintCounter(wxWindow* painted) : window(painted) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == window) ++count;
        return Event_Skip;
    }
    int count = 0;

private:
    wxWindow* window;
};

class ScopeTest : public ::testing::Test {
protected:
    ScopeTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "scope", wxDefaultPosition, wxSize(800, 600));
        scope = new Scope(frame, owner.state, owner.settings, owner.closing);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(scope, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        Toolkit::ProcessPending();
        owner.state.sampleStore.SetStartTime(wxDateTime(5, wxDateTime::Mar, 2024, 7, 8, 9, 45));
    }
    ~ScopeTest() override {
        frame->Destroy();
        Toolkit::ProcessPending();
    }
    // Waits until the drawing thread has finished one more drawing and the
    // GUI thread has shown it.
    bool DrawAndWait() {
        const unsigned before = scope->GetDrawCount();
        scope->RequestDraw(false, 0, 0);
        return Toolkit::WaitFor([&] { return scope->GetDrawCount() > before && scope->GetShownFrame().IsOk(); });
    }
    // Asks for a partial drawing of a strip that no other request covers and
    // waits until the drawing thread has taken it (the drawing log tells):
    // every request posted before it has then been drawn or merged away.
    bool PassMarker() {
        markerX = kFirstMarkerX + markers++;
        scope->RequestDraw(true, markerX, 1);
        const std::string taken = wxString::Format("partial=[1], Start-X=[%d], Length=[1]", markerX).ToStdString();
        return Toolkit::WaitFor([&] { return log.Contains(taken); });
    }
    // How many pixels of the canvas on the screen differ from the frame it
    // shows now; -1 when the screen could not be read.
    int CountDifferingOnScreen() {
        const wxImage shown = scope->GetShownFrame().ConvertToImage();
        wxWindow* canvas = scope->GetCanvas();
        const wxSize size = canvas->GetClientSize();
        const wxImage onScreen = GrabScreen(wxRect(canvas->ClientToScreen(wxPoint(0, 0)), size));
        if (!onScreen.IsOk() || onScreen.GetSize() != shown.GetSize()) return -1;
        int differing = 0;
        for (int y = 0; y < size.GetHeight(); ++y) {
            for (int x = 0; x < size.GetWidth(); ++x) {
                differing += onScreen.GetRed(x, y) != shown.GetRed(x, y) ||
                             onScreen.GetGreen(x, y) != shown.GetGreen(x, y) ||
                             onScreen.GetBlue(x, y) != shown.GetBlue(x, y);
            }
        }
        return differing;
    }

    static constexpr int kFirstMarkerX = 701;
    LogCapture log;
    int markers = 0;
    int markerX = 0;
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    TestScopeOwner owner;
    wxFrame* frame = nullptr;
    Scope* scope = nullptr;
};

TEST_F(ScopeTest, RequestsBeforeTheOwnerAreIgnored) {
    scope->RequestDraw(false, 0, 0);
    Toolkit::ProcessPending();
    EXPECT_EQ(scope->GetDrawCount(), 0u);
    EXPECT_EQ(scope->GetCh1RangeText(), "20mV");
    EXPECT_EQ(scope->GetTimebaseText(), "500mS");
    // Dropped, not kept for later: once there is an owner, the first request
    // the drawing thread takes is the next one asked for.
    scope->SetOwner(&owner);
    ASSERT_TRUE(PassMarker());
    EXPECT_TRUE(log.Contains(
        wxString::Format("[NEW REQUEST (PARTIAL)] SEQ=[0], Start-X=[%d], Length=[1]", markerX).ToStdString()));
}

TEST_F(ScopeTest, DrawingSetsTheReadoutsAndTheCanvas) {
    owner.settings.MicroVoltsPerDiv[0] = 20000;
    owner.settings.MicroVoltsPerDiv[1] = 500000;
    owner.state.panel.gainRatio[0] = 0.5;
    scope->SetOwner(&owner);
    ASSERT_TRUE(DrawAndWait());
    Toolkit::WaitFor([&] { return scope->GetTimebaseText() == "100uS"; });
    EXPECT_EQ(scope->GetCh1RangeText(), "40.000 mV");
    EXPECT_EQ(scope->GetCh2RangeText(), "0.5 V");
    EXPECT_EQ(scope->GetTimeText(), "2024/03/05 07:08:09.045");
    EXPECT_EQ(scope->GetTimebaseText(), "100uS");
    EXPECT_EQ(scope->GetPeriodText(), "1uS");
    EXPECT_FALSE(scope->IsDelayShown());

    const wxSize client = scope->GetCanvas()->GetClientSize();
    const wxImage shown = scope->GetShownFrame().ConvertToImage();
    ASSERT_EQ(shown.GetWidth(), client.GetWidth());
    ASSERT_EQ(shown.GetHeight(), client.GetHeight());
    EXPECT_EQ(shown.GetRed(0, 2 + client.GetHeight() / 4), 0);  // plot outline
    EXPECT_EQ(shown.GetRed((client.GetWidth() - 2) / 2, 3), 0);  // centre cross
    EXPECT_EQ(shown.GetGreen(5, client.GetHeight() - 5), 255);  // plot inside, no trace there

    owner.state.panel.horizontalMode = 2;
    owner.state.panel.delaySlider = 350;
    ASSERT_TRUE(DrawAndWait());
    Toolkit::WaitFor([&] { return scope->IsDelayShown(); });
    EXPECT_TRUE(scope->IsDelayShown());
    EXPECT_EQ(scope->GetDelayText(),
              wxString::Format("100uS x %3.2f", owner.settings.dispControl.GridX.load() * 0.35));
}

TEST_F(ScopeTest, NothingIsDrawnWhileAStartIsPendingOrClosing) {
    scope->SetOwner(&owner);
    ASSERT_TRUE(DrawAndWait());
    owner.state.startPending = true;
    // A drawing still on its way (a first repaint may ask for one) is done.
    ASSERT_TRUE(PassMarker());
    const unsigned drawn = scope->GetDrawCount();
    scope->RequestDraw(false, 0, 0);
    // The drawing thread has taken that request, and a later one.
    ASSERT_TRUE(PassMarker());
    Toolkit::ProcessPending();
    EXPECT_EQ(scope->GetDrawCount(), drawn);
    owner.state.startPending = false;
    owner.closing.Set(true);
    scope->RequestDraw(false, 0, 0);
    // Absence, with no later event to wait for (closing ends the drawing
    // thread): a request taken would be drawn within a display frame.
    Toolkit::RunLoopFor(2 * kDisplayFrameMilliseconds);
    EXPECT_EQ(scope->GetDrawCount(), drawn);
    owner.closing.Set(false);
}

TEST_F(ScopeTest, TheCanvasOnTheScreenShowsTheFrameAfterWholeAndPartialDrawings) {
    scope->SetOwner(&owner);
    frame->Raise();
    ASSERT_TRUE(DrawAndWait());
    wxWindow* canvas = scope->GetCanvas();
    for (int step = 0; step < 3; ++step) {
        if (step > 0) {
            // New samples: a partial drawing repaints only the area it changed.
            const unsigned first = 300 * step;
            for (unsigned i = first; i < first + 100; ++i) {
                owner.state.sampleStore.SetAt(0, i, (i % 20) * 0.02 - 0.2);
                owner.state.sampleStore.SetAt(1, i, 0.3 - (i % 7) * 0.05);
            }
            const unsigned before = scope->GetDrawCount();
            scope->RequestDraw(true, static_cast<int>(first), 100);
            ASSERT_TRUE(Toolkit::WaitFor([&] { return scope->GetDrawCount() > before; }));
        }
        ASSERT_EQ(scope->GetShownFrame().GetSize(), canvas->GetClientSize());
        // The repaints reach the screen a moment later; a repaint of the
        // window may have asked for one more drawing meanwhile.
        int differing = -1;
        Toolkit::WaitFor([&] { return (differing = CountDifferingOnScreen()) == 0; }, 2000);
        EXPECT_EQ(differing, 0) << "step " << step << (differing < 0 ? ": the screen could not be read" : "");
    }
}

TEST_F(ScopeTest, ResizeRedrawsOnceWithoutARedrawLoop) {
    scope->SetOwner(&owner);
    ASSERT_TRUE(DrawAndWait());
    frame->SetSize(wxSize(900, 650));
    frame->Layout();
    const wxSize client = scope->GetCanvas()->GetClientSize();
    ASSERT_TRUE(Toolkit::WaitFor([&] { return scope->GetShownFrame().GetSize() == client; }));
    // Every drawing the resize asked for has been taken.
    ASSERT_TRUE(PassMarker());
    log.Clear();
    // A repaint is a blit: it must not ask for another drawing.
    PaintCounter paints(scope->GetCanvas());
    scope->GetCanvas()->Refresh();
    ASSERT_TRUE(Toolkit::WaitFor([&] { return paints.count > 0; }));
    ASSERT_TRUE(PassMarker());
    EXPECT_EQ(log.Count("[NEW REQUEST"), 1) << "a request besides the marker";
}

TEST_F(ScopeTest, IndicatorsFollowThePortFlags) {
    const auto start = std::chrono::steady_clock::now();
    const auto at = [start](int ms) { return start + std::chrono::milliseconds(ms); };
    scope->OnFrameSent();
    scope->OnFrameReceived();
    scope->TickIndicators(at(0));
    EXPECT_TRUE(scope->IsSendLit());
    EXPECT_TRUE(scope->IsReceiveLit());
    for (int ms = 17; ms < 50; ms += 17) scope->TickIndicators(at(ms));
    EXPECT_TRUE(scope->IsSendLit());
    EXPECT_FALSE(scope->IsReceiveLit());
    scope->TickIndicators(at(51));
    EXPECT_FALSE(scope->IsSendLit());
}

TEST_F(ScopeTest, TheDisplayTickRestsUntilAWorkerHasNews) {
    scope->SetOwner(&owner);
    ASSERT_TRUE(DrawAndWait());
    // Nothing lit, nothing drawn: the tick stops.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return !scope->IsDisplayTicking(); }));
    ThreadEnd::Thread serial(std::chrono::seconds(10), "the frame's news", [this] { scope->OnFrameReceived(); });
    serial.Join();
    // Lit for one display frame: checked after each dispatch, not each Yield.
    ASSERT_TRUE(Toolkit::CatchMoment([&] { return scope->IsReceiveLit(); }));
    // The lamp goes out again and the tick rests.
    ASSERT_TRUE(Toolkit::WaitFor([&] { return !scope->IsReceiveLit() && !scope->IsDisplayTicking(); }));
    const unsigned before = scope->GetDrawCount();
    scope->RequestDraw(false, 0, 0);
    ASSERT_TRUE(Toolkit::WaitFor([&] { return scope->GetDrawCount() > before; }));
    EXPECT_TRUE(Toolkit::WaitFor([&] { return !scope->IsDisplayTicking(); }));
}

TEST_F(ScopeTest, ClickingAnIndicatorLeavesItOff) {
    std::vector<wxWindow*> stack{scope};
    wxRadioButton* found = nullptr;
    while (!stack.empty() && found == nullptr) {
        wxWindow* w = stack.back();
        stack.pop_back();
        if (auto* radio = dynamic_cast<wxRadioButton*>(w); radio != nullptr && radio->GetLabel() == "SEND") found = radio;
        for (wxWindow* child : w->GetChildren()) stack.push_back(child);
    }
    ASSERT_NE(found, nullptr);
    found->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, found->GetId());
    click.SetEventObject(found);
    found->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(scope->IsSendLit());
}

TEST_F(ScopeTest, WheelStepsTheTimebase) {
    scope->SetOwner(&owner);
    for (int rotation : {120, 0, -120}) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.SetEventObject(scope->GetCanvas());
        scope->GetCanvas()->GetEventHandler()->ProcessEvent(wheel);
    }
    EXPECT_EQ(owner.stepsUp.load(), 1);
    EXPECT_EQ(owner.stepsDown.load(), 2);
}

// A worker (the collector's stand-in) posts requests as the drawing thread
// draws them: a batch, then the next once a drawing has been shown. It
// stops only just before the scope goes (no thread may post into a scope
// being destroyed), and its last act is a batch, so the drawing thread is at
// work on it when the scope is destroyed. The destruction joins the drawing
// thread, and what that left for the GUI thread finds no scope.
TEST_F(ScopeTest, DestroyingTheScopeWhileRequestsFlowJoinsTheDrawingThread) {
    scope->SetOwner(&owner);
    ASSERT_NE(ThreadWatch::ThreadNamed("qv-draw"), 0);
    std::atomic<bool> stopPosting{false};
    std::atomic<int> batches{0};
    ThreadEnd::Thread worker(std::chrono::seconds(10), "the posting worker", [&] {
        for (int n = 0;; ++n) {
            const unsigned drawn = scope->GetDrawCount();
            for (int k = 0; k < 5; ++k) scope->RequestDraw(k != 0, (n * 5 + k) % 70 * 10, 10);
            batches.fetch_add(1);
            if (stopPosting.load()) break;
            while (scope->GetDrawCount() == drawn && !stopPosting.load()) std::this_thread::yield();
        }
    });
    const bool flowing = Toolkit::WaitFor([&] { return batches.load() > 5; });
    stopPosting = true;
    worker.Join();
    frame->Destroy();
    Toolkit::ProcessPending();
    frame = new wxFrame(nullptr, wxID_ANY, "again");  // for the fixture's teardown
    ASSERT_TRUE(flowing);
    EXPECT_EQ(ThreadWatch::ThreadNamed("qv-draw"), 0);
}

}  // namespace
