#pragma once
// The modal dialog "Communication Port Settings": the user picks the COM port
// and baud rate of the acquisition box, opens or checks the port through the
// acquisition engine, and sees what the box reported about itself. It never
// touches the serial port itself, and records the chosen port and rate in
// the settings' DeviceConf. Lives only while the settings panel shows it;
// GUI thread only.
#include "settings/DeviceConf.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class DataCollector;
class wxButton;
class wxChoice;
class wxTextCtrl;

class PortSet : public wxDialog {
public:
    // Ends the modal loop: OPEN with the port open, CANCEL.
    static constexpr int kResultOpened = 1;
    static constexpr int kResultCancelled = 0;
    static constexpr int kRefreshMs = 200;
    // How often the dialog looks whether the port closed itself (a lost line).
    static constexpr int kPortWatchMs = 200;
    static constexpr int kDefaultBaudRate = 230400;
    // The ports listed: those a settings file may name (DeviceConf).
    static constexpr int kPortCount = DeviceConf::kListedPorts;
    static constexpr int kDefaultPortIndex = 1;  // "COM2:"

    // Blocks the GUI thread for the given milliseconds; replaceable so that
    // tests can see the pauses without waiting them out.
    using PauseFunction = std::function<void(int milliseconds)>;

    PortSet(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize);
    ~PortSet() override;

    // Keeps the collector and selects DeviceConf's baud rate and port; shows
    // the port closed when it closed itself on a lost line since it was last
    // opened.
    void Init(DataCollector* dataCollector);
    // Shows DeviceConf's converter count, fastest sample period and buffer size.
    void ShowDeviceInfo();

    // The bit rate of the selected baud entry (230400 when none is selected).
    int GetSelectedBaudRate() const;
    // Selects the entry of this bit rate; any other rate changes nothing.
    void SelectBaudRate(int rate);
    // Selects the port entry a name names as a settings file may write it
    // (DeviceConf::ListedPortIndex: "com5", "COM5: "); no match changes
    // nothing.
    void SelectPort(const wxString& name);
    // Appends "<time> text \n" to the result area (the first line replaces
    // the placeholder text).
    void ShowResult(const wxString& text);

    void SetPauseFunction(PauseFunction function) { pause = std::move(function); }

    // Handlers, connected by the constructor.
    void OnOpenClick(wxCommandEvent& event);
    void OnCheckClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnPortSelected(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Shows a lost line (the port closed by itself) once, while the dialog is open.
    void OnPortWatch(wxTimerEvent& event);

    wxChoice* GetPortChoice() const { return portChoice; }
    wxChoice* GetBaudChoice() const { return baudChoice; }
    wxButton* GetOpenButton() const { return openButton; }
    wxButton* GetCancelButton() const { return cancelButton; }
    wxButton* GetCheckButton() const { return checkButton; }
    wxTextCtrl* GetResultArea() const { return resultArea; }
    wxTextCtrl* GetAdcsField() const { return adcsField; }
    wxTextCtrl* GetFastestField() const { return fastestField; }
    wxTextCtrl* GetBufferField() const { return bufferField; }
    bool IsRefreshPending() const { return refreshTimer.IsRunning(); }
    bool HasCheckSucceeded() const { return checkSucceeded; }

    static const wxString& PlaceholderText();

private:
    void BuildControls();
    wxString SelectedPort() const;
    void RememberPort(const wxString& port, int rate);
    void ClosePortIfOpen();
    void Pause(int milliseconds);
    // EndModal when shown modally, otherwise only the return code.
    void Finish(int result);

    DataCollector* collector = nullptr;
    wxTimer refreshTimer;
    wxTimer portWatchTimer;
    unsigned lineLossesShown = 0;
    bool placeholderShown = true;
    bool checkSucceeded = false;
    PauseFunction pause;

    wxChoice* portChoice = nullptr;
    wxChoice* baudChoice = nullptr;
    wxButton* openButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* checkButton = nullptr;
    wxTextCtrl* adcsField = nullptr;
    wxTextCtrl* fastestField = nullptr;
    wxTextCtrl* bufferField = nullptr;
    wxTextCtrl* resultArea = nullptr;
};
