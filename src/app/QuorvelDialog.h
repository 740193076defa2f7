#pragma once
// The program's one main window, shown modally by QuorvelApp::OnInit for the
// whole run. Holds the front-panel panels, the scope, the log panel and the
// display mode, and offers the accessors through which the other parts of the
// program reach one another. Constructor, destructor and handlers run on the
// GUI thread; the display mode, the start-pending flag, the panel state and
// GetChannelPosition may be read from any thread.
#include "display/GraphControl.h"
#include "generator/SampleSetParams.h"
#include "panel/PanelState.h"

#include <wx/dialog.h>

#include <atomic>
#include <memory>

class ApplTitle;
class DataCollector;
class LogManager;
class wxButton;
class wxCloseEvent;
class wxCommandEvent;
class wxMouseEvent;
class wxPanel;
class wxStaticText;

class QuorvelDialog : public wxDialog {
public:
    static constexpr int DISPLAY_MODE_REALTIME = 1;
    static constexpr int DISPLAY_MODE_HISTORY = 2;
    static constexpr int DISPLAY_MODE_HOLD_REQUEST = 3;
    static constexpr int DISPLAY_MODE_SINGLE_REQUEST = 4;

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

    QuorvelDialog(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~QuorvelDialog() override;

    // The acquisition engine; it has no owner yet (the port dialog is what
    // opens its port), so it idles.
    DataCollector* GetDataCollector() const { return dataCollector.get(); }
    LogManager* GetLogManager() const { return logManager; }
    // The sample store, alive as long as the dialog; any thread.
    GraphControl* GetSampleStore() { return &sampleStore; }
    // Shows or hides the log panel and lays the window out again.
    void ShowLog(bool show);
    bool IsLogShown() const;

    // Applies the title settings to the title, version and credit labels.
    void ApplyTitles(ApplTitle& titles);

    // Channel 0 or 1: the channel's display POSITION slider (-200..200) x 0.01;
    // 0.0 for any other channel. Any thread.
    double GetChannelPosition(int channel) const;

    // 1 REALTIME, 2 HISTORY, 4 SINGLE; 0 until the constructor applies HISTORY.
    int GetDisplayMode() const { return displayMode.load(); }
    bool IsStartPending() const { return startPending.load(); }
    void SetStartPending(bool pending) { startPending.store(pending); }

    PanelState& GetPanelState() { return panelState; }
    const PanelState& GetPanelState() const { return panelState; }

    SampleSetParams& GetSampleSetParams() { return sampleSetParams; }

    // The one start/stop entry: mode 1 REALTIME, 2 HISTORY, 3 HOLD, 4 SINGLE.
    void ChangeMode(int mode, int length, bool redraw, bool quiet);
    // Stores the display mode at once and shows it on the two buttons (on
    // the GUI thread; from another thread the colours follow through
    // CallAfter).
    void ApplyMode(int mode);

    // The child windows, for the panels of other parts and for tests.
    wxButton* GetRealtimeButton() const { return realtimeButton; }
    wxButton* GetHistoryButton() const { return historyButton; }
    wxStaticText* GetDisplayModeCaption() const { return displayModeCaption; }
    wxStaticText* GetTitleLabel() const { return titleLabel; }
    wxStaticText* GetVersionLabel() const { return versionLabel; }
    wxStaticText* GetCreditLabel() const { return creditLabel; }
    wxStaticText* GetCopyrightLabel() const { return copyrightLabel; }
    wxPanel* GetLeftPanel() const { return leftPanel; }
    wxPanel* GetTitlePanel() const { return titlePanel; }
    wxWindow* GetVerticalPanel() const { return verticalPanel; }
    wxWindow* GetChannelPanel(int channel) const { return channelPanels[channel]; }
    wxWindow* GetScopePanel() const { return scopePanel; }
    wxWindow* GetTimePanel() const { return timePanel; }

private:
    void BuildControls();
    void LoadIcon();
    void ShowModeOnButtons();
    bool IsPortOpen() const;
    void RequestEraseRedraw();

    void OnRealtimeClick(wxCommandEvent& event);
    void OnHistoryClick(wxCommandEvent& event);
    void OnScopeEnterWindow(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);

    // Constructed before any child window and destroyed after all of them.
    GraphControl sampleStore;
    std::unique_ptr<DataCollector> dataCollector;
    std::atomic<int> displayMode{0};
    std::atomic<bool> startPending{false};
    PanelState panelState;
    SampleSetParams sampleSetParams;

    wxPanel* leftPanel = nullptr;
    wxWindow* verticalPanel = nullptr;
    wxWindow* channelPanels[2] = {nullptr, nullptr};
    wxPanel* titlePanel = nullptr;
    wxPanel* displayModeGroup = nullptr;
    wxStaticText* displayModeCaption = nullptr;
    wxButton* realtimeButton = nullptr;
    wxButton* historyButton = nullptr;
    wxStaticText* titleLabel = nullptr;
    wxStaticText* versionLabel = nullptr;
    wxStaticText* creditLabel = nullptr;
    wxStaticText* copyrightLabel = nullptr;
    wxWindow* scopePanel = nullptr;
    wxWindow* timePanel = nullptr;
    LogManager* logManager = nullptr;
    wxSize fittedMinSize;  // the whole layout, log panel included
};
