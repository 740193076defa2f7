#pragma once
// The scope panel: the range and time readouts, the plot canvas, the port
// activity indicators and the DELAY, TIMEBASE and sample-period readouts. It
// owns the GraphWriter drawing thread, which renders each drawing off-screen
// (ScreenComposer); the GUI thread only blits finished frames (on X11 straight
// onto the canvas at each display tick, elsewhere and on exposure in the
// canvas's paint handler) and sets the readouts.
//
// The screen changes at most once per display frame: a display tick on the
// GUI thread takes the newest finished frame with its readouts (frames
// finished in between reach the screen as one) and sets the indicators. The
// tick runs only while there is something to show: it stops once the lamps
// are out and no frame waits, and a worker with news wakes it (GuiHop).
//
// Threads: construction, handlers and the display tick run on the GUI
// thread; the DisplayFeed calls (RequestDraw, the port activity) come from
// any thread; DrawOnCanvas/DrawScope run on the drawing thread. What the
// drawing reads comes from the ScopeState and the settings the scope is
// built with.
#include "display/DrawTarget.h"
#include "display/FrameExchange.h"
#include "display/PortMonitor.h"
#include "display/RasterImage.h"
#include "display/ScopeReadouts.h"
#include "display/ScreenComposer.h"
#include "platform/DisplayFrame.h"
#include "platform/FrameTicker.h"
#include "store/DisplayFeed.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <atomic>
#include <chrono>
#include <memory>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class ClosingFlag;
class CommonVariables;
class GraphWriter;
class ScopeOwner;
struct ScopeState;

class Scope : public wxPanel, public DrawTarget, public DisplayFeed {
public:
    // closing: the program's closing flag, handed on to the drawing thread.
    Scope(wxWindow* parent, ScopeState& state, const CommonVariables& settings, const ClosingFlag& closing,
          wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~Scope() override;

    // Hands the scope its owner; from then on requests are accepted and
    // drawn.
    void SetOwner(ScopeOwner* newOwner);
    // The one entry for redraws, any thread (DisplayFeed): an erase-and-redraw
    // request (false, 0, 0) or a partial one for the new samples [startX,
    // startX + length). Ignored while there is no owner or the program is
    // closing.
    void RequestDraw(bool partial, int startX, int length) override;

    // Ends the drawing thread and joins it; later requests are ignored. GUI
    // thread, once no other thread posts requests (the main window's
    // destructor, after the collector); the destructor does it too.
    void StopDrawing();

    // Drawing thread (DrawTarget).
    void DrawOnCanvas(const DrawRequest& request) override;
    void DrawScope(const DrawRequest& request);

    // Serial port threads (DisplayFeed's PortActivityListener): light SEND /
    // RECIEVE.
    void OnFrameSent() override;
    void OnFrameReceived() override;

    // GUI thread.
    void SetCh1RangeText(const wxString& text);
    void SetCh2RangeText(const wxString& text);
    void SetReceiveIndicator(bool on);
    void SetSendIndicator(bool on);
    wxWindow* GetCanvas() const { return canvas; }

    // Read access for tests and the main window (GUI thread).
    wxString GetCh1RangeText() const;
    wxString GetCh2RangeText() const;
    wxString GetTimeText() const;
    wxString GetTimebaseText() const;
    wxString GetPeriodText() const;
    wxString GetDelayText() const;
    bool IsDelayShown() const;
    bool IsSendLit() const;
    bool IsReceiveLit() const;
    // The frame the canvas shows, after taking a finished one that waits for
    // the next display tick (invalid before the first drawing).
    wxBitmap GetShownFrame();
    // Number of drawings finished by the drawing thread (any thread).
    unsigned GetDrawCount() const { return drawCount.load(std::memory_order_acquire); }
    // The indicators' part of a display tick at `now`, as the tick does it.
    void TickIndicators(std::chrono::steady_clock::time_point now);
    // Whether the display tick runs (it rests while nothing changes).
    bool IsDisplayTicking() const { return displayTick.IsRunning(); }

private:
    void BuildControls();
    void BindHandlers();
    void ApplyReadouts(const ScopeReadouts& readouts);
    // Takes a finished frame and its readouts, if one waits; whether it did.
    bool ShowNewFrame();
    // Any thread: makes sure the display tick runs.
    void WakeDisplay();
    void StartDisplayTick();
    void OnDisplayTick();
    void ShowChangedArea(const RasterImage& front, const PixelRect& changed);
    void OnCanvasPaint(wxPaintEvent& event);
    void OnCanvasSize(wxSizeEvent& event);
    void OnCanvasWheel(wxMouseEvent& event);
    void OnCanvasEnter(wxMouseEvent& event);
    void OnMonitorPanelEnter(wxMouseEvent& event);
    void OnRangePanelEnter(wxMouseEvent& event);
    void OnSendClicked(wxCommandEvent& event);
    void OnRecieveClicked(wxCommandEvent& event);

    ScopeState& state;
    const CommonVariables& settings;
    const ClosingFlag& closing;
    std::atomic<ScopeOwner*> owner{nullptr};
    GraphWriter* writer = nullptr;
    FrameTicker displayTick;
    // Set while the tick runs or a start is on its way to the GUI thread.
    std::atomic<bool> displayAwake{false};
    PortMonitor monitor;

    // Drawing thread only.
    RasterImage screen;
    ScreenComposer composer;

    FrameExchange frames;
    std::atomic<int> canvasWidth{0};
    std::atomic<int> canvasHeight{0};
    std::atomic<unsigned> drawCount{0};
    Rgb background = 0;

    // GUI thread only.
    ScopeReadouts shownReadouts;
    bool readoutsShown = false;
    wxSize requestedFor;

    wxPanel* rangePanel = nullptr;
    wxTextCtrl* ch1Range = nullptr;
    wxTextCtrl* ch2Range = nullptr;
    wxTextCtrl* dateTime = nullptr;
    wxPanel* canvas = nullptr;
    wxPanel* monitorPanel = nullptr;
    wxRadioButton* sendIndicator = nullptr;
    wxRadioButton* receiveIndicator = nullptr;
    wxRadioButton* sendOff = nullptr;     // hidden partners that put the indicators out
    wxRadioButton* receiveOff = nullptr;
    wxStaticText* delayTitle = nullptr;
    wxTextCtrl* delayTime = nullptr;
    wxTextCtrl* timebase = nullptr;
    wxTextCtrl* period = nullptr;
};
