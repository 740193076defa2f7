#include "app/QuorvelDialog.h"

#include "app/DisplayModeRules.h"
#include "app/QuorvelApp.h"
#include "app/Settings.h"
#include "device/DataCollector.h"
#include "display/Scope.h"
#include "log/LogCategory.h"
#include "log/LogHub.h"
#include "log/LogManager.h"
#include "panel/Horizont.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"
#include "panel/PanelLook.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "panel/TriggerControl.h"
#include "panel/Vertical.h"
#include "platform/GuiHop.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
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

// Initial state the constructor gives the front panel.
const char* const kChannelNames[2] = {"Channel 1", "Channel 2"};
constexpr int kInitialMicroVoltsPerDiv = 200000;  // 200 mV per division
constexpr int kInitialKnobACode = 0x18;            // 100 uS per division
constexpr int kInitialKnobBCode = 0x27;            // 20 uS per division

constexpr int kIdlePollMs = 5;

// A label asks the layout for the width of the text it was built with,
// whatever text it shows later (the column stays as wide as the front panel).
void KeepBuiltInWidth(wxStaticText* label)
{
    label->SetMinSize(wxSize(label->GetBestSize().x, wxDefaultCoord));
}

wxWindow* MakeSettingsPanel(wxWindow* parent)
{
    return new Settings(parent, wxID_ANY);
}

}  // namespace

QuorvelDialog::QuorvelDialog(wxWindow* parent, wxWindowID id)
    : settings(wxGetApp().GetSettings()), closing(wxGetApp().GetClosingFlag())
{
    Create(parent, id, kBuiltinTitle, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    SetClientSize(kInitialClientSize);
    LoadIcon();
    // GTK repaints the dialog under the scope's canvas at every display tick:
    // the dialog has no use for an erase event, whose context would ask the
    // theme for the default font and colours each time.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    BuildControls();

    realtimeButton->Bind(wxEVT_BUTTON, &QuorvelDialog::OnRealtimeClick, this);
    historyButton->Bind(wxEVT_BUTTON, &QuorvelDialog::OnHistoryClick, this);
    scope->Bind(wxEVT_ENTER_WINDOW, &QuorvelDialog::OnScopeEnterWindow, this);
    Bind(wxEVT_CLOSE_WINDOW, &QuorvelDialog::OnClose, this);

    wxGetApp().SetMainDialog(this);
    LogHub::Attach(logManager);
    ShowLog(false);

    state.startPending.store(false);
    sampleSetParams = SampleSetParams();

    dataCollector = std::make_unique<DataCollector>(settings, state, *scope, closing);
    WireControls();
    // Last, so that the collector thread never meets a half-wired window.
    dataCollector->SetOwner(this);
}

QuorvelDialog::~QuorvelDialog()
{
    // Every worker ends before any window goes, each joined as soon as
    // nothing feeds it any more: first no more log calls into the log panel,
    // then the collector (with its handler and serial reader), which posts
    // draw requests and log lines, then the log writer and the drawing
    // thread; then the windows, and the sample store, a member, last. No
    // worker waits for the GUI thread and each stop wakes the thread's wait,
    // so each join ends with the thread's current pass. The close adds no
    // sleep of its own, but a pass may hold fixed pauses that it waits out:
    // an acquisition step's pauses around its commands to the box (2 to
    // 10 ms, 100 ms after a reply time-out) and, with the port open, the
    // port's 20 ms close grace.
    LogHub::Detach(logManager);
    wxGetApp().UnregisterMainDialog(this);
    dataCollector.reset();
    logManager->StopWriter();
    scope->StopDrawing();
    DestroyChildren();
}

void QuorvelDialog::WireControls()
{
    vertical->Init(this);
    scope->SetOwner(this);
    timePart->SetOwner(this);
    GetSettingsPanel()->SetOwner(this);
    state.sampleStore.SetStartTime(wxDateTime::UNow());

    const wxColour traceColours[2] = {settings.GetTraceColour1(), settings.GetTraceColour2()};
    for (int channel = 0; channel < 2; ++channel) {
        InputPart* panel = channelPanels[channel];
        panel->SetOwner(this);
        panel->SetChannelControl(state.sampleStore.GetChannel(channel));
        panel->SetChannelName(kChannelNames[channel]);
        panel->SetChannel(channel);
        panel->SetTraceColour(traceColours[channel]);
        panel->SetCoupling(settings.Coupling[channel].load());
        ShowInitialRange(channel);
    }

    timePart->SetTimebaseMode(HorizontalMode::kTimebaseA);
    // Vertical::Init has set NORM with both channels on.
    ApplyMode(DisplayMode::kHistory);
    GetKnobA()->SetValue(*PeriodTable::Find(kInitialKnobACode), false);
    GetKnobB()->SetValue(*PeriodTable::Find(kInitialKnobBCode), false);
    ApplyTitles(settings.GetApplTitle());
}

void QuorvelDialog::ShowInitialRange(int channel)
{
    // A fixed range shows the position every start will use. Otherwise 200 mV
    // when the dial has it; a dial without it (a loaded NumPosition or
    // RangeType) gets a position on the dial by the rule the editor's apply
    // follows, so the first range switch after OPEN sends what an apply would.
    if (settings.ApplyFixedRangePosition(channel)) {
        return;
    }
    channelPanels[channel]->GetRange()->SelectRangeByValue(kInitialMicroVoltsPerDiv);
    const int position = settings.RangePosition[channel].load();
    settings.SetRangePosition(channel, settings.GetRangeControl(channel).PositionOnDial(position));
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
    vertical = new Vertical(leftPanel, state.panel, settings, kVerticalId);
    channelPanels[0] = new InputPart(leftPanel, state.panel, settings, kChannel1Id);
    channelPanels[1] = new InputPart(leftPanel, state.panel, settings, kChannel2Id);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->Add(vertical, 0, wxALL | wxEXPAND, 2);
    leftSizer->Add(channelPanels[0], 0, wxALL | wxEXPAND, 2);
    leftSizer->Add(channelPanels[1], 0, wxALL | wxEXPAND, 2);
    leftPanel->SetSizer(leftSizer);

    titlePanel = new wxPanel(this, ID_PANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    displayModeGroup = new wxPanel(titlePanel, ID_PANEL3, wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    displayModeCaption = new wxStaticText(displayModeGroup, ID_STATICTEXT3, "DISPLAY MODE", wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    displayModeCaption->SetFont(PanelLook::CourierFont(14, true));
    realtimeButton = new wxButton(displayModeGroup, ID_SEL_REALTIME, "REALTIME");
    historyButton = new wxButton(displayModeGroup, ID_SEL_HISTORY, "HISTORY");
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(realtimeButton, 1, wxALL | wxEXPAND, 3);
    buttonRow->Add(historyButton, 1, wxALL | wxEXPAND, 3);
    auto* groupSizer = new wxBoxSizer(wxVERTICAL);
    groupSizer->Add(displayModeCaption, 0, wxALL | wxEXPAND, 3);
    groupSizer->Add(buttonRow, 0, wxEXPAND);
    displayModeGroup->SetSizer(groupSizer);

    // The user's title and version show in the width the built-in texts
    // take, ellipsized; the whole text is in the tool tip (ApplyTitles).
    const long labelStyle = wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END;
    titleLabel = new wxStaticText(titlePanel, ID_OSCILLOSCOPETITLE, kBuiltinTitle, wxDefaultPosition,
                                  wxDefaultSize, labelStyle);
    titleLabel->SetFont(PanelLook::CourierFont(14, true, wxFONTSTYLE_ITALIC));
    versionLabel = new wxStaticText(titlePanel, ID_VERSION, kBuiltinVersion, wxDefaultPosition, wxDefaultSize,
                                    labelStyle);
    creditLabel = new wxStaticText(titlePanel, ID_ORIGINTALTITLE, kCreditText, wxDefaultPosition, wxDefaultSize,
                                   labelStyle);
    for (wxStaticText* label : {titleLabel, versionLabel, creditLabel}) {
        KeepBuiltInWidth(label);
    }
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

    scope = new Scope(this, state, settings, closing, kScopeId);
    timePart = new TimePart(this, state.panel, settings, MakeSettingsPanel, kTimePartId);
    logManager = new LogManager(this, closing, kLogManagerId);

    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(leftPanel, 0, wxALL | wxEXPAND, 2);
    leftColumn->Add(titlePanel, 1, wxALL | wxEXPAND, 2);
    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(scope, 1, wxALL | wxEXPAND, 2);
    rightColumn->Add(timePart, 0, wxALL | wxEXPAND, 2);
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

void QuorvelDialog::ApplyTitles(const ApplTitle& titles)
{
    if (titles.TitleChangeEnable) {
        // The user's texts are shown as typed: a label would take "&" for a
        // keyboard mnemonic and show "R&D" as "RD".
        titleLabel->SetLabel(wxControl::EscapeMnemonics(titles.Title));
        versionLabel->SetLabel(wxControl::EscapeMnemonics(titles.Version));
    } else {
        titleLabel->SetLabel(kBuiltinTitle);
        versionLabel->SetLabel(kBuiltinVersion);
    }
    // The credit names the built-in title while the user's own is shown.
    creditLabel->Show(titles.TitleChangeEnable);
    // What an ellipsized label does not show.
    titleLabel->SetToolTip(titleLabel->GetLabelText());
    versionLabel->SetToolTip(versionLabel->GetLabelText());
    titlePanel->Layout();
}

Settings* QuorvelDialog::GetSettingsPanel() const
{
    return static_cast<Settings*>(timePart->GetSettingsPanel());
}

TimeControl* QuorvelDialog::GetKnobA() const
{
    return timePart->GetTimebaseA();
}

TimeControl* QuorvelDialog::GetKnobB() const
{
    return timePart->GetTimebaseB();
}

TimeControl* QuorvelDialog::Knob(int knob) const
{
    return knob == GeneratorOwner::kTimebaseB ? GetKnobB() : GetKnobA();
}

void QuorvelDialog::ApplyMode(int mode)
{
    if (!DisplayModeRules::IsStoredMode(mode)) {
        return;
    }
    const int old = state.panel.displayMode.exchange(mode);
    const bool changed = old != mode;
    GuiHop::Run(*this, closing, [this, changed] { ShowModeOnButtons(changed); });
}

void QuorvelDialog::ShowModeOnButtons(bool modeChanged)
{
    const bool history = GetDisplayMode() == DisplayMode::kHistory;
    realtimeButton->SetBackgroundColour(history ? settings.GetButtonColour() : settings.GetSelectedButtonColour());
    historyButton->SetBackgroundColour(history ? settings.GetSelectedButtonColour() : settings.GetButtonColour());
    realtimeButton->Refresh();
    historyButton->Refresh();
    if (modeChanged) {
        timePart->GetHorizont()->UpdateHoldButton();
    }
}

bool QuorvelDialog::IsPortOpen() const
{
    return dataCollector != nullptr && dataCollector->IsPortOpen();
}

bool QuorvelDialog::IsCollectorIdle() const
{
    // With the port closed the collector takes no step and nothing writes the store.
    return !IsPortOpen() || dataCollector->IsIdle();
}

void QuorvelDialog::RequestEraseRedraw()
{
    scope->RequestDraw(false, 0, 0);
}

void QuorvelDialog::SetRangeSwitchNeeded()
{
    dataCollector->SetRangeSwitchNeeded(true);
}

void QuorvelDialog::ReapplyFixedRanges()
{
    for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
        if (settings.ApplyFixedRangePosition(channel)) {
            channelPanels[channel]->GetRange()->Redraw();
        }
    }
}

CommonVariables& QuorvelDialog::GetLiveSettings()
{
    return settings;
}

int QuorvelDialog::GetSampleCapacity() const
{
    return static_cast<int>(GraphControl::GetCapacity());
}

void QuorvelDialog::ShowCoupling(int channel, int coupling)
{
    if (channel == 0 || channel == 1) {
        channelPanels[channel]->SetCoupling(coupling);
    }
}

void QuorvelDialog::RedrawRangeDials()
{
    for (InputPart* panel : channelPanels) {
        panel->GetRange()->Redraw();
    }
}

void QuorvelDialog::UpdateSamplePeriods()
{
    for (TimeControl* knob : {GetKnobA(), GetKnobB()}) {
        knob->UpdateSamplePeriod();
        knob->Redraw();
    }
}

void QuorvelDialog::RaiseKnobBToHeldPeriod(const PeriodValue& held)
{
    TimeControl* knobB = GetKnobB();
    if (knobB->GetValue() < held) {
        knobB->SetValue(held, true);
    } else {
        knobB->Redraw();
    }
}

void QuorvelDialog::ChangeMode(int mode, int length, bool redraw, bool quiet)
{
    const DisplayModeRules::ModeChange plan =
        DisplayModeRules::PlanModeChange(mode, length, redraw, quiet, GetDisplayMode(), IsPortOpen());
    if (plan.reapplyFixedRanges) {
        ReapplyFixedRanges();
    }
    if (plan.start) {
        timePart->GetHorizont()->SetPosition(0);
        ApplyMode(plan.mode);
        state.startPending.store(true);
        dataCollector->RequestSampling(plan.mode, plan.length);
    }
    if (plan.refuse) {
        wxGetApp().Log(kNotConnectedText, LogCategory::General);
    }
    if (plan.cancel) {
        dataCollector->CancelSampling();
        ApplyMode(DisplayMode::kHistory);
    }
    if (plan.raiseKnobB) {
        RaiseKnobBToHeldPeriod(state.sampleStore.GetPeriod());
    }
    if (plan.redrawKnobs) {
        GetKnobA()->Redraw();
        GetKnobB()->Redraw();
    }
    if (plan.eraseRedraw) {
        RequestEraseRedraw();
    }
}

void QuorvelDialog::ChangeTimebaseMode(unsigned int mode)
{
    Horizont* horizont = timePart->GetHorizont();
    const int old = horizont->GetTimebaseMode();
    timePart->SetTimebaseMode(static_cast<int>(mode));
    // The panel takes an unknown mode as TIMEBASE A; decide on what it shows.
    const DisplayModeRules::FollowUp follow =
        DisplayModeRules::AfterHorizontalModeChange(GetDisplayMode(), old, horizont->GetTimebaseMode());
    if (follow.restart) {
        ChangeMode(DisplayMode::kRealtime, 0, true, true);
    }
    if (follow.eraseRedraw) {
        RequestEraseRedraw();
    }
}

void QuorvelDialog::OnTimeControlChanged(TimeControl* knob, const PeriodValue& value, bool redraw)
{
    if (knob == GetKnobA()) {
        SetTimebaseA(value, redraw);
    } else if (knob == GetKnobB()) {
        SetTimebaseB(value, redraw);
    }
}

void QuorvelDialog::SetTimebaseA(const PeriodValue& value, bool redraw)
{
    if (!GetKnobA()->SetValue(value, redraw)) {
        return;
    }
    TimeControl* knobB = GetKnobB();
    if (DisplayModeRules::PullsKnobBDown(value, knobB->GetValue())) {
        knobB->SetValue(value, true);
    }
    const DisplayModeRules::FollowUp follow = DisplayModeRules::AfterTimebaseA(GetDisplayMode());
    if (follow.restart) {
        ChangeMode(DisplayMode::kRealtime, 0, true, true);
    }
    if (follow.eraseRedraw) {
        RequestEraseRedraw();
    }
}

void QuorvelDialog::SetTimebaseB(const PeriodValue& value, bool redraw)
{
    const PeriodValue limited = DisplayModeRules::LimitKnobB(GetKnobA()->GetValue(), value, redraw);
    if (!GetKnobB()->SetValue(limited, redraw)) {
        return;
    }
    const DisplayModeRules::FollowUp follow =
        DisplayModeRules::AfterTimebaseB(GetDisplayMode(), timePart->GetHorizont()->GetTimebaseMode());
    if (follow.restart) {
        ChangeMode(DisplayMode::kRealtime, 0, true, true);
    }
    if (follow.eraseRedraw) {
        RequestEraseRedraw();
    }
}

void QuorvelDialog::StepTimebase(bool up)
{
    if (up) {
        timePart->StepTimebaseUp();
    } else {
        timePart->StepTimebaseDown();
    }
}

void QuorvelDialog::OnSingleShotStarted(int heldPeriodCode)
{
    GuiHop::Run(*this, closing, [this, heldPeriodCode] {
        RaiseKnobBToHeldPeriod(PeriodTable::FindOrNone(heldPeriodCode));
    });
}

void QuorvelDialog::ApplyDeviceSettingsToControls(bool redrawRangeDials)
{
    GuiHop::Run(*this, closing, [this, redrawRangeDials] {
        for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
            InputPart* panel = channelPanels[channel];
            panel->SetCoupling(settings.Coupling[channel].load());
            const int position = settings.VerticalPosition[channel].load();
            if (panel->GetRegPosition() != position) {
                panel->SetRegPosition(position);
            }
        }
        TriggerControl* trigger = timePart->GetTrigger();
        const int level = settings.TriggerLevel.load();
        if (trigger->GetLevelPosition() != level) {
            trigger->SetLevelPosition(level);
        }
        if (redrawRangeDials) {
            channelPanels[0]->GetRange()->Redraw();
            channelPanels[1]->GetRange()->Redraw();
        }
    });
}

GeneratorOwner::IdleWait QuorvelDialog::StopAcquisitionAndWaitForIdle()
{
    // As HOLD does in REALTIME: no new run, HISTORY shown. A run under way
    // still writes the store until it completes or times out.
    dataCollector->CancelSampling();
    ApplyMode(DisplayMode::kHistory);
    const wxLongLong deadline = wxGetLocalTimeMillis() + kIdleWaitMs;
    while (!closing.IsSet()) {
        if (IsCollectorIdle()) {
            return IdleWait::Idle;
        }
        if (wxGetLocalTimeMillis() >= deadline) {
            return IdleWait::StillRunning;
        }
        // Keep the window painting, but let no click start anything meanwhile.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        }
        wxMilliSleep(kIdlePollMs);
    }
    // The close came during the wait (or before it): the caller writes
    // nothing and says nothing, and the program ends as an idle close does.
    return IdleWait::Closing;
}

PeriodValue QuorvelDialog::GetTimebase(int knob) const
{
    return Knob(knob)->GetValue();
}

void QuorvelDialog::SetTimebase(int knob, const PeriodValue& value)
{
    Knob(knob)->SetValue(value, false);
}

void QuorvelDialog::RedrawTimebase(int knob)
{
    Knob(knob)->Redraw();
}

void QuorvelDialog::OnRealtimeClick(wxCommandEvent&)
{
    ChangeMode(DisplayMode::kRealtime, 0, true, false);
}

void QuorvelDialog::OnHistoryClick(wxCommandEvent&)
{
    ChangeMode(DisplayMode::kHistory, 0, true, false);
}

void QuorvelDialog::OnScopeEnterWindow(wxMouseEvent&)
{
    // Not skipped: the scope's canvas takes the wheel from here on.
    scope->GetCanvas()->SetFocus();
}

void QuorvelDialog::OnClose(wxCloseEvent& event)
{
    // Wakes every worker's wait and drops every hop still queued for a
    // window; the modal loop then ends and the destructor joins the workers.
    // The toolkit passes this window no close request while a dialog over it
    // is modal, so the loop that ends is this window's own.
    closing.Set(true);
    event.Skip();
}
