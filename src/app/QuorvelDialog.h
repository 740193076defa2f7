#pragma once
// The program's one main window, shown modally by QuorvelApp::OnInit for the
// whole run. Holds the front-panel panels, the scope, the log panel, the
// sample store and the acquisition engine, wires them together, keeps the
// display mode and decides what mode requests and timebase changes do.
// The state the workers read (ScopeState), the settings and the closing flag
// are handed to each part when it is built; the collector is also handed the
// scope, which hears its draw requests and the port's frames directly.
// Constructor, destructor, handlers and the PanelOwner / GeneratorOwner /
// ScopeOwner / ConfigHost calls run on the GUI thread. The CollectorOwner
// calls may come from any thread: the ones that change windows hand the
// change to the GUI thread (GuiHop).
#include "config/ConfigHost.h"
#include "device/CollectorOwner.h"
#include "display/ScopeOwner.h"
#include "generator/GeneratorOwner.h"
#include "generator/SampleSetParams.h"
#include "panel/PanelOwner.h"
#include "store/PanelModes.h"
#include "store/ScopeState.h"

#include <wx/dialog.h>

#include <memory>

class ApplTitle;
class ClosingFlag;
class CommonVariables;
class DataCollector;
class InputPart;
class LogManager;
class Scope;
class Settings;
class TimeControl;
class TimePart;
class Vertical;
class wxButton;
class wxCloseEvent;
class wxCommandEvent;
class wxMouseEvent;
class wxPanel;
class wxStaticText;

class QuorvelDialog : public wxDialog,
                      public ScopeOwner,
                      public CollectorOwner,
                      public PanelOwner,
                      public GeneratorOwner,
                      public ConfigHost {
public:

    static const long ID_PANEL1;
    static const long ID_PANEL2;
    static const long ID_PANEL3;
    static const long ID_STATICTEXT3;
    static const long ID_SEL_REALTIME;
    static const long ID_SEL_HISTORY;
    static const long ID_OSCILLOSCOPETITLE;
    static const long ID_VERSION;
    static const long ID_ORIGINTALTITLE;
    static const long ID_STATICTEXT2;

    static const wxSize kInitialClientSize;  // 640 x 480, before the fit
    // How long StopAcquisitionAndWaitForIdle waits for the collector to go idle.
    static constexpr int kIdleWaitMs = 2000;

    QuorvelDialog(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~QuorvelDialog() override;

    // The acquisition engine; it idles until the port dialog opens its port.
    DataCollector* GetDataCollector() const { return dataCollector.get(); }
    LogManager* GetLogManager() const { return logManager; }
    // What the workers read of this window; alive as long as the dialog.
    ScopeState& GetScopeState() { return state; }
    // The sample store, alive as long as the dialog; any thread.
    GraphControl& GetSampleStore() { return state.sampleStore; }
    // Shows or hides the log panel and lays the window out again.
    void ShowLog(bool show);
    bool IsLogShown() const;

    // The title and version labels show the user's texts, with the credit
    // label, or the built-in texts without it.
    void ApplyTitles(const ApplTitle& titles) override;

    // Channel 0 or 1: the channel's display POSITION slider (-200..200) x 0.01;
    // 0.0 for any other channel. Any thread.
    double GetChannelPosition(int channel) const { return state.ChannelPosition(channel); }

    // 1 REALTIME, 2 HISTORY, 4 SINGLE; 0 until the constructor applies HISTORY.
    int GetDisplayMode() const { return state.panel.displayMode.load(); }
    bool IsStartPending() const { return state.startPending.load(); }

    PanelState& GetPanelState() { return state.panel; }
    const PanelState& GetPanelState() const { return state.panel; }

    SampleSetParams& GetSampleSetParams() { return sampleSetParams; }

    // The one start/stop entry: mode 1 REALTIME, 2 HISTORY, 3 HOLD, 4 SINGLE.
    void ChangeMode(int mode, int length, bool redraw, bool quiet) override;
    // Stores the display mode at once and shows it on the two buttons and the
    // hold button; any thread (off the GUI thread the windows follow through
    // GuiHop).
    void ApplyMode(int mode);
    // Horizontal mode 1 TIMEBASE A, 2 A inten'd by B, 3 TIMEBASE B.
    void ChangeTimebaseMode(unsigned int mode) override;
    // A knob asks for a new time per division.
    void OnTimeControlChanged(TimeControl* knob, const PeriodValue& value, bool redraw) override;
    // New time per division of knob A / B, with the rules between the two knobs
    // and the restart or redraw that follows.
    void SetTimebaseA(const PeriodValue& value, bool redraw);
    void SetTimebaseB(const PeriodValue& value, bool redraw);

    // The panels, for the settings panel, the export and tests.
    Vertical* GetVertical() const { return vertical; }
    InputPart* GetChannelPanel(int channel) const { return channelPanels[channel]; }
    Scope* GetScope() const { return scope; }
    TimePart* GetTimePart() const { return timePart; }
    Settings* GetSettingsPanel() const;
    TimeControl* GetKnobA() const;
    TimeControl* GetKnobB() const;
    wxButton* GetRealtimeButton() const { return realtimeButton; }
    wxButton* GetHistoryButton() const { return historyButton; }
    wxStaticText* GetDisplayModeCaption() const { return displayModeCaption; }
    wxStaticText* GetTitleLabel() const { return titleLabel; }
    wxStaticText* GetVersionLabel() const { return versionLabel; }
    wxStaticText* GetCreditLabel() const { return creditLabel; }
    wxStaticText* GetCopyrightLabel() const { return copyrightLabel; }
    wxPanel* GetLeftPanel() const { return leftPanel; }
    wxPanel* GetTitlePanel() const { return titlePanel; }

    // ScopeOwner: the wheel over the scope steps the active knob.
    void StepTimebase(bool up) override;

    // CollectorOwner (worker threads).
    void SetDisplayMode(int mode) override { ApplyMode(mode); }
    void OnSingleShotStarted(int heldPeriodCode) override;
    void ApplyDeviceSettingsToControls(bool redrawRangeDials) override;

    // PanelOwner (GUI thread).
    void RequestEraseRedraw() override;
    void SetRangeSwitchNeeded() override;
    PeriodValue GetHeldSamplePeriod() const override { return state.sampleStore.GetPeriod(); }

    // ConfigHost (GUI thread); ApplyTitles, SetRangeSwitchNeeded and
    // RequestEraseRedraw above serve it too.
    CommonVariables& GetLiveSettings() override;
    int GetSampleCapacity() const override;
    void ShowCoupling(int channel, int coupling) override;
    void RedrawRangeDials() override;
    void UpdateSamplePeriods() override;
    // The one re-apply of fixed ranges: each channel whose range is fixed
    // goes to its fixed position, and its range dial is redrawn.
    void ReapplyFixedRanges();

    // GeneratorOwner (GUI thread); the CSV export uses the wait as well.
    IdleWait StopAcquisitionAndWaitForIdle() override;
    PeriodValue GetTimebase(int knob) const override;
    void SetTimebase(int knob, const PeriodValue& value) override;
    void RedrawTimebase(int knob) override;

private:
    void BuildControls();
    void WireControls();
    // The range position a channel opens with, always on its dial.
    void ShowInitialRange(int channel);
    void LoadIcon();
    void ShowModeOnButtons(bool modeChanged);
    bool IsPortOpen() const;
    bool IsCollectorIdle() const;
    void RaiseKnobBToHeldPeriod(const PeriodValue& held);
    TimeControl* Knob(int knob) const;

    void OnRealtimeClick(wxCommandEvent& event);
    void OnHistoryClick(wxCommandEvent& event);
    void OnScopeEnterWindow(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);

    // The application's, living longer than this dialog.
    CommonVariables& settings;
    ClosingFlag& closing;
    // Constructed before any child window and destroyed after all of them.
    ScopeState state;
    std::unique_ptr<DataCollector> dataCollector;
    SampleSetParams sampleSetParams;

    wxPanel* leftPanel = nullptr;
    Vertical* vertical = nullptr;
    InputPart* channelPanels[2] = {nullptr, nullptr};
    wxPanel* titlePanel = nullptr;
    wxPanel* displayModeGroup = nullptr;
    wxStaticText* displayModeCaption = nullptr;
    wxButton* realtimeButton = nullptr;
    wxButton* historyButton = nullptr;
    wxStaticText* titleLabel = nullptr;
    wxStaticText* versionLabel = nullptr;
    wxStaticText* creditLabel = nullptr;
    wxStaticText* copyrightLabel = nullptr;
    Scope* scope = nullptr;
    TimePart* timePart = nullptr;
    LogManager* logManager = nullptr;
    wxSize fittedMinSize;  // the whole layout, log panel included
};
