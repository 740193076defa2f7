/*
 * Builds the acquisition-size page: a heading over a sunken box that holds the speed-bound row
 * and, side by side, the high-speed and low-speed class boxes, both produced by BuildSpeedClass
 * from a SpeedClass description. The constructor builds the controls before binding them, because
 * BindControls hands the bindings the control pointers that BuildControls fills. Edits reach the
 * record only through the bindings, and only once SetData has supplied a record. ShowValues
 * reloads the bound choice and the four count entries through the bindings, then writes the four
 * read-only texts directly. The high-speed X-Y limit is read from the record at each check, while
 * the low-speed limit is the capacity fixed at construction.
 */
#include "config/ConfigBuffSetPanel.h"

#include "config/ConfigChoice.h"
#include "config/CountRule.h"
#include "config/EditorLook.h"
#include "settings/CommonVariables.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>
#include <optional>
#include <utility>

namespace {

// Each ID is drawn once at static initialisation, so every instance of this panel in one run
// shares the same IDs.
const wxWindowID ID_PANEL12 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_HIGHLOWBOUND = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_PANEL13 = wxWindow::NewControlId();
const wxWindowID ID_HIGHBOUNF = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_HIGHBUFFSIZE = wxWindow::NewControlId();
const wxWindowID ID_HIGHSINGLESIZE = wxWindow::NewControlId();
const wxWindowID ID_HIGHXYSIZE = wxWindow::NewControlId();
const wxWindowID ID_PANEL14 = wxWindow::NewControlId();
const wxWindowID ID_LOWBOUND = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const wxWindowID ID_LOWBUFFSIZE = wxWindow::NewControlId();
const wxWindowID ID_LOWSINGLESIZE = wxWindow::NewControlId();
const wxWindowID ID_LOWXYSIZE = wxWindow::NewControlId();

constexpr int kBorder = 5;
constexpr int kHeadingPoints = 16;
constexpr int kClassHeadingPoints = 12;
const wxSize kCountSize(120, 22);
// The bound choice's items in microseconds.
constexpr int kSpeedBounds[] = {100, 200, 500};
// Must equal the length of kSpeedBounds and the number of items in the speed-bound choice;
// BindControls uses it for the mapping in both directions.
constexpr int kSpeedBoundCount = 3;

// Counts offered in the combo boxes, largest first; the low-speed list adds 1048575 and 524287
// above the largest high-speed count.
const char* const kHighCounts[] = {"262143", "131071", "65535", "57344", "30720", "23040", "15360", "5040"};
const char* const kLowCounts[] = {"1048575", "524287", "262143", "131071", "65535",
                                  "57344",   "30720",  "23040",  "15360",  "5040"};
// These are indices into kHighCounts or kLowCounts and must stay below that list's length, since
// MakeCount reads choices[selected] directly.
constexpr int kHighXYInitialItem = 7;   // "5040"
constexpr int kLowBuffInitialItem = 0;  // "1048575"
constexpr int kLowSingleInitialItem = 2;  // "262143"
constexpr int kLowXYInitialItem = 4;    // "65535"

const char* const kHighHeading = "高速サンプリング時の設定";
const char* const kLowHeading = "低速サンプリング時の設定";
const char* const kBuffLabel = "通常収集の最大値";
const char* const kSingleLabel = "シングル時の収集数";
const char* const kXyLabel = "X-Y表示時の収集数";

// Tip of the two high-speed counts, which are shown read-only.
const char* const kFirmwareTip =
    "ファームウェアから送られてきた値を\n使用します。\n変更できません。\n";
const char* const kHighXYTip = "ファームウェアのバッファサイズを\n超えることはできません。\n最小値は、240です。";
const char* const kLowTip = "パソコン上に蓄積するので、\n大きな値を設定できます。\n最大値は 1,048,575\n最小値は 240 です。";

using EditorLook::Text;

// Decimal text of a stored count, used both to show counts and as the bindings' formatter.
wxString Number(int value) { return wxString::Format("%d", value); }

wxStaticText* MakeLabel(wxWindow* parent, const char* text, const char* name) {
    return new wxStaticText(parent, wxID_ANY, Text(text), wxDefaultPosition, wxDefaultSize, 0, name);
}

// The box is sunken by default; the bound row and its filler pass wxBORDER_NONE.
wxPanel* MakeBox(wxWindow* parent, wxWindowID id, const char* name, long border = wxBORDER_SUNKEN) {
    return new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, border | wxTAB_TRAVERSAL, name);
}

// Read-only text for a value the user cannot change. A non-default size is kept as the designed
// width, while default-size texts such as the bound follow their sizer.
wxTextCtrl* MakeShownText(wxWindow* parent, wxWindowID id, const wxSize& size, long align, const char* name) {
    auto* text = new wxTextCtrl(parent, id, "Text", wxDefaultPosition, size, wxTE_READONLY | align,
                                wxDefaultValidator, name);
    if (size != wxDefaultSize)
        EditorLook::KeepDesignedWidth(text, size);
    return text;
}

// Precondition: 0 <= selected < itemCount. The combo box has style 0, so it is editable and the
// user can type a count outside the list, which the bindings then check.
wxComboBox* MakeCount(wxWindow* parent, wxWindowID id, const char* const* items, int itemCount, int selected,
                      const wxColour& fieldBack, const char* tip, const char* name) {
    wxArrayString choices;
    for (int i = 0; i < itemCount; ++i)
        choices.Add(items[i]);
    auto* combo = new wxComboBox(parent, id, choices[selected], wxDefaultPosition, kCountSize, choices, 0,
                                 wxDefaultValidator, name);
    combo->SetSelection(selected);
    combo->SetBackgroundColour(fieldBack);
    combo->SetToolTip(Text(tip));
    EditorLook::KeepDesignedWidth(combo, kCountSize);
    return combo;
}

// A label that takes the spare width, then its entry.
wxBoxSizer* Row(wxWindow* label, wxWindow* entry, int entryProportion) {
    // The label takes proportion 1. The counts pass 0 so their entries keep their designed width;
    // the bound passes 1 so its text shares the spare width.
    return EditorLook::LabelledLine(label, entry, 1, entryProportion);
}

// No fixed minimum: GTK's controls grow once realised, and the sizer must
// follow them.
void SetSizerOf(wxWindow* window, wxSizer* sizer) { window->SetSizer(sizer); }

// What sets one speed class (high or low) apart; both are built alike.
struct SpeedClass {
    wxWindowID boxId;
    const char* boxName;
    const char* heading;
    const char* headingName;
    wxFont headingFont;
    const char* boundLabel;
    const char* boundLabelName;
    wxWindowID boundId;
    const char* boundName;
    // Where BuildSpeedClass stores the created bound text: the address of one of the panel's
    // pointer members.
    wxTextCtrl** bound;
    wxWindowID countsId;
    const char* countsName;
    // The items, and the tip, of the counts the user picks.
    const char* const* items;
    int itemCount;
    const char* tip;
    // The buffer, single and X-Y counts: each one the box reports (shown) or
    // one the user picks (chosen, starting on initialItem).
    struct Count {
        const char* labelName;
        wxWindowID id;
        const char* name;
        // Exactly one of shown and chosen is set. BuildSpeedClass tests shown first and otherwise
        // writes through chosen; initialItem matters only for chosen.
        wxTextCtrl** shown;
        wxComboBox** chosen;
        int initialItem;
    } counts[3];
};

// One speed class: its heading, the line of its bound, and the lines of its
// three counts in their inner box.
wxPanel* BuildSpeedClass(wxWindow* parent, const SpeedClass& speed, const wxColour& fieldBack) {
    wxPanel* box = MakeBox(parent, speed.boxId, speed.boxName);
    auto* heading = MakeLabel(box, speed.heading, speed.headingName);
    EditorLook::SetHeadingFont(heading, speed.headingFont);
    auto* boundLabel = MakeLabel(box, speed.boundLabel, speed.boundLabelName);
    *speed.bound = MakeShownText(box, speed.boundId, wxDefaultSize, wxTE_CENTRE, speed.boundName);
    wxPanel* countsBox = MakeBox(box, speed.countsId, speed.countsName);
    // This order must match counts[]: buffer, single, then X-Y.
    const char* const countLabels[] = {kBuffLabel, kSingleLabel, kXyLabel};
    auto* counts = new wxBoxSizer(wxVERTICAL);
    for (int c = 0; c < static_cast<int>(std::size(countLabels)); ++c) {
        const SpeedClass::Count& count = speed.counts[c];
        auto* label = MakeLabel(countsBox, countLabels[c], count.labelName);
        wxWindow* entry = nullptr;
        if (count.shown) {
            // Read-only counts get the firmware tip; chosen ones get the class's tip through
            // MakeCount.
            entry = *count.shown = MakeShownText(countsBox, count.id, kCountSize, 0, count.name);
            entry->SetToolTip(Text(kFirmwareTip));
        } else {
            entry = *count.chosen = MakeCount(countsBox, count.id, speed.items, speed.itemCount, count.initialItem,
                                              fieldBack, speed.tip, count.name);
        }
        counts->Add(Row(label, entry, 0), 0, wxEXPAND);
    }
    SetSizerOf(countsBox, counts);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL | wxEXPAND, kBorder);
    column->Add(Row(boundLabel, *speed.bound, 1), 0, wxEXPAND);
    // The counts box takes the spare height (proportion 1) below the heading and the bound line.
    column->Add(countsBox, 1, wxALL | wxEXPAND, kBorder);
    SetSizerOf(box, column);
    return box;
}

}  // namespace

// fieldBack is a copy of the settings colour taken here, so a later change in live does not reach
// these entries.
ConfigBuffSetPanel::ConfigBuffSetPanel(wxWindow* parent, CommonVariables& live, int capacity, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      sampleCapacity(capacity),
      fieldBack(live.GetInfoBackColour()) {
    // BuildControls must run first, because BindControls passes the controls it creates to the
    // bindings.
    BuildControls();
    BindControls();
}

void ConfigBuffSetPanel::BuildControls() {
    auto* heading = new wxStaticText(this, wxID_ANY, Text("データ収集サイズの設定"), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT13");
    EditorLook::SetHeadingFont(heading, EditorLook::ArialFont(kHeadingPoints));
    wxPanel* outer = MakeBox(this, ID_PANEL12, "ID_PANEL12");

    wxPanel* boundRow = MakeBox(outer, ID_PANEL2, "ID_PANEL2", wxBORDER_NONE);
    auto* boundLabel = MakeLabel(boundRow, "高速サンプリングと低速サンプリングの境界", "ID_STATICTEXT14");
    // The choice starts on item 0. Its item order matches kSpeedBounds, so item i stands for
    // kSpeedBounds[i] microseconds.
    speedBound = ConfigChoice::Create(boundRow, ID_HIGHLOWBOUND, ConfigChoice::Items({"１００μS", "２００μS", "５００μS"}),
                                      0, fieldBack, "ID_HIGHLOWBOUND");
    // An empty panel added with proportion 1 that shares the row's spare width.
    wxPanel* filler = MakeBox(boundRow, ID_PANEL3, "ID_PANEL3", wxBORDER_NONE);
    wxBoxSizer* boundSizer = EditorLook::LabelledLine(boundLabel, speedBound, 1);
    boundSizer->Add(filler, 1, wxALL | wxEXPAND, kBorder);
    SetSizerOf(boundRow, boundSizer);

    // High speed: the buffer and single counts are shown read-only (shown set, chosen null); only
    // the X-Y count is chosen.
    wxPanel* high = BuildSpeedClass(
        outer,
        {ID_PANEL13, "ID_PANEL13", kHighHeading, "ID_STATICTEXT2", EditorLook::ArialFont(kClassHeadingPoints),
         "サンプリング周期　＜", "ID_STATICTEXT16", ID_HIGHBOUNF, "ID_HIGHBOUNF", &highBound, ID_PANEL1, "ID_PANEL1",
         kHighCounts, static_cast<int>(std::size(kHighCounts)), kHighXYTip,
         {{"ID_STATICTEXT1", ID_HIGHBUFFSIZE, "ID_HIGHBUFFSIZE", &highBuffSize, nullptr, 0},
          {"ID_STATICTEXT5", ID_HIGHSINGLESIZE, "ID_HIGHSINGLESIZE", &highSingleSize, nullptr, 0},
          {"ID_STATICTEXT17", ID_HIGHXYSIZE, "ID_HIGHXYSIZE", nullptr, &highXYSize, kHighXYInitialItem}}},
        fieldBack);
    // Low speed: all three counts are chosen from kLowCounts. The heading uses SwissFont, where
    // the high-speed heading uses ArialFont.
    wxPanel* low = BuildSpeedClass(
        outer,
        {ID_PANEL14, "ID_PANEL14", kLowHeading, "ID_STATICTEXT3", EditorLook::SwissFont(kClassHeadingPoints),
         "サンプリング周期　≧", "ID_STATICTEXT15", ID_LOWBOUND, "ID_LOWBOUND", &lowBound, ID_PANEL4, "ID_PANEL4",
         kLowCounts, static_cast<int>(std::size(kLowCounts)), kLowTip,
         {{"ID_STATICTEXT18", ID_LOWBUFFSIZE, "ID_LOWBUFFSIZE", nullptr, &lowBuffSize, kLowBuffInitialItem},
          {"ID_STATICTEXT19", ID_LOWSINGLESIZE, "ID_LOWSINGLESIZE", nullptr, &lowSingleSize, kLowSingleInitialItem},
          {"ID_STATICTEXT20", ID_LOWXYSIZE, "ID_LOWXYSIZE", nullptr, &lowXYSize, kLowXYInitialItem}}},
        fieldBack);

    // Both class boxes have proportion 1, so they split the width equally.
    auto* classes = new wxBoxSizer(wxHORIZONTAL);
    classes->Add(high, 1, wxALL | wxEXPAND, kBorder);
    classes->Add(low, 1, wxALL | wxEXPAND, kBorder);
    auto* outerColumn = new wxBoxSizer(wxVERTICAL);
    outerColumn->Add(boundRow, 0, wxALL | wxEXPAND, kBorder);
    outerColumn->Add(classes, 1, wxEXPAND);
    SetSizerOf(outer, outerColumn);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL | wxEXPAND, kBorder);
    column->Add(outer, 1, wxALL | wxEXPAND, kBorder);
    SetSizerOf(this, column);
}

void ConfigBuffSetPanel::BindControls() {
    // The bound's items stand for their microseconds; a stored bound that no
    // item shows leaves the choice as it was.
    bindings.Choice(speedBound, MemberOf(record, &DispControl::HighLowSpeedBound))
        .Items(
            [](int item) -> std::optional<int> {
                // From item to stored value: item 1 gives 200. An index of -1 (no selection) or 3
                // and above gives no value.
                if (item >= 0 && item < kSpeedBoundCount)
                    return kSpeedBounds[item];
                return std::nullopt;
            },
            [this](int bound) {
                // From stored value to item: 500 gives item 2. A value of 300 matches no item, so
                // the current selection is returned; after a pick, the Then callback reruns
                // ShowValues so both bound texts show the new number.
                for (int item = 0; item < kSpeedBoundCount; ++item)
                    if (bound == kSpeedBounds[item])
                        return item;
                return speedBound->GetSelection();
            })
        .Then([this] { ShowValues(); });
    // The X-Y count of high-speed sampling stays within the box's buffer.
    bindings
        .Entry(highXYSize, MemberOf(record, &DispControl::HighXySize),
               [this](const wxString& text, int* value) {
                   // The upper limit is read from the record at each check. With HighBuffSize at
                   // 15360, the accepted range lies between 240 and 15360. Because the check
                   // dereferences record, it must not run before SetData.
                   return CountRule{kSmallestCount, record->HighBuffSize.load()}.Accept(text, value);
               },
               Number)
        .Colours(fieldBack)
        .Named(Text(kHighHeading) + Text("：") + Text(kXyLabel));
    // One rule serves all three low-speed entries: from kSmallestCount up to the capacity given at
    // construction. The lambda captures it by value.
    const CountRule lowSpeed{kSmallestCount, sampleCapacity};
    const auto acceptLowSpeed = [lowSpeed](const wxString& text, int* value) { return lowSpeed.Accept(text, value); };
    // This table drives the three identical low-speed bindings; each field is a std::atomic<int>
    // member of DispControl reached through its member pointer.
    const struct {
        wxComboBox* entry;
        std::atomic<int> DispControl::*field;
        const char* label;
    } lowCounts[] = {{lowBuffSize, &DispControl::LowBuffSize, kBuffLabel},
                     {lowSingleSize, &DispControl::LowSingleSize, kSingleLabel},
                     {lowXYSize, &DispControl::LowXySize, kXyLabel}};
    // Named gives each entry its class and label, which RefusedEntry reports.
    for (const auto& count : lowCounts)
        bindings.Entry(count.entry, MemberOf(record, count.field), acceptLowSpeed, Number)
            .Colours(fieldBack)
            .Named(Text(kLowHeading) + Text("：") + Text(count.label));
}

// Only stores the pointer; nothing is shown until ShowValues runs.
void ConfigBuffSetPanel::SetData(DispControl* displayRecord) { record = displayRecord; }

void ConfigBuffSetPanel::ShowValues() {
    // Without a record there is nothing to show, and the direct reads below would dereference
    // null.
    if (record == nullptr)
        return;
    // The bound's item and the four counts; ChangeValue: showing a count is
    // not an edit (a combo box's SetValue raises a text event on GTK).
    bindings.Show();
    // The high-speed and low-speed lines show the same stored bound.
    const wxString bound = Number(record->HighLowSpeedBound.load());
    highBound->ChangeValue(bound);
    lowBound->ChangeValue(bound);
    // The high-speed buffer and single counts are only written here; no binding stores them back.
    highBuffSize->ChangeValue(Number(record->HighBuffSize.load()));
    highSingleSize->ChangeValue(Number(record->HighSingleSize.load()));
}

// Only enables or disables the choice; its binding stays in place.
void ConfigBuffSetPanel::EnableSpeedBoundChoice(bool enable) { speedBound->Enable(enable); }

// Delegates to the bindings, which hold the labels given by Named.
wxString ConfigBuffSetPanel::RefusedEntry() const {
    return bindings.RefusedEntry();
}
