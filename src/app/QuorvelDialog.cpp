#include "app/QuorvelDialog.h"

#include "app/QuorvelApp.h"
#include "device/DataCollector.h"
#include "log/LogCategory.h"
#include "log/LogManager.h"
#include "settings/CommonVariables.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

const long QuorvelDialog::ID_PANEL1 = wxWindow::NewControlId();
const long QuorvelDialog::ID_PANEL2 = wxWindow::NewControlId();
const long QuorvelDialog::ID_PANEL3 = wxWindow::NewControlId();
const long QuorvelDialog::ID_STATICTEXT3 = wxWindow::NewControlId();
const long QuorvelDialog::ID_SEL_REALTIME = wxWindow::NewControlId();
const long QuorvelDialog::ID_SEL_HISTORY = wxWindow::NewControlId();
const long QuorvelDialog::ID_OSCILLOSCOPETITLE = wxWindow::NewControlId();
const long QuorvelDialog::ID_VERSION = wxWindow::NewControlId();
const long QuorvelDialog::ID_ORIGINTALTITLE = wxWindow::NewControlId();
const long QuorvelDialog::ID_STATICTEXT2 = wxWindow::NewControlId();

const wxSize QuorvelDialog::kInitialClientSize(640, 480);

namespace {

// Identifiers of the six child panels of other parts, which carry no name.
const long kVerticalId = wxWindow::NewControlId();
const long kChannel1Id = wxWindow::NewControlId();
const long kChannel2Id = wxWindow::NewControlId();
const long kScopeId = wxWindow::NewControlId();
const long kTimePartId = wxWindow::NewControlId();
const long kLogManagerId = wxWindow::NewControlId();

const char* const kIconFile = "Quorvel.ico";
const char* const kBuiltinTitle = "Quorvelix";
const char* const kBuiltinVersion = "Ver. 2.01";
const char* const kCreditText = "Original:Quorvelix Ver. 2.01";
const char* const kCopyrightText = "Copyright (C) 2008-2024\nThe Quorvelix authors";
const char* const kNotConnectedText = "Please connect with ADC-box before start to sample data.";

// Sizes that hold the places of the front-panel, scope and time panels.
const wxSize kVerticalSize(160, 110);
const wxSize kChannelSize(160, 160);
const wxSize kScopeSize(560, 360);
const wxSize kTimePartSize(900, 240);

// How long OnClose gives the worker threads to see the closing flag.
const unsigned long kCloseWaitBeforeMs = 300;
const unsigned long kCloseWaitAfterMs = 200;

wxFont CourierFont(int points, wxFontStyle style = wxFONTSTYLE_NORMAL)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New").Bold().Style(style));
}

wxPanel* MakePlaceholder(wxWindow* parent, long id, const wxSize& size)
{
    auto* panel = new wxPanel(parent, id, wxDefaultPosition, size, wxTAB_TRAVERSAL);
    panel->SetMinSize(size);
    return panel;
}

}  // namespace

QuorvelDialog::QuorvelDialog(wxWindow* parent, wxWindowID id)
{
    Create(parent, id, kBuiltinTitle, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    SetClientSize(kInitialClientSize);
    LoadIcon();
    BuildControls();

    realtimeButton->Bind(wxEVT_BUTTON, &QuorvelDialog::OnRealtimeClick, this);
    historyButton->Bind(wxEVT_BUTTON, &QuorvelDialog::OnHistoryClick, this);
    scopePanel->Bind(wxEVT_ENTER_WINDOW, &QuorvelDialog::OnScopeEnterWindow, this);
    Bind(wxEVT_CLOSE_WINDOW, &QuorvelDialog::OnClose, this);

    wxGetApp().SetMainDialog(this);
    ShowLog(false);

    CommonVariables& settings = wxGetApp().GetSettings();
    ApplTitle& titles = settings.GetApplTitle();
    titles.OriginalTitle = titleLabel->GetLabel();
    titles.OriginalVersion = versionLabel->GetLabel();

    startPending.store(false);
    sampleSetParams = SampleSetParams();

    dataCollector = std::make_unique<DataCollector>();
    sampleStore.SetStartTime(wxDateTime::UNow());

    ApplyMode(DISPLAY_MODE_HISTORY);
    ApplyTitles(titles);
}

QuorvelDialog::~QuorvelDialog()
{
    // Every worker ends before any window it touches goes: first no more log
    // calls into the log panel, then the threads, then the windows.
    wxGetApp().UnregisterMainDialog(this);
    dataCollector.reset();
    logManager->StopWriter();
    DestroyChildren();
}

void QuorvelDialog::LoadIcon()
{
    // The icon is optional: a missing or unreadable file keeps the default.
    wxLogNull noErrorBox;
    if (!wxFileExists(kIconFile)) {
        return;
    }
    wxImage image;
    if (!image.LoadFile(kIconFile, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
        return;
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    SetIcon(icon);
}

void QuorvelDialog::BuildControls()
{
    leftPanel = new wxPanel(this, ID_PANEL1, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    verticalPanel = MakePlaceholder(leftPanel, kVerticalId, kVerticalSize);
    channelPanels[0] = MakePlaceholder(leftPanel, kChannel1Id, kChannelSize);
    channelPanels[1] = MakePlaceholder(leftPanel, kChannel2Id, kChannelSize);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->Add(verticalPanel, 0, wxALL | wxEXPAND, 2);
    leftSizer->Add(channelPanels[0], 0, wxALL | wxEXPAND, 2);
    leftSizer->Add(channelPanels[1], 0, wxALL | wxEXPAND, 2);
    leftPanel->SetSizer(leftSizer);

    titlePanel = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    displayModeGroup = new wxPanel(titlePanel, ID_PANEL3, wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    displayModeCaption = new wxStaticText(displayModeGroup, ID_STATICTEXT3, "DISPLAY MODE", wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    displayModeCaption->SetFont(CourierFont(14));
    realtimeButton = new wxButton(displayModeGroup, ID_SEL_REALTIME, "REALTIME");
    historyButton = new wxButton(displayModeGroup, ID_SEL_HISTORY, "HISTORY");
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(realtimeButton, 1, wxALL | wxEXPAND, 3);
    buttonRow->Add(historyButton, 1, wxALL | wxEXPAND, 3);
    auto* groupSizer = new wxBoxSizer(wxVERTICAL);
    groupSizer->Add(displayModeCaption, 0, wxALL | wxEXPAND, 3);
    groupSizer->Add(buttonRow, 0, wxEXPAND);
    displayModeGroup->SetSizer(groupSizer);

    const long labelStyle = wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE;
    titleLabel = new wxStaticText(titlePanel, ID_OSCILLOSCOPETITLE, kBuiltinTitle, wxDefaultPosition,
                                  wxDefaultSize, labelStyle);
    titleLabel->SetFont(CourierFont(14, wxFONTSTYLE_ITALIC));
    versionLabel = new wxStaticText(titlePanel, ID_VERSION, kBuiltinVersion, wxDefaultPosition, wxDefaultSize,
                                    labelStyle);
    creditLabel = new wxStaticText(titlePanel, ID_ORIGINTALTITLE, kCreditText, wxDefaultPosition, wxDefaultSize,
                                   labelStyle);
    copyrightLabel = new wxStaticText(titlePanel, ID_STATICTEXT2, kCopyrightText, wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    copyrightLabel->SetFont(wxFont(wxFontInfo(9)));
    auto* titleSizer = new wxBoxSizer(wxVERTICAL);
    titleSizer->Add(displayModeGroup, 0, wxALL | wxEXPAND, 5);
    titleSizer->Add(titleLabel, 0, wxALL | wxEXPAND, 3);
    titleSizer->Add(versionLabel, 0, wxALL | wxEXPAND, 3);
    titleSizer->Add(creditLabel, 0, wxALL | wxEXPAND, 3);
    titleSizer->Add(copyrightLabel, 0, wxALL | wxEXPAND, 3);
    titlePanel->SetSizer(titleSizer);

    scopePanel = MakePlaceholder(this, kScopeId, kScopeSize);
    timePanel = MakePlaceholder(this, kTimePartId, kTimePartSize);
    logManager = new LogManager(this, kLogManagerId);

    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(leftPanel, 0, wxALL | wxEXPAND, 2);
    leftColumn->Add(titlePanel, 1, wxALL | wxEXPAND, 2);
    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(scopePanel, 1, wxALL | wxEXPAND, 2);
    rightColumn->Add(timePanel, 0, wxALL | wxEXPAND, 2);
    rightColumn->Add(logManager, 0, wxALL | wxEXPAND, 2);
    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(leftColumn, 0, wxEXPAND);
    topSizer->Add(rightColumn, 1, wxEXPAND);
    SetSizer(topSizer);
    topSizer->Fit(this);
    topSizer->SetSizeHints(this);
    fittedMinSize = GetMinSize();
    Centre();
}

void QuorvelDialog::ShowLog(bool show)
{
    logManager->ShowPanel(show);
    // The toolkit recomputes the minimum from the visible children when the
    // window is first shown (log hidden); keep the one fitted with the log
    // so that showing it takes the scope's spare height, not its minimum.
    if (fittedMinSize.IsFullySpecified()) {
        SetMinSize(fittedMinSize);
        const wxSize size = GetSize();
        if (size.x < fittedMinSize.x || size.y < fittedMinSize.y) {
            SetSize(size.x > fittedMinSize.x ? size.x : fittedMinSize.x,
                    size.y > fittedMinSize.y ? size.y : fittedMinSize.y);
        }
    }
    Layout();
}

bool QuorvelDialog::IsLogShown() const
{
    return logManager->IsShown();
}

void QuorvelDialog::ApplyTitles(ApplTitle& titles)
{
    titles.ApplyToWindow(titleLabel, versionLabel, creditLabel);
    titlePanel->Layout();
}

double QuorvelDialog::GetChannelPosition(int channel) const
{
    if (channel != 0 && channel != 1) {
        return 0.0;
    }
    return panelState.displayPosition[channel].load() * 0.01;
}

void QuorvelDialog::ApplyMode(int mode)
{
    if (mode != DISPLAY_MODE_REALTIME && mode != DISPLAY_MODE_HISTORY && mode != DISPLAY_MODE_SINGLE_REQUEST) {
        return;
    }
    displayMode.store(mode);
    if (wxIsMainThread()) {
        ShowModeOnButtons();
        return;
    }
    CallAfter([this] {
        if (!wxGetApp().IsClosing()) {
            ShowModeOnButtons();
        }
    });
}

void QuorvelDialog::ShowModeOnButtons()
{
    CommonVariables& settings = wxGetApp().GetSettings();
    const bool history = displayMode.load() == DISPLAY_MODE_HISTORY;
    realtimeButton->SetBackgroundColour(history ? settings.GetButtonColour() : settings.GetSelectedButtonColour());
    historyButton->SetBackgroundColour(history ? settings.GetSelectedButtonColour() : settings.GetButtonColour());
    realtimeButton->Refresh();
    historyButton->Refresh();
}

bool QuorvelDialog::IsPortOpen() const
{
    return dataCollector != nullptr && dataCollector->IsPortOpen();
}

void QuorvelDialog::RequestEraseRedraw()
{
    scopePanel->Refresh();
}

void QuorvelDialog::ChangeMode(int mode, int length, bool redraw, bool quiet)
{
    const int old = displayMode.load();
    if (mode == DISPLAY_MODE_HOLD_REQUEST && old != DISPLAY_MODE_REALTIME) {
        mode = DISPLAY_MODE_REALTIME;
    }
    switch (mode) {
    case DISPLAY_MODE_REALTIME:
    case DISPLAY_MODE_SINGLE_REQUEST:
        if (IsPortOpen()) {
            ApplyMode(mode);
            startPending.store(true);
            dataCollector->RequestSampling(length);
        } else {
            wxGetApp().Log(kNotConnectedText, LogCategory::General);
        }
        break;
    case DISPLAY_MODE_HISTORY:
    case DISPLAY_MODE_HOLD_REQUEST:
        dataCollector->CancelSampling();
        ApplyMode(DISPLAY_MODE_HISTORY);
        break;
    default:
        break;
    }
    if (!quiet && redraw) {
        RequestEraseRedraw();
    }
}

void QuorvelDialog::OnRealtimeClick(wxCommandEvent&)
{
    ChangeMode(DISPLAY_MODE_REALTIME, 0, true, false);
}

void QuorvelDialog::OnHistoryClick(wxCommandEvent&)
{
    ChangeMode(DISPLAY_MODE_HISTORY, 0, true, false);
}

void QuorvelDialog::OnScopeEnterWindow(wxMouseEvent&)
{
    // Not skipped: the scope takes the wheel from here on.
    scopePanel->SetFocus();
}

void QuorvelDialog::OnClose(wxCloseEvent& event)
{
    wxGetApp().SetClosing(true);
    wxMilliSleep(kCloseWaitBeforeMs);
    event.Skip();
    wxMilliSleep(kCloseWaitAfterMs);
}
