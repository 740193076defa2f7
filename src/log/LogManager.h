#pragma once
// The log panel of the main window: category filters, the enable switch with
// its two lamps, the clear button and the log text. Owns the LogWriter thread.
// AddLog runs on any thread; everything else on the GUI thread. The writer
// thread's text reaches the window through GuiHop.
#include "log/LogFilter.h"
#include "log/LogHub.h"
#include "log/LogSink.h"
#include "log/LogTail.h"

#include <wx/panel.h>

#include <atomic>
#include <mutex>

class ClosingFlag;
class LogWriter;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class LogManager : public wxPanel, public LogHub::Sink, public LogSink {
public:
    static const long ID_LOGFILTERCTRL;
    static const long ID_CLEARLOG;
    static const long ID_ENABLELOG;
    static const long ID_DISABLELOG;
    static const long ID_GREENPANEL;
    static const long ID_GREENLED;
    static const long ID_GREENLABEL;
    static const long ID_REDPANEL;
    static const long ID_REDLED;
    static const long ID_REDLABEL;
    static const long ID_LOGFILTER;
    static const long ID_CONFIG;
    static const long ID_SETTINGS;
    static const long ID_STARTSAMPLING;
    static const long ID_STOPSAMPLING;
    static const long ID_SERIALPORTMSG;
    static const long ID_DRAREQ;
    static const long ID_WITHMSG;
    static const long ID_TEXTCTRL1;

    // closing: the program's closing flag, handed on to the writer thread.
    LogManager(wxWindow* parent, const ClosingFlag& closing, wxWindowID id = wxID_ANY,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~LogManager() override;

    // LogHub::Sink, any thread: filters, stamps and queues.
    void AddLog(wxString text, int category, const unsigned char* frame) override;
    bool Takes(int category) const override;

    void ShowPanel(bool show);
    void SetEnabled(bool enabled, bool show);
    bool IsLogEnabled() const { return filter.IsEnabled(); }

    // Ticks or clears a category's check box (or "with Message" with
    // kWithMessage) and its mirror, as a click would.
    static constexpr int kWithMessage = -1;
    void SetTicked(int category, bool ticked);

    // Ends the writer thread and joins it; entries still queued are dropped.
    // Called by the main dialog before any window goes; idempotent.
    void StopWriter();

    // LogSink, called on the writer thread.
    bool WithMessage() const override { return filter.WithMessage(); }
    void AppendLines(wxString lines) override;

    // GUI thread: moves text that the writer handed over into the window now
    // rather than at the next idle time.
    void FlushPending();

    wxTextCtrl* GetLogText() const { return logText; }
    wxButton* GetClearButton() const { return clearButton; }
    wxButton* GetEnableButton() const { return enableButton; }
    wxButton* GetDisableButton() const { return disableButton; }
    wxWindow* GetEnabledIndicator() const { return greenPanel; }
    wxWindow* GetDisabledIndicator() const { return redPanel; }
    wxWindow* GetGreenLamp() const { return greenLed; }
    wxWindow* GetRedLamp() const { return redLed; }
    wxStaticText* GetEnabledText() const { return greenLabel; }
    wxStaticText* GetDisabledText() const { return redLabel; }
    // The check box of a category (1, 2, 3, 4, 10, 20), kWithMessage for
    // "with Message"; null for any other value.
    wxCheckBox* GetCheckBox(int category) const;
    std::size_t GetLineCount() const { return tail.GetLineCount(); }
    LogWriter* GetWriter() const { return writer; }

private:
    void BuildControls();
    void OnClearLogClick(wxCommandEvent& event);
    void OnEnableLogClick(wxCommandEvent& event);
    void OnDisableLogClick(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void DropOldestPending(std::size_t lineCount);  // under pendingMutex

    const ClosingFlag& closing;
    LogFilter filter;
    LogWriter* writer = nullptr;
    LogTail tail;

    std::mutex pendingMutex;
    wxString pendingText;          // under pendingMutex
    std::size_t pendingLines = 0;  // under pendingMutex
    bool flushPosted = false;      // under pendingMutex

    wxPanel* controlStrip = nullptr;
    wxBoxSizer* stripSizer = nullptr;
    wxButton* clearButton = nullptr;
    wxButton* enableButton = nullptr;
    wxButton* disableButton = nullptr;
    wxPanel* greenPanel = nullptr;
    wxPanel* greenLed = nullptr;
    wxStaticText* greenLabel = nullptr;
    wxPanel* redPanel = nullptr;
    wxPanel* redLed = nullptr;
    wxStaticText* redLabel = nullptr;
    wxPanel* filterPanel = nullptr;
    wxCheckBox* categoryBoxes[LogFilter::kCategoryCount] = {};
    wxCheckBox* withMessageBox = nullptr;
    wxTextCtrl* logText = nullptr;
};
