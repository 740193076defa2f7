/*
 * Builds the timebase page: a general group (a positions spin, two sample-period choices, two
 * check boxes) above a slow and a fast dial group, each a painted dial panel with a timebase-limit
 * choice. BindControls ties every control to a field of the TimebaseControlDefs that SetData
 * points at, through PageBindings. Their Then actions rebuild the dial geometry and repaint the
 * dials when a value changes. ShowValues must follow SetData: it fills the controls from the
 * record and resets both cursors. Each paint, click or wheel step builds a new TimebaseDialModel
 * from defs, the dial's client size, the cursor, the samples-per-division index and the device
 * limits held in live.
 */
#include "config/ConfigTimebasePanel.h"

#include "config/EditorLook.h"
#include "config/PeriodChoiceTable.h"
#include "config/TimebaseDialPainter.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "settings/TimebaseControlDefs.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

const wxWindowID ID_STATICTEXT6 = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
const wxWindowID ID_NUMPOSITIONS = wxWindow::NewControlId();
const wxWindowID ID_PANEL6 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT7 = wxWindow::NewControlId();
const wxWindowID ID_SLOWESTPERIOD = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT8 = wxWindow::NewControlId();
const wxWindowID ID_FASTESTPERIOD = wxWindow::NewControlId();
const wxWindowID ID_ENABLECHANGE = wxWindow::NewControlId();
const wxWindowID ID_EnableWheel = wxWindow::NewControlId();
const wxWindowID ID_SLOWPANEL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_SLOWERDIAL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_SLOWESTTIMEBASE = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_FASTERDIAL = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT4 = wxWindow::NewControlId();
const wxWindowID ID_FASTESTTIMEBASE = wxWindow::NewControlId();

constexpr int kBorder = 5;
constexpr int kTitlePoints = 16;
constexpr int kGroupTitlePoints = 12;
// The spin starts at this value, and the GTK reader returns it as long as BindControls has not yet
// created positions.
constexpr int kInitialPositions = 14;
const wxSize kSpinSize(52, 22);
const wxSize kLabelSize(120, 14);
// Selected after construction (ShowValues replaces them before the page shows).
constexpr int kInitialSlowestTimebase = 0x1D;  // 10 S/DIV
constexpr int kInitialFastestTimebase = 0x25;  // 200 nS/DIV
constexpr int kInitialSlowestPeriod = 0x5B;    // 500 mS
constexpr int kInitialFastestPeriod = 0x26;    // 2 uS

// A spin control whose text its page reads. GTK parses the text itself when
// the field is left, on Enter and before an arrow steps (and wxWidgets when
// asked for the value); it would clamp whatever digits it finds, or 0 for
// none. Here the page's reading answers instead.
class ReadSpinCtrl : public wxSpinCtrl {
public:
    using Reader = std::function<int(const wxString& text)>;

    // The reader is kept so GTK's text parsing can be sent to the page.
    ReadSpinCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, int min, int max, int initial,
                 const char* name, Reader reader)
        : wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxSP_ARROW_KEYS, min, max, initial, name),
          read(std::move(reader)) {}

#ifdef __WXGTK__
    // The value wxWidgets keeps is whatever the reader returns. For example, with a last valid
    // count of 14, the text "abc" gives 14 instead of GTK's 0. GTKInput_Converted tells the
    // toolkit that *value already holds the result.
    GTKInputResult GTKInput(double* value) const override {
        *value = read(GetTextValue());
        return GTKInput_Converted;
    }
#endif

private:
    Reader read;
};

}  // namespace

// The positions spin control bound to NumPosition. A text the rule accepts
// is stored at once; any other turns red and stores nothing. A step of the
// arrows, or GTK's reading of the text (ReadSpinCtrl), stores the spin's
// value. Showing puts the record's number in as it is.
class BoundPositions : public FieldBinding {
public:
    // Both handlers stay bound for the binding's lifetime. The destructor unbinds them through
    // spin, so the spin must still exist when the binding is destroyed.
    BoundPositions(wxSpinCtrl* spin, FieldOf<int> field, const wxColour& validBackground)
        : spin(spin), field(std::move(field)), validBackground(validBackground) {
        spin->Bind(wxEVT_TEXT, &BoundPositions::OnText, this);
        spin->Bind(wxEVT_SPINCTRL, &BoundPositions::OnSpin, this);
        // The binding gets the same text as the positions label beside the spin.
        SetName(EditorLook::Text("ポジション数"));
    }
    ~BoundPositions() override {
        spin->Unbind(wxEVT_TEXT, &BoundPositions::OnText, this);
        spin->Unbind(wxEVT_SPINCTRL, &BoundPositions::OnSpin, this);
    }

    // What follows a number that was stored.
    BoundPositions& Then(std::function<void()> action) {
        // Only one action is kept: a second Then replaces the first. The return value lets
        // BindControls chain this call onto Add.
        after = std::move(action);
        return *this;
    }

    // The number a text stands for: its own when the rule accepts it, else
    // the last valid one.
    int Read(const wxString& text) const {
        int value = last;
        ConfigTimebasePanel::kPositionsRule.Accept(text, &value);
        return value;
    }

    void Show() override {
        const int* target = field();
        if (target == nullptr)
            return;
        // last is set before SetValue. Any text event that SetValue raises therefore reaches Take
        // with a value equal to last and stores nothing.
        last = *target;
        spin->SetValue(last);
        ShowAccepted(true);
    }
    // A refused text counts only while a record is bound; with no record it is never reported.
    bool HoldsRefusedText() const override { return !accepted && field() != nullptr; }

private:
    // Keeps the flag and the spin's red or normal background in step.
    void ShowAccepted(bool isAccepted) {
        accepted = isAccepted;
        EditorLook::ShowValidity(spin, accepted, validBackground);
    }

    void OnText(wxCommandEvent& event) {
        int value = 0;
        // A refused text leaves last alone, so Read, and GTK's reading through it, still yields
        // the previous valid count.
        ShowAccepted(ConfigTimebasePanel::kPositionsRule.Accept(event.GetString(), &value));
        if (accepted)
            Take(value);
    }

    void OnSpin(wxSpinEvent&) {
        // The value GTK stepped to, or read from the text through Read.
        ShowAccepted(true);
        // GetValue is what GTKInput produced through Read. A refused text therefore gives last
        // here, and Take returns without storing.
        Take(spin->GetValue());
    }

    // An arrow both rewrites the text and changes the value: one store.
    void Take(int value) {
        // An arrow step from 14 to 15 raises both a text event and a spin event. The first stores
        // 15 and sets last; the second sees 15 == last and returns, so the follow-up (geometry
        // update and two repaints) runs once.
        if (value == last)
            return;
        // last is updated before the null check, so the spin's state is tracked even while no
        // record is bound.
        last = value;
        int* target = field();
        if (target == nullptr)
            return;
        *target = value;
        // Runs only after a number was actually written to the record.
        if (after)
            after();
    }

    wxSpinCtrl* const spin;
    const FieldOf<int> field;
    const wxColour validBackground;
    std::function<void()> after;
    // The last valid number the spin held.
    int last = 0;
    // Starts true, so a fresh page reports no refused text.
    bool accepted = true;
};

namespace {

wxStaticText* FixedLabel(wxWindow* parent, wxWindowID id, const char* name, const char* text) {
    auto* label = new wxStaticText(parent, id, EditorLook::Text(text), wxDefaultPosition, kLabelSize, 0, name);
    EditorLook::KeepDesignedWidth(label, kLabelSize);
    return label;
}

wxStaticText* Caption(wxWindow* parent, wxWindowID id, const char* name, const char* text, const wxFont& font) {
    auto* caption = new wxStaticText(parent, id, EditorLook::Text(text), wxDefaultPosition, wxDefaultSize, 0, name);
    EditorLook::SetHeadingFont(caption, font);
    return caption;
}

}  // namespace

// The controls are built first, because BindControls and the event bindings below need their
// pointers.
ConfigTimebasePanel::ConfigTimebasePanel(wxWindow* parent, CommonVariables& liveSettings)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), live(liveSettings) {
    wxStaticText* title =
        Caption(this, ID_STATICTEXT6, "ID_STATICTEXT6", "タイムベースの設定", EditorLook::ArialFont(kTitlePoints));
    wxPanel* general = BuildGeneralGroup();
    // BuildDialGroup fills slowDial/slowestTimebase or fastDial/fastestTimebase as well as
    // returning the group panel.
    slowPanel = BuildDialGroup(false);
    fastPanel = BuildDialGroup(true);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(slowPanel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    groups->Add(fastPanel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(title, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    page->Add(general, 0, wxALL | wxEXPAND, kBorder);
    page->Add(groups, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    SetSizer(page);
    page->SetSizeHints(this);

    // The bindings are created before any SetData; until defs is set, ShowValues returns early and
    // nothing is shown from a record.
    BindControls();
    slowDial->Bind(wxEVT_PAINT, &ConfigTimebasePanel::OnSlowerDialPaint, this);
    fastDial->Bind(wxEVT_PAINT, &ConfigTimebasePanel::OnFasterDialPaint, this);
    slowDial->Bind(wxEVT_LEFT_DOWN, &ConfigTimebasePanel::OnSlowerDialLeftDown, this);
    fastDial->Bind(wxEVT_LEFT_DOWN, &ConfigTimebasePanel::OnFasterDialLeftDown, this);
    slowDial->Bind(wxEVT_MOUSEWHEEL, &ConfigTimebasePanel::OnSlowerDialWheel, this);
    fastDial->Bind(wxEVT_MOUSEWHEEL, &ConfigTimebasePanel::OnFasterDialWheel, this);
    slowDial->Bind(wxEVT_ENTER_WINDOW, &ConfigTimebasePanel::OnSlowerDialEnter, this);
    fastDial->Bind(wxEVT_ENTER_WINDOW, &ConfigTimebasePanel::OnFasterDialEnter, this);
    slowPanel->Bind(wxEVT_ENTER_WINDOW, &ConfigTimebasePanel::OnSlowPanelEnter, this);
    fastPanel->Bind(wxEVT_ENTER_WINDOW, &ConfigTimebasePanel::OnFastPanelEnter, this);
}

wxPanel* ConfigTimebasePanel::BuildGeneralGroup() {
    auto* group = new wxPanel(this, ID_PANEL5, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                              "ID_PANEL5");
    auto* positionsLabel = new wxStaticText(group, ID_STATICTEXT5, EditorLook::Text("ポジション数"), wxDefaultPosition,
                                            wxDefaultSize, 0, "ID_STATICTEXT5");
    numPositions = new ReadSpinCtrl(group, ID_NUMPOSITIONS, kSpinSize, TimebaseControlDefs::kMinPositions,
                                    TimebaseControlDefs::kMaxPositions, kInitialPositions, "ID_NUMPOSITIONS",
                                    [this](const wxString& text) {
                                        // positions is still null while BuildGeneralGroup runs and
                                        // becomes set in BindControls, so the null check covers
                                        // GTK reading the text before then.
                                        return positions != nullptr ? positions->Read(text) : kInitialPositions;
                                    });
    EditorLook::KeepDesignedWidth(numPositions, kSpinSize);
    numPositions->SetBackgroundColour(live.GetInfoBackColour());
    auto* filler = new wxPanel(group, ID_PANEL6, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
                               "ID_PANEL6");
    wxStaticText* slowestLabel = FixedLabel(group, ID_STATICTEXT7, "ID_STATICTEXT7", "最遅サンプリング周期");
    slowestPeriod = MakePeriodChoice(group, ID_SLOWESTPERIOD, "ID_SLOWESTPERIOD", PeriodChoiceTable::SlowestPeriod(),
                                     kInitialSlowestPeriod);
    wxStaticText* fastestLabel = FixedLabel(group, ID_STATICTEXT8, "ID_STATICTEXT8", "最速サンプリング周期");
    fastestPeriod = MakePeriodChoice(group, ID_FASTESTPERIOD, "ID_FASTESTPERIOD", PeriodChoiceTable::FastestPeriod(),
                                     kInitialFastestPeriod);
    enableChange = new wxCheckBox(group, ID_ENABLECHANGE, EditorLook::Text("低速/高速切替許可"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_ENABLECHANGE");
    enableWheel = new wxCheckBox(group, ID_EnableWheel, EditorLook::Text("低速←→高速　マウスホイール切替許可"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "ID_EnableWheel");

    wxBoxSizer* positionsRow = EditorLook::LabelledLine(positionsLabel, numPositions);
    // With proportion 1 the filler takes the row's spare space.
    positionsRow->Add(filler, 1, wxALL | wxEXPAND, kBorder);

    auto* periods = new wxBoxSizer(wxVERTICAL);
    periods->Add(EditorLook::LabelledLine(slowestLabel, slowestPeriod), 0, wxALIGN_CENTER_HORIZONTAL);
    periods->Add(EditorLook::LabelledLine(fastestLabel, fastestPeriod), 0, wxALIGN_CENTER_HORIZONTAL);
    auto* switches = new wxBoxSizer(wxVERTICAL);
    // Each check box gets its own horizontal row, and both rows have proportion 1, so they share
    // the column's height equally.
    for (wxCheckBox* box : {enableChange, enableWheel}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(box, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        switches->Add(row, 1, wxEXPAND);
    }
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // With proportion 1 each, the periods column and the check box column split the group's width
    // equally.
    columns->Add(periods, 1, wxALIGN_CENTER_VERTICAL);
    columns->Add(switches, 1, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(positionsRow, 0, wxEXPAND);
    column->Add(columns, 0, wxEXPAND);
    group->SetSizer(column);
    column->SetSizeHints(group);
    return group;
}

wxPanel* ConfigTimebasePanel::BuildDialGroup(bool fast) {
    // fast picks the ids, names, title face, label, table and initial code, and which members
    // receive the dial and the choice.
    auto* group = new wxPanel(this, fast ? ID_PANEL2 : ID_SLOWPANEL, wxDefaultPosition, wxDefaultSize,
                              wxBORDER_SUNKEN | wxTAB_TRAVERSAL, fast ? "ID_PANEL2" : "ID_SLOWPANEL");
    // The two titles differ in their face only: the slow one asks for Arial.
    wxStaticText* title =
        fast ? Caption(group, ID_STATICTEXT2, "ID_STATICTEXT2", "高速タイムベース",
                       EditorLook::SwissFont(kGroupTitlePoints, true))
             : Caption(group, ID_STATICTEXT1, "ID_STATICTEXT1", "低速タイムベース",
                       EditorLook::ArialFont(kGroupTitlePoints, true));
    auto* dial = new wxPanel(group, fast ? ID_FASTERDIAL : ID_SLOWERDIAL, wxDefaultPosition,
                             wxSize(kDialWidth, kDialHeight), wxBORDER_NONE | wxTAB_TRAVERSAL,
                             fast ? "ID_FASTERDIAL" : "ID_SLOWERDIAL");
    // Equal minimum and maximum sizes keep the sizer from resizing the dial. MakeDialModel still
    // falls back to these constants while the client size is zero.
    dial->SetMinSize(wxSize(kDialWidth, kDialHeight));
    dial->SetMaxSize(wxSize(kDialWidth, kDialHeight));
    // The paint handler fills every pixel.
    dial->SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxStaticText* label =
        fast ? FixedLabel(group, ID_STATICTEXT4, "ID_STATICTEXT4", "最高速タイムベース")
             : FixedLabel(group, ID_STATICTEXT3, "ID_STATICTEXT3", "最低速タイムベース");
    wxChoice* choice =
        fast ? MakePeriodChoice(group, ID_FASTESTTIMEBASE, "ID_FASTESTTIMEBASE", PeriodChoiceTable::FastestTimebase(),
                                kInitialFastestTimebase)
             : MakePeriodChoice(group, ID_SLOWESTTIMEBASE, "ID_SLOWESTTIMEBASE", PeriodChoiceTable::SlowestTimebase(),
                                kInitialSlowestTimebase);
    (fast ? fastDial : slowDial) = dial;
    (fast ? fastestTimebase : slowestTimebase) = choice;

    wxBoxSizer* row = EditorLook::LabelledLine(label, choice);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    column->Add(dial, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    column->Add(row, 0, wxALL | wxEXPAND, kBorder);
    group->SetSizer(column);
    column->SetSizeHints(group);
    return group;
}

wxChoice* ConfigTimebasePanel::MakePeriodChoice(wxWindow* parent, wxWindowID id, const char* name,
                                                const PeriodChoiceTable& table, int initialCode) {
    // The choice's items are the table's texts in table order, so an item index is also an index
    // into the table's codes.
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, table.Texts(), 0, wxDefaultValidator,
                                name);
    SelectCode(choice, table, initialCode);
    return choice;
}

void ConfigTimebasePanel::SelectCode(wxChoice* choice, const PeriodChoiceTable& table, int code) {
    // A code missing from the table gives -1, which clears the selection (wxNOT_FOUND).
    choice->SetSelection(FindCodeIndex(code, table.Codes().data(), table.Count()));
}

void ConfigTimebasePanel::BindControls() {
    // A new number of positions changes the geometry of both dials.
    positions = &bindings
                     .Add(std::make_unique<BoundPositions>(numPositions, MemberOf(defs, &TimebaseControlDefs::NumPosition),
                                                           live.GetInfoBackColour()))
                     .Then([this] {
                         // The number of positions affects both dials, so the geometry is rebuilt
                         // before either dial repaints.
                         defs->UpdateDialGeometry();
                         RedrawDial(false);
                         RedrawDial(true);
                     });
    // A period choice's items stand for the table entries of their codes; a
    // pick repaints the dial under it.
    const struct {
        wxChoice* choice;
        PeriodValue TimebaseControlDefs::*field;
        // The item lambdas capture this reference, so they refer to the table objects the
        // PeriodChoiceTable accessors return. Those objects must outlive the bindings.
        const PeriodChoiceTable& table;
        bool fast;
    } periods[] = {
        {slowestTimebase, &TimebaseControlDefs::SlowSpeedMax, PeriodChoiceTable::SlowestTimebase(), false},
        {fastestTimebase, &TimebaseControlDefs::FastSpeedStart, PeriodChoiceTable::FastestTimebase(), true},
        {slowestPeriod, &TimebaseControlDefs::SlowestPeriod, PeriodChoiceTable::SlowestPeriod(), false},
        {fastestPeriod, &TimebaseControlDefs::FastestPeriod, PeriodChoiceTable::FastestPeriod(), true},
    };
    for (const auto& period : periods) {
        const PeriodChoiceTable& table = period.table;
        const bool fast = period.fast;
        bindings.Choice(period.choice, MemberOf(defs, period.field))
            .Items(
                [&table](int item) -> std::optional<PeriodValue> {
                    // An item at or beyond Count, or a table code that PeriodTable does not know,
                    // gives nullopt instead of a value.
                    const PeriodValue* value = item < table.Count() ? PeriodTable::Find(table.At(item).code) : nullptr;
                    return value != nullptr ? std::optional<PeriodValue>(*value) : std::nullopt;
                },
                [&table](PeriodValue value) { return FindCodeIndex(value.Code(), table.Codes().data(), table.Count()); })
            .Then([this, fast] { RedrawDial(fast); });
    }
    bindings.CheckBox(enableChange, MemberOf(defs, &TimebaseControlDefs::ChangeEnable)).Then([this] {
        // Follows the check box whenever it changes the record. ShowValues sets the same enable
        // state after showing the record.
        slowestTimebase->Enable(defs->ChangeEnable);
    });
    // Has no follow-up action: this flag does not affect either dial.
    bindings.CheckBox(enableWheel, MemberOf(defs, &TimebaseControlDefs::ContiguousEnable));
}

int ConfigTimebasePanel::FindCodeIndex(int code, const int* table, int count) {
    // A linear scan that returns the first match. For example, with the codes {5, 7, 7}, code 7
    // gives 1; with count 0 or no match it gives -1.
    for (int i = 0; i < count; ++i)
        if (table[i] == code)
            return i;
    return -1;
}

// Only stores the pointer: it neither shows values nor repaints, so ShowValues has to follow.
void ConfigTimebasePanel::SetData(TimebaseControlDefs* edited) { defs = edited; }

void ConfigTimebasePanel::ShowValues() {
    // With no record the controls keep whatever they last showed.
    if (defs == nullptr)
        return;
    bindings.Show();
    slowestTimebase->Enable(defs->ChangeEnable);
    // Each dial highlights the limit chosen under it.
    fastCursor = 0;
    // With NumPosition 14 the slow cursor becomes 13, the last position. Neither dial is repainted
    // here.
    slowCursor = defs->NumPosition - 1;
}

// Only stored; the next paint, hit test or wheel step builds its model with the new index.
void ConfigTimebasePanel::SetSamplesPerDivIndex(int index) { samplesPerDivIndex = index; }

TimebaseDialModel ConfigTimebasePanel::MakeDialModel(bool fast) const {
    const wxSize size = GetDial(fast)->GetClientSize();
    SamplingLimits deviceLimits;
    // The box's limits: what the front panel's knob applies as well.
    deviceLimits.deviceSlowest = live.GetDeviceConf().GetSlowestPeriod();
    deviceLimits.deviceFastest = live.GetDeviceConf().GetFastestPeriod();
    // Before layout the client size can be zero, so the designed size stands in for that axis.
    const int width = size.x > 0 ? size.x : kDialWidth;
    const int height = size.y > 0 ? size.y : kDialHeight;
    // Without a record the model is built from a default TimebaseControlDefs, so a hit test or
    // wheel step still has a model to work with.
    if (defs == nullptr) {
        const TimebaseControlDefs defaults;
        return TimebaseDialModel(width, height, defaults, fast, GetCursor(fast), samplesPerDivIndex, deviceLimits);
    }
    return TimebaseDialModel(width, height, *defs, fast, GetCursor(fast), samplesPerDivIndex, deviceLimits);
}

void ConfigTimebasePanel::DrawDial(wxDC& dc, bool fast) {
    wxPanel* dial = GetDial(fast);
    // With no record the dial is only cleared to its background colour. This matters because
    // wxBG_STYLE_PAINT leaves the background to this handler.
    if (defs == nullptr) {
        dc.SetBackground(wxBrush(dial->GetBackgroundColour()));
        dc.Clear();
        return;
    }
    const TimebaseDialModel model = MakeDialModel(fast);
    TimebaseDialPainter(dc, model, *defs, fast, dial->GetBackgroundColour(), dial->GetFont()).Paint();
}

void ConfigTimebasePanel::RedrawDial(bool fast) {
    // Index 1 counts the fast dial and index 0 the slow one. Refresh(false) skips erasing the
    // background, since painting covers every pixel, and Update paints at once instead of waiting
    // for the next idle time.
    ++redraws[fast ? 1 : 0];
    wxPanel* dial = GetDial(fast);
    dial->Refresh(false);
    dial->Update();
}

int ConfigTimebasePanel::HitTestDial(bool fast, const wxPoint& point) const {
    // Builds a new model, so the hit test reflects the dial's current size, the record and the
    // cursor.
    return MakeDialModel(fast).HitTest(point.x, point.y);
}

void ConfigTimebasePanel::ClickDial(bool fast, const wxPoint& point) {
    if (defs == nullptr)
        return;
    const int position = HitTestDial(fast, point);
    // A miss (-1) keeps the cursor. A hit moves only the preview cursor; the record is not
    // written.
    if (position < 0)
        return;
    Cursor(fast) = position;
    RedrawDial(fast);
}

void ConfigTimebasePanel::TurnDial(bool fast, wxMouseEvent& event) {
    if (defs == nullptr)
        return;
    // Horizontal wheels and zero rotation are ignored, so neither a stray horizontal scroll nor an
    // empty event changes the cursor.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0)
        return;
    // WheelCursor works out the new cursor from the old cursor, the rotation and the model's
    // number of positions.
    Cursor(fast) = TimebaseDialModel::WheelCursor(GetCursor(fast), event.GetWheelRotation(),
                                                  MakeDialModel(fast).NumPositions());
    RedrawDial(fast);
}

wxString ConfigTimebasePanel::RefusedEntry() const {
    // Passes on whatever PageBindings reports; on this page the positions spin is the only text
    // binding.
    return bindings.RefusedEntry();
}

void ConfigTimebasePanel::OnSlowerDialPaint(wxPaintEvent&) {
    // A wxPaintDC may only be created inside a paint handler, so dials are drawn nowhere else. The
    // paint count is raised before drawing.
    wxPaintDC dc(slowDial);
    ++paints[0];
    DrawDial(dc, false);
}

void ConfigTimebasePanel::OnFasterDialPaint(wxPaintEvent&) {
    wxPaintDC dc(fastDial);
    ++paints[1];
    DrawDial(dc, true);
}

void ConfigTimebasePanel::OnSlowerDialLeftDown(wxMouseEvent& event) {
    ClickDial(false, event.GetPosition());
    // Skip lets the default mouse handling go on after the cursor has moved.
    event.Skip();
}

void ConfigTimebasePanel::OnFasterDialLeftDown(wxMouseEvent& event) {
    ClickDial(true, event.GetPosition());
    event.Skip();
}

void ConfigTimebasePanel::OnSlowerDialWheel(wxMouseEvent& event) { TurnDial(false, event); }

void ConfigTimebasePanel::OnFasterDialWheel(wxMouseEvent& event) { TurnDial(true, event); }

void ConfigTimebasePanel::OnSlowerDialEnter(wxMouseEvent& event) {
    // Wheel events go to the window with the focus.
    slowDial->SetFocus();
    event.Skip();
}

void ConfigTimebasePanel::OnFasterDialEnter(wxMouseEvent& event) {
    // Gives the fast dial the focus, for the same reason as the slow dial.
    fastDial->SetFocus();
    event.Skip();
}

void ConfigTimebasePanel::OnSlowPanelEnter(wxMouseEvent& event) {
    // Entering the group outside its dial gives the focus to the group's choice, so wheel events
    // there go to the choice and not to the dial.
    slowestTimebase->SetFocus();
    event.Skip();
}

void ConfigTimebasePanel::OnFastPanelEnter(wxMouseEvent& event) {
    fastestTimebase->SetFocus();
    event.Skip();
}
