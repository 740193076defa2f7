/*
 * Builds one input-switching element: a control-type choice, a fixed-coupling choice with its
 * label, a heading, and three sunken rows (DC, GND, AC), each with a label, a note and a ConfigHex
 * byte editor. SetData points the element at an InputSwitchControl record. ShowValues pushes that
 * record into the controls through the bindings, then shows or hides parts according to the
 * control type, and CollectValues writes the controls back to the record. ShowValues does nothing
 * until SetData has given it a record.
 */
#include "config/ConfigSwitchElement.h"

#include "config/ConfigHex.h"
#include "config/ConfigChoice.h"
#include "config/EditorLook.h"
#include "config/SwitchElementRules.h"
#include "settings/InputSwitchControl.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Each identifier comes from NewControlId during static initialisation, so each is distinct within
// the process rather than a fixed number.
const wxWindowID ID_CONTROLTYPE = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT6 = wxWindow::NewControlId();
const wxWindowID ID_FIXEDTYPE = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_CONTROLTITLE = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_DCCONNECTIONTEXT = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT4 = wxWindow::NewControlId();
const wxWindowID ID_GNDCONNECTIONTEXT = wxWindow::NewControlId();
const wxWindowID ID_PANEL6 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_ACCONNECTIONTEXT = wxWindow::NewControlId();

constexpr int kMargin = 5;
const wxSize kSpacerSize(10, 20);
const wxSize kHeadingSize(120, 14);
const char* const kNoteText = "（制御できない）";

// A control byte editor bound to its byte: the editor keeps its own value
// while the user clicks, and the byte takes it when the page is collected.
class BoundByte : public FieldBinding {
public:
    // The binding keeps the editor pointer but does not own it; the editor is a child of its row
    // panel.
    BoundByte(ConfigHex* editor, FieldOf<std::atomic<int>> field) : editor(editor), field(std::move(field)) {}

    void Show() override {
        // When field() yields null, Show leaves the editor as it was and Collect writes nothing.
        if (std::atomic<int>* byte = field()) {
            // Value is set before ShowValues so that the editor redraws from the byte just loaded.
            editor->Value = byte->load();
            editor->ShowValues();
        }
    }
    void Collect() override {
        if (std::atomic<int>* byte = field())
            *byte = editor->Value;
    }

private:
    ConfigHex* const editor;
    const FieldOf<std::atomic<int>> field;
};

// A blank 10 by 20 panel; SetMinSize stops the sizer from shrinking it below that size.
wxPanel* Spacer(wxWindow* parent, wxWindowID id, const char* name) {
    auto* spacer = new wxPanel(parent, id, wxDefaultPosition, kSpacerSize, wxBORDER_NONE | wxTAB_TRAVERSAL, name);
    spacer->SetMinSize(kSpacerSize);
    return spacer;
}

}  // namespace

ConfigSwitchElement::ConfigSwitchElement(wxWindow* parent, const wxColour& infoBack, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    using EditorLook::Text;
    controlType = ConfigChoice::Create(this, ID_CONTROLTYPE, ConfigChoice::ControlTypeItems(), kControlFromDevice,
                                      infoBack, "ID_CONTROLTYPE");
    wxPanel* spacer1 = Spacer(this, ID_PANEL3, "ID_PANEL3");
    fixedLabel = new wxStaticText(this, ID_STATICTEXT6, Text("固定接続"), wxDefaultPosition, wxDefaultSize, 0,
                                  "ID_STATICTEXT6");
    fixedType = ConfigChoice::Create(this, ID_FIXEDTYPE, ConfigChoice::Items({"AC 接続", "DC 接続", "GND接続"}), 0,
                                    infoBack, "ID_FIXEDTYPE");
    wxPanel* spacer2 = Spacer(this, ID_PANEL2, "ID_PANEL2");
    heading = new wxStaticText(this, ID_CONTROLTITLE, Text("入力切替制御ビット"), wxDefaultPosition, kHeadingSize,
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "ID_CONTROLTITLE");
    EditorLook::KeepDesignedWidth(heading, kHeadingSize);

    // Rows are stored at their Row index. The column loop adds them in index order, which the Row
    // values decide, not the order of these calls.
    BuildRow(kRowDC, ID_PANEL4, "ID_PANEL4", ID_STATICTEXT2, "ID_STATICTEXT2", "DC 接続", ID_DCCONNECTIONTEXT,
             "ID_DCCONNECTIONTEXT", infoBack);
    BuildRow(kRowGND, ID_PANEL5, "ID_PANEL5", ID_STATICTEXT4, "ID_STATICTEXT4", "ＧＮＤ接続", ID_GNDCONNECTIONTEXT,
             "ID_GNDCONNECTIONTEXT", infoBack);
    BuildRow(kRowAC, ID_PANEL6, "ID_PANEL6", ID_STATICTEXT3, "ID_STATICTEXT3", "ＡＣ 接続", ID_ACCONNECTIONTEXT,
             "ID_ACCONNECTIONTEXT", infoBack);

    auto* firstLine = new wxBoxSizer(wxHORIZONTAL);
    // Each item gets a 5-pixel margin on every side and is centred vertically, so the choices and
    // labels of differing heights line up.
    for (wxWindow* item : std::initializer_list<wxWindow*>{controlType, spacer1, fixedLabel, fixedType, spacer2, heading})
        firstLine->Add(item, 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(firstLine, 0, wxALIGN_CENTER_HORIZONTAL);
    for (wxPanel* row : rows)
        column->Add(row, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxALL | wxEXPAND, kMargin);
    SetSizer(outer);
    // SetSizeHints makes the sizer's minimum the panel's minimum, so a parent sizer cannot squeeze
    // the rows and first line below it.
    outer->SetSizeHints(this);

    // The control type is stored at once and shows the record again: clicks
    // and a coupling chosen since the element was last shown or collected
    // give way to the stored ones.
    bindings.Choice(controlType, MemberOf(record, &InputSwitchControl::ControlType)).Then([this] { ShowValues(); });
    // The fixed-coupling choice lists AC first: its items are not the codes.
    bindings.Choice(fixedType, MemberOf(record, &InputSwitchControl::FixedType))
        .Items(
            [](int item) {
                // A negative result from CodeOfItem is taken as no code and becomes nullopt;
                // ItemOfCode maps a stored code back to its item when shown.
                const int code = SwitchElementRules::CodeOfItem(item);
                return code >= 0 ? std::optional<int>(code) : std::nullopt;
            },
            SwitchElementRules::ItemOfCode)
        .OnCollect();
    // The table pairs each row with its byte member, so each editor is bound to the byte of its
    // own row whatever order the rows were built in.
    const struct {
        Row row;
        std::atomic<int> InputSwitchControl::*byte;
    } bytes[] = {{kRowDC, &InputSwitchControl::ControlByteDC},
                 {kRowAC, &InputSwitchControl::ControlByteAC},
                 {kRowGND, &InputSwitchControl::ControlByteGND}};
    // All three rows are built before this point, so editors[byte.row] is set for every entry.
    for (const auto& byte : bytes)
        bindings.Add(std::make_unique<BoundByte>(editors[byte.row], MemberOf(record, byte.byte)));
}

void ConfigSwitchElement::BuildRow(Row row, wxWindowID panelId, const char* panelName, wxWindowID labelId,
                                   const char* labelName, const char* label, wxWindowID noteId,
                                   const char* noteName, const wxColour& infoBack) {
    auto* panel = new wxPanel(this, panelId, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
                              panelName);
    panel->SetBackgroundColour(infoBack);
    // The label gets proportion 1 in the row sizer, so it takes the spare width and the note and
    // editor stay at the right edge.
    rowLabels[row] = new wxStaticText(panel, labelId, EditorLook::Text(label), wxDefaultPosition, wxDefaultSize, 0,
                                      labelName);
    notes[row] = new wxStaticText(panel, noteId, EditorLook::Text(kNoteText), wxDefaultPosition, wxDefaultSize, 0,
                                  noteName);
    editors[row] = new ConfigHex(panel);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(rowLabels[row], 1, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    line->Add(notes[row], 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    line->Add(editors[row], 0, wxALL | wxALIGN_CENTER_VERTICAL, kMargin);
    panel->SetSizer(line);
    line->SetSizeHints(panel);
    // rows[row] is set last; the constructor reads it only after all three BuildRow calls have
    // returned.
    rows[row] = panel;
}

// Only stores the pointer; nothing changes on screen until ShowValues runs.
void ConfigSwitchElement::SetData(InputSwitchControl* edited) { record = edited; }

void ConfigSwitchElement::ShowValues() {
    if (record == nullptr)
        return;
    // A code outside the items leaves its choice without a selection.
    bindings.Show();
    // Visibility uses the stored control type, read after Show, so it matches what the
    // control-type choice now displays.
    ApplyVisibility(record->ControlType.load());
}

void ConfigSwitchElement::CollectValues() { bindings.Collect(); }

void ConfigSwitchElement::ApplyVisibility(int type) {
    // VisibilityFor returns an optional; for a type with no rule, every part keeps its current
    // visibility.
    const auto shown = SwitchElementRules::VisibilityFor(type);
    if (!shown)
        return;
    for (int row = 0; row < kRows; ++row) {
        notes[row]->Show(shown->notes);
        editors[row]->Show(shown->editors);
        // Each row panel lays itself out again, because hiding its note or editor changes what its
        // own sizer places; the Layout after the loop then places the rows and first line.
        rows[row]->Layout();
    }
    fixedLabel->Show(shown->fixedControls);
    fixedType->Show(shown->fixedControls);
    heading->Show(shown->heading);
    Layout();
}
