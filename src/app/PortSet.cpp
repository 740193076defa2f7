/*
 * Builds and runs the port settings dialog: a port and baud-rate picker with OPEN and CANCEL, a
 * CHECK button, three text fields for the device's figures and a result log. Init must be called
 * with the collector before the buttons act; it selects the stored port and rate, shows a line
 * loss already recorded and starts a repeating timer that appends each new line loss. CHECK opens
 * the selected port, saves it to the settings and, on success, sets checkSucceeded so a later OPEN
 * keeps that port instead of reopening it; OPEN ends the dialog with kResultOpened whenever a port
 * is open afterwards. A one-shot timer fills the device fields kRefreshMs after construction or a
 * successful CHECK.
 */
#include "app/PortSet.h"

#include "app/QuorvelApp.h"
#include "device/DataCollector.h"
#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {
// Ids come from the toolkit's pool at static initialisation, so each differs from ids that
// NewControlId hands out elsewhere.
const long ID_STATICTEXT1 = wxWindow::NewControlId();
const long ID_COMPORT = wxWindow::NewControlId();
const long ID_OK = wxWindow::NewControlId();
const long ID_STATICTEXT2 = wxWindow::NewControlId();
const long ID_BAUDRATE = wxWindow::NewControlId();
const long ID_CANCEL = wxWindow::NewControlId();
const long ID_PANEL1 = wxWindow::NewControlId();
const long ID_STATICTEXT3 = wxWindow::NewControlId();
const long ID_CHECK = wxWindow::NewControlId();
const long ID_STATICTEXT5 = wxWindow::NewControlId();
const long ID_TEXTCTRL1 = wxWindow::NewControlId();
const long ID_STATICTEXT6 = wxWindow::NewControlId();
const long ID_TEXTCTRL2 = wxWindow::NewControlId();
const long ID_STATICTEXT7 = wxWindow::NewControlId();
const long ID_TEXTCTRL3 = wxWindow::NewControlId();
const long ID_PANEL2 = wxWindow::NewControlId();
const long ID_STATICTEXT4 = wxWindow::NewControlId();
const long ID_RESULT = wxWindow::NewControlId();
const long ID_PANEL3 = wxWindow::NewControlId();
const long ID_TIMER1 = wxWindow::NewControlId();
const long ID_TIMER2 = wxWindow::NewControlId();

// The rates the settings file loads, shown in kilobaud ("230.4K").
const auto& kBaudRates = DeviceConf::kBaudRates;
// Selected before Init; Init replaces it when the stored rate is in kBaudRates.
constexpr int kDefaultBaudIndex = 3;  // "230.4K"

wxString BaudLabel(int rate)
{
    // E.g. 230400 gives "230.4K" and 9600 gives "9.6K"; one decimal is always shown.
    return wxString::FromCDouble(rate / 1000.0, 1) + "K";
}

// Pauses of the button handlers, in milliseconds.
constexpr int kAfterOpenFailedMs = 500;
constexpr int kAfterOpenMs = 300;
constexpr int kBeforeCloseMs = 100;
constexpr int kAfterNotOpenMs = 500;
constexpr int kBeforeCancelMs = 200;

constexpr int kBorder = 5;
const wxSize kButtonSize(60, 24);
const wxSize kAdcsFieldSize(42, 22);
const wxSize kWideFieldSize(54, 22);
const wxSize kResultSize(480, 320);
constexpr int kLabelWidth = 80;
// The classic tooltip background; GTK 3's own is black.
const wxColour kInfoBackground(255, 255, 225);

const char* const kPlaceholder = "This is a result message area.\nPlease show message about comunication.";

}  // namespace

const wxString& PortSet::PlaceholderText()
{
    // Built once on first use; ShowResult clears this text before the first real line through
    // placeholderShown.
    static const wxString text(kPlaceholder);
    return text;
}

// The timer ids select the handlers bound below; the default pause sleeps on the GUI thread, so
// each Pause freezes the dialog for that long.
PortSet::PortSet(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : refreshTimer(this, ID_TIMER1), portWatchTimer(this, ID_TIMER2), pause([](int ms) { wxMilliSleep(ms); })
{
    Create(parent, id, "Communication Port Settings", pos, size, wxDEFAULT_DIALOG_STYLE);
    BuildControls();

    openButton->Bind(wxEVT_BUTTON, &PortSet::OnOpenClick, this);
    cancelButton->Bind(wxEVT_BUTTON, &PortSet::OnCancelClick, this);
    checkButton->Bind(wxEVT_BUTTON, &PortSet::OnCheckClick, this);
    portChoice->Bind(wxEVT_CHOICE, &PortSet::OnPortSelected, this);
    Bind(wxEVT_TIMER, &PortSet::OnTimer, this, ID_TIMER1);
    Bind(wxEVT_TIMER, &PortSet::OnPortWatch, this, ID_TIMER2);

    // The result area starts with the placeholder; the one-shot refresh fills the device fields
    // after kRefreshMs.
    placeholderShown = true;
    checkSucceeded = false;
    refreshTimer.Start(kRefreshMs, wxTIMER_ONE_SHOT);
}

PortSet::~PortSet()
{
    // Both timers stop before the window goes, so neither fires into a dialog being destroyed.
    refreshTimer.Stop();
    portWatchTimer.Stop();
}

void PortSet::BuildControls()
{
    auto* upper = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    auto* portLabel = new wxStaticText(upper, ID_STATICTEXT1, "COM PORT", wxDefaultPosition, wxSize(kLabelWidth, -1));
    wxArrayString ports;
    // Ports are listed in index order, so ListedPortIndex gives the matching selection.
    for (int i = 0; i < kPortCount; ++i) {
        ports.Add(DeviceConf::ListedPort(i));
    }
    portChoice = new wxChoice(upper, ID_COMPORT, wxDefaultPosition, wxDefaultSize, ports);
    portChoice->SetSelection(kDefaultPortIndex);
    portChoice->SetBackgroundColour(kInfoBackground);
    openButton = new wxButton(upper, ID_OK, "OPEN", wxDefaultPosition, kButtonSize);
    auto* baudLabel = new wxStaticText(upper, ID_STATICTEXT2, "BAUD RATE", wxDefaultPosition, wxSize(kLabelWidth, -1));
    wxArrayString rates;
    for (int rate : kBaudRates) {
        rates.Add(BaudLabel(rate));
    }
    baudChoice = new wxChoice(upper, ID_BAUDRATE, wxDefaultPosition, wxDefaultSize, rates);
    baudChoice->SetSelection(kDefaultBaudIndex);
    baudChoice->SetBackgroundColour(kInfoBackground);
    cancelButton = new wxButton(upper, ID_CANCEL, "CANCEL", wxDefaultPosition, kButtonSize);

    // Two rows of label, choice and button; column 2, the buttons, takes any extra width and they
    // sit right-aligned in it.
    auto* upperGrid = new wxFlexGridSizer(2, 3, 0, 0);
    upperGrid->AddGrowableCol(2);
    upperGrid->Add(portLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upperGrid->Add(portChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upperGrid->Add(openButton, 0, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, kBorder);
    upperGrid->Add(baudLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upperGrid->Add(baudChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upperGrid->Add(cancelButton, 0, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, kBorder);
    upper->SetSizer(upperGrid);

    auto* lower = new wxPanel(this, ID_PANEL3, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    auto* checkLabel = new wxStaticText(lower, ID_STATICTEXT3, "PORT CHECK");
    checkButton = new wxButton(lower, ID_CHECK, "CHECK", wxDefaultPosition, kButtonSize);
    auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
    checkRow->Add(checkLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    checkRow->Add(checkButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);

    auto* fieldRow = new wxPanel(lower, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* adcsLabel = new wxStaticText(fieldRow, ID_STATICTEXT5, "num ADCs");
    adcsField = new wxTextCtrl(fieldRow, ID_TEXTCTRL1, "Text", wxDefaultPosition, kAdcsFieldSize, wxTE_CENTRE);
    auto* fastestLabel = new wxStaticText(fieldRow, ID_STATICTEXT6, "FastestSampling Time");
    fastestField = new wxTextCtrl(fieldRow, ID_TEXTCTRL2, "Text", wxDefaultPosition, kWideFieldSize, wxTE_CENTRE);
    auto* bufferLabel = new wxStaticText(fieldRow, ID_STATICTEXT7, "Buffer Size");
    bufferField = new wxTextCtrl(fieldRow, ID_TEXTCTRL3, "Text", wxDefaultPosition, kWideFieldSize, wxTE_CENTRE);
    auto* fieldSizer = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window : {static_cast<wxWindow*>(adcsLabel), static_cast<wxWindow*>(adcsField),
                             static_cast<wxWindow*>(fastestLabel), static_cast<wxWindow*>(fastestField),
                             static_cast<wxWindow*>(bufferLabel), static_cast<wxWindow*>(bufferField)}) {
        fieldSizer->Add(window, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    }
    fieldRow->SetSizer(fieldSizer);

    auto* resultLabel = new wxStaticText(lower, ID_STATICTEXT4, "RESULT:");
    resultArea = new wxTextCtrl(lower, ID_RESULT, PlaceholderText(), wxDefaultPosition, kResultSize,
                                wxTE_MULTILINE | wxTE_READONLY);
    auto* lowerSizer = new wxBoxSizer(wxVERTICAL);
    lowerSizer->Add(checkRow, 0, wxEXPAND);
    lowerSizer->Add(fieldRow, 0, wxEXPAND);
    lowerSizer->Add(resultLabel, 0, wxALL, kBorder);
    // Proportion 1 gives the result area all of the extra height.
    lowerSizer->Add(resultArea, 1, wxALL | wxEXPAND, kBorder);
    lower->SetSizer(lowerSizer);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(upper, 0, wxALL | wxEXPAND, kBorder);
    top->Add(lower, 1, wxALL | wxEXPAND, kBorder);
    SetSizer(top);
    // Fit sizes the dialog to its controls and SetSizeHints makes that size the minimum.
    top->Fit(this);
    top->SetSizeHints(this);
    Centre(wxBOTH);
}

void PortSet::Init(DataCollector* dataCollector)
{
    // With a null collector the dialog still shows, but the buttons return at once and the watch
    // timer never starts.
    collector = dataCollector;
    const DeviceConf& device = wxGetApp().GetSettings().GetDeviceConf();
    // A stored rate not in kBaudRates, or a port not listed, leaves the current selection.
    SelectBaudRate(device.ComportBaudrate.load());
    SelectPort(device.ComportName);
    if (collector == nullptr) {
        return;
    }
    // The collector's state, read on this thread: the serial reader never
    // reaches a window.
    lineLossesShown = collector->GetLineLossCount();
    const wxString lineLoss = collector->GetLineLoss();
    if (!collector->IsPortOpen() && !lineLoss.empty()) {
        ShowResult(lineLoss);
    }
    portWatchTimer.Start(kPortWatchMs);
}

void PortSet::ShowDeviceInfo()
{
    const DeviceConf& device = wxGetApp().GetSettings().GetDeviceConf();
    adcsField->SetValue(wxString::Format("%d", device.GetNumAdcs()));
    fastestField->SetValue(device.GetFastestPeriod().Label(false));
    bufferField->SetValue(wxString::Format("%d", device.GetBufferSize()));
}

int PortSet::GetSelectedBaudRate() const
{
    // No selection (-1) or an index past the table falls back to kDefaultBaudRate.
    const int selected = baudChoice->GetSelection();
    if (selected < 0 || selected >= static_cast<int>(WXSIZEOF(kBaudRates))) {
        return kDefaultBaudRate;
    }
    return kBaudRates[selected];
}

void PortSet::SelectBaudRate(int rate)
{
    // The first equal rate wins; no match leaves the choice untouched.
    for (size_t i = 0; i < WXSIZEOF(kBaudRates); ++i) {
        if (kBaudRates[i] == rate) {
            baudChoice->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

void PortSet::SelectPort(const wxString& name)
{
    const int listed = DeviceConf::ListedPortIndex(name);
    if (listed >= 0) {
        portChoice->SetSelection(listed);
    }
}

void PortSet::ShowResult(const wxString& text)
{
    // The first real line clears the placeholder once; later lines append, each stamped with the
    // locale's time (%X) and ended by a newline.
    if (placeholderShown) {
        resultArea->Clear();
        placeholderShown = false;
    }
    resultArea->AppendText(wxDateTime::Now().Format("%X") + " " + text + " \n");
}

wxString PortSet::SelectedPort() const
{
    return portChoice->GetStringSelection();
}

void PortSet::RememberPort(const wxString& port, int rate)
{
    DeviceConf& device = wxGetApp().GetSettings().GetDeviceConf();
    // OPEN and CHECK store a port here only after it opened.
    device.ComportBaudrate.store(rate);
    device.ComportName = port;
}

void PortSet::ClosePortIfOpen()
{
    // Needs a collector; both callers check for null first.
    if (collector->IsPortOpen()) {
        ShowResult("Close Comm port:[" + collector->GetPortName() + "]");
        collector->ClosePort();
    }
}

void PortSet::Pause(int milliseconds)
{
    // An empty pause callback makes every Pause do nothing.
    if (pause) {
        pause(milliseconds);
    }
}

void PortSet::Finish(int result)
{
    // Ends the modal loop when shown with ShowModal; shown modeless, only the return code is set
    // and the dialog stays up.
    if (IsModal()) {
        EndModal(result);
    } else {
        SetReturnCode(result);
    }
}

void PortSet::OnOpenClick(wxCommandEvent&)
{
    if (collector == nullptr) {
        return;
    }
    // After a successful CHECK the checked port is already open, so OPEN skips reopening and only
    // closes the dialog.
    if (!checkSucceeded) {
        ClosePortIfOpen();
        const wxString port = SelectedPort();
        const int rate = GetSelectedBaudRate();
        ShowResult("Open Comm port:[" + port + "]" + wxString::Format(" BAUD:[%d]", rate));
        // Reset(true) runs only after a successful open; a failure logs the collector's reason and
        // waits 500 then 300 ms.
        if (collector->OpenPort(port, rate)) {
            collector->Reset(true);
            RememberPort(port, rate);
        } else {
            ShowResult("Open failed. " + collector->GetOpenFailure());
            Pause(kAfterOpenFailedMs);
        }
        Pause(kAfterOpenMs);
    }
    // Asked again rather than taken from OpenPort, so a port left open by CHECK also ends the
    // dialog; with none open the dialog stays.
    if (collector->IsPortOpen()) {
        Pause(kBeforeCloseMs);
        Finish(kResultOpened);
    }
}

void PortSet::OnCheckClick(wxCommandEvent&)
{
    if (collector == nullptr) {
        return;
    }
    // Cleared first, so a failed CHECK makes the next OPEN try the port itself.
    checkSucceeded = false;
    ClosePortIfOpen();
    const wxString port = SelectedPort();
    const int rate = GetSelectedBaudRate();
    const wxString line = "Check Comm port:[" + port + "]" + wxString::Format(" BAUD:[%d]", rate);
    if (collector->OpenPort(port, rate)) {
        RememberPort(port, rate);
        ShowResult(line);
        collector->Reset(true);
        checkSucceeded = true;
        // Restarting the one-shot timer refreshes the device fields kRefreshMs after the reset.
        refreshTimer.Start(kRefreshMs, wxTIMER_ONE_SHOT);
    } else {
        ShowResult(line + "  ----- Open failed. " + collector->GetOpenFailure());
    }
}

void PortSet::OnCancelClick(wxCommandEvent&)
{
    if (collector != nullptr && collector->IsPortOpen()) {
        ShowResult(wxString::Format("Port is Opened. PORT=[%s], BAUD=[%d]", collector->GetPortName(),
                                    collector->GetBaudRate()));
    } else {
        ShowResult("Port is not Opend");
        // CANCEL waits 700 ms in all when no port is open and 200 ms otherwise, and leaves the
        // port as it is either way.
        Pause(kAfterNotOpenMs);
    }
    Pause(kBeforeCancelMs);
    Finish(kResultCancelled);
}

void PortSet::OnPortSelected(wxCommandEvent&)
{
    // A new choice takes effect only through OPEN or CHECK.
}

void PortSet::OnTimer(wxTimerEvent&)
{
    // Each tick reads the device figures from the settings afresh.
    refreshTimer.Stop();
    ShowDeviceInfo();
}

void PortSet::OnPortWatch(wxTimerEvent&)
{
    // The timer starts only in Init with a non-null collector, so collector is set here.
    const unsigned losses = collector->GetLineLossCount();
    // Only a change in the loss count shows a line, so the same message is not appended every
    // tick; several losses between ticks show only the newest text.
    if (losses == lineLossesShown) {
        return;
    }
    lineLossesShown = losses;
    const wxString lineLoss = collector->GetLineLoss();
    if (!lineLoss.empty()) {
        ShowResult(lineLoss);
    }
}
