/*
 * Builds the log panel and carries log entries from any thread into its text control. AddLog
 * checks the category, stamps the entry with the current time in milliseconds and queues it on the
 * LogWriter thread that the constructor starts. The writer formats batches and calls AppendLines,
 * which gathers the text under pendingMutex and posts one FlushPending to the GUI thread through
 * GuiHop. FlushPending takes the gathered text, and LogTail decides how much of the window to cut
 * so that only a bounded tail stays. Check box clicks keep the filter's mirrors in step with the
 * boxes, and the enable and disable buttons swap which button and which lamp panel are shown.
 */
#include "log/LogManager.h"

#include "log/LogWriter.h"
#include "platform/GuiHop.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// Each ID comes from NewControlId during static initialization, so the values can differ between
// runs; compare against these constants rather than storing the numbers.
const long LogManager::ID_LOGFILTERCTRL = wxWindow::NewControlId();
const long LogManager::ID_CLEARLOG = wxWindow::NewControlId();
const long LogManager::ID_ENABLELOG = wxWindow::NewControlId();
const long LogManager::ID_DISABLELOG = wxWindow::NewControlId();
const long LogManager::ID_GREENPANEL = wxWindow::NewControlId();
const long LogManager::ID_GREENLED = wxWindow::NewControlId();
const long LogManager::ID_GREENLABEL = wxWindow::NewControlId();
const long LogManager::ID_REDPANEL = wxWindow::NewControlId();
const long LogManager::ID_REDLED = wxWindow::NewControlId();
const long LogManager::ID_REDLABEL = wxWindow::NewControlId();
const long LogManager::ID_LOGFILTER = wxWindow::NewControlId();
const long LogManager::ID_CONFIG = wxWindow::NewControlId();
const long LogManager::ID_SETTINGS = wxWindow::NewControlId();
const long LogManager::ID_STARTSAMPLING = wxWindow::NewControlId();
const long LogManager::ID_STOPSAMPLING = wxWindow::NewControlId();
const long LogManager::ID_SERIALPORTMSG = wxWindow::NewControlId();
const long LogManager::ID_DRAREQ = wxWindow::NewControlId();
const long LogManager::ID_WITHMSG = wxWindow::NewControlId();
const long LogManager::ID_TEXTCTRL1 = wxWindow::NewControlId();

namespace {

const wxSize kLampSize(16, 16);
const wxSize kLogTextSize(240, 120);

// Links a filter category number to the label and control ID of its check box. The ID is held by
// pointer and read only when BuildControls runs.
struct CategoryBox {
    int category;
    const char* label;
    const long* id;
};

// The order must match LogFilter::kCategories. OnCheckBox turns box index i into kCategories[i],
// while BuildControls and GetCheckBox go by the category numbers listed here.
const CategoryBox kCategoryBoxes[LogFilter::kCategoryCount] = {
    {1, "Config", &LogManager::ID_CONFIG},
    {2, "Settings", &LogManager::ID_SETTINGS},
    {3, "Start Sampling", &LogManager::ID_STARTSAMPLING},
    {4, "Stop Sampling", &LogManager::ID_STOPSAMPLING},
    {10, "SerialPort", &LogManager::ID_SERIALPORTMSG},
    {20, "Draw", &LogManager::ID_DRAREQ},
};

// A lamp beside its text, on a panel of its own.
wxPanel* MakeIndicator(wxWindow* parent, long panelId, long lampId, long labelId, const wxColour& colour,
                       const wxString& text, wxPanel** lamp, wxStaticText** label)
{
    // The lamp and the label are children of the new panel, so they are destroyed with it. They
    // are handed back through the out-parameters so that the caller can recolour or hide them.
    auto* panel = new wxPanel(parent, panelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    *lamp = new wxPanel(panel, lampId, wxDefaultPosition, kLampSize, wxBORDER_SUNKEN);
    (*lamp)->SetMinSize(kLampSize);
    (*lamp)->SetBackgroundColour(colour);
    *label = new wxStaticText(panel, labelId, text);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(*lamp, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sizer->Add(*label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    panel->SetSizer(sizer);
    return panel;
}

}  // namespace

LogManager::LogManager(wxWindow* parent, const ClosingFlag& closingFlag, wxWindowID id, const wxPoint& pos,
                       const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL), closing(closingFlag)
{
    // The controls must exist before the Bind calls below, which dereference the button and box
    // pointers.
    BuildControls();

    clearButton->Bind(wxEVT_BUTTON, &LogManager::OnClearLogClick, this);
    enableButton->Bind(wxEVT_BUTTON, &LogManager::OnEnableLogClick, this);
    disableButton->Bind(wxEVT_BUTTON, &LogManager::OnDisableLogClick, this);
    // The boxes are read from other threads: their mirrors follow each click.
    for (wxCheckBox* box : categoryBoxes) {
        box->Bind(wxEVT_CHECKBOX, &LogManager::OnCheckBox, this);
    }
    // The with-Message box shares the handler, which tells it apart from the category boxes by the
    // event object.
    withMessageBox->Bind(wxEVT_CHECKBOX, &LogManager::OnCheckBox, this);

    // Logging starts disabled, which matches the red lamp and the enable button that BuildControls
    // leaves visible.
    filter.SetEnabled(false);
    writer = new LogWriter(closing);
    // The sink is set before Run, so the running thread always has its manager.
    writer->SetManager(this);
    // If the thread cannot be created or started, writer ends up null. Takes then refuses every
    // category, so AddLog never reaches a missing writer.
    if (writer->Create() != wxTHREAD_NO_ERROR || writer->Run() != wxTHREAD_NO_ERROR) {
        delete writer;
        writer = nullptr;
    }
}

LogManager::~LogManager()
{
    // In case whoever attached the panel to the hub has not taken it off.
    LogHub::Detach(this);
    // StopWriter does nothing once the writer is gone, so this is harmless after the main dialog
    // has already stopped it. Joining here ends the thread before the members it calls into go
    // away.
    StopWriter();
}

void LogManager::BuildControls()
{
    controlStrip = new wxPanel(this, ID_LOGFILTERCTRL, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    clearButton = new wxButton(controlStrip, ID_CLEARLOG, wxString::FromUTF8("ログ消去"));
    enableButton = new wxButton(controlStrip, ID_ENABLELOG, wxString::FromUTF8("許可する"));
    disableButton = new wxButton(controlStrip, ID_DISABLELOG, wxString::FromUTF8("禁止する"));
    // At start only the enable button and the red panel are visible. ShowPanel and the click
    // handlers swap them later.
    disableButton->Hide();
    greenPanel = MakeIndicator(controlStrip, ID_GREENPANEL, ID_GREENLED, ID_GREENLABEL, wxColour(0, 255, 0),
                               wxString::FromUTF8("ログ許可中"), &greenLed, &greenLabel);
    greenPanel->Hide();
    redPanel = MakeIndicator(controlStrip, ID_REDPANEL, ID_REDLED, ID_REDLABEL, wxColour(255, 0, 0),
                             wxString::FromUTF8("ログ禁止中"), &redLed, &redLabel);
    redLed->SetForegroundColour(wxColour(255, 0, 0));

    filterPanel = new wxPanel(controlStrip, ID_LOGFILTER, wxDefaultPosition, wxDefaultSize,
                              wxBORDER_RAISED | wxTAB_TRAVERSAL);
    auto* filterSizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < LogFilter::kCategoryCount; ++i) {
        const CategoryBox& box = kCategoryBoxes[i];
        categoryBoxes[i] = new wxCheckBox(filterPanel, *box.id, box.label);
        // Each box starts from the filter's current tick, so the boxes and their mirrors agree
        // before any click.
        categoryBoxes[i]->SetValue(filter.IsTicked(box.category));
        filterSizer->Add(categoryBoxes[i], 0, wxALL | wxEXPAND, 2);
    }
    withMessageBox = new wxCheckBox(filterPanel, ID_WITHMSG, "with Message");
    withMessageBox->SetValue(filter.WithMessage());
    filterSizer->Add(withMessageBox, 0, wxALL | wxEXPAND, 2);
    filterPanel->SetSizer(filterSizer);

    stripSizer = new wxBoxSizer(wxVERTICAL);
    stripSizer->Add(clearButton, 0, wxALL | wxEXPAND, 3);
    stripSizer->Add(enableButton, 0, wxALL | wxEXPAND, 3);
    stripSizer->Add(disableButton, 0, wxALL | wxEXPAND, 3);
    stripSizer->Add(greenPanel, 0, wxALL | wxEXPAND, 1);
    stripSizer->Add(redPanel, 0, wxALL | wxEXPAND, 1);
    stripSizer->Add(filterPanel, 0, wxALL | wxEXPAND, 3);
    controlStrip->SetSizer(stripSizer);

    logText = new wxTextCtrl(this, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition, kLogTextSize,
                             wxTE_MULTILINE | wxTE_READONLY);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(controlStrip, 0, wxALL | wxEXPAND, 2);
    // Proportion 1 gives the log text all the width beyond the control strip.
    panelSizer->Add(logText, 1, wxALL | wxEXPAND, 2);
    SetSizer(panelSizer);
    panelSizer->SetSizeHints(this);
}

void LogManager::AddLog(wxString text, int category, const unsigned char* frame)
{
    if (!Takes(category)) {
        return;
    }
    // The time is taken here on the caller's thread, so a line carries the moment it was logged
    // rather than the moment the writer got to it.
    writer->Enqueue(wxDateTime::UNow().GetValue(), std::move(text), frame);
}

bool LogManager::Takes(int category) const
{
    // Refuses while the program is closing or when no writer thread runs; otherwise
    // LogFilter::Passes decides.
    return !closing.IsSet() && writer != nullptr && filter.Passes(category);
}

void LogManager::AppendLines(wxString lines)
{
    // Newlines are counted before taking the lock, which keeps the lock short. LogSink delivers
    // whole lines, so this count equals the number of lines added.
    const std::size_t added = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    std::lock_guard<std::mutex> lock(pendingMutex);
    pendingText += lines;
    pendingLines += added;
    // Lines the text would drop at once anyway never reach the window, so a
    // GUI thread that falls behind a busy link catches up in one step.
    if (pendingLines > 2 * LogTail::kDefaultMaxLines) {
        // With the default of 10000, trimming starts above 20000 pending lines and cuts back to
        // 10000. For example, 20001 pending lines drop the oldest 10001.
        DropOldestPending(pendingLines - LogTail::kDefaultMaxLines);
    }
    // Only one flush is posted at a time, and batches that arrive before it runs only add to
    // pendingText. FlushPending clears the flag under the same lock, so no text is left without a
    // flush on its way.
    if (!flushPosted) {
        flushPosted = true;
        GuiHop::Post(*this, closing, [this] { FlushPending(); });
    }
}

void LogManager::DropOldestPending(std::size_t lineCount)
{
    // The caller holds pendingMutex. The loop stops just past the lineCount-th newline. For
    // example, with "a\nb\nc\n" and lineCount 2, cut ends at 4 and "c\n" remains.
    std::size_t cut = 0;
    for (std::size_t dropped = 0; dropped < lineCount && cut < pendingText.length(); ++cut) {
        if (pendingText[cut] == '\n') {
            ++dropped;
        }
    }
    pendingText.erase(0, cut);
    pendingLines -= lineCount;
}

void LogManager::FlushPending()
{
    wxString text;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        // The swap takes all the pending text at once and leaves the writer free to append again.
        // The window is touched only after the lock is released.
        text.swap(pendingText);
        pendingLines = 0;
        flushPosted = false;
    }
    // The text is empty when an earlier flush, such as a direct call, already took it before the
    // posted one ran.
    if (text.empty()) {
        return;
    }
    // LogTail must see exactly the text that the window gets, so that removeFront, counted in
    // characters with newlines included, matches what is shown.
    LogTail::Update update = tail.Add(text);
    if (update.replaceAll) {
        logText->Remove(0, logText->GetLastPosition());
    } else if (update.removeFront > 0) {
        logText->Remove(0, static_cast<long>(update.removeFront));
    }
    logText->AppendText(update.append);
}

void LogManager::StopWriter()
{
    if (writer == nullptr) {
        return;
    }
    // RequestStop also wakes the thread if it is waiting on an empty queue, so that Wait can join
    // it.
    writer->RequestStop();
    writer->Wait();
    delete writer;
    writer = nullptr;
}

void LogManager::ShowPanel(bool show)
{
    // The buttons are set from the filter's state before showing, so the visible button offers the
    // opposite action. The lamps are not changed here.
    const bool enabled = filter.IsEnabled();
    enableButton->Show(!enabled);
    disableButton->Show(enabled);
    Show(show);
}

void LogManager::SetEnabled(bool enabled, bool show)
{
    // Changes only the filter, the visibility and the layout; the buttons and lamps are left to
    // the click handlers or ShowPanel.
    filter.SetEnabled(enabled);
    Show(show);
    controlStrip->Layout();
    Layout();
}

void LogManager::SetTicked(int category, bool ticked)
{
    wxCheckBox* box = GetCheckBox(category);
    if (box == nullptr) {
        return;
    }
    // SetValue sends no wxEVT_CHECKBOX, so the filter mirror is updated here directly rather than
    // through OnCheckBox.
    box->SetValue(ticked);
    if (category == kWithMessage) {
        filter.SetWithMessage(ticked);
    } else {
        filter.SetTicked(category, ticked);
    }
}

wxCheckBox* LogManager::GetCheckBox(int category) const
{
    if (category == kWithMessage) {
        return withMessageBox;
    }
    // IndexOf gives a negative index for a category outside the table, and that becomes null here.
    const int index = LogFilter::IndexOf(category);
    return index < 0 ? nullptr : categoryBoxes[index];
}

void LogManager::OnCheckBox(wxCommandEvent& event)
{
    if (event.GetEventObject() == withMessageBox) {
        filter.SetWithMessage(withMessageBox->GetValue());
        return;
    }
    // The clicked box is matched by pointer; a box that matches none of them changes nothing.
    for (int i = 0; i < LogFilter::kCategoryCount; ++i) {
        if (event.GetEventObject() == categoryBoxes[i]) {
            filter.SetTicked(LogFilter::kCategories[i], categoryBoxes[i]->GetValue());
        }
    }
}

void LogManager::OnClearLogClick(wxCommandEvent&)
{
    logText->Clear();
    // The tail is cleared along with the window, so later removeFront counts do not cut into text
    // that is gone. Text that is still pending appears at the next flush.
    tail.Clear();
}

void LogManager::OnEnableLogClick(wxCommandEvent&)
{
    // SetEnabled lays out before the widgets below are swapped, so layout runs again at the end.
    SetEnabled(true, true);
    enableButton->Hide();
    greenPanel->Show();
    disableButton->Show();
    redPanel->Hide();
    // The sizer puts the disable button where the enable button was.
    controlStrip->Layout();
    Layout();
}

void LogManager::OnDisableLogClick(wxCommandEvent&)
{
    // This undoes OnEnableLogClick and brings back the enable button and the red lamp.
    SetEnabled(false, true);
    enableButton->Show();
    greenPanel->Hide();
    disableButton->Hide();
    redPanel->Show();
    controlStrip->Layout();
    Layout();
}
