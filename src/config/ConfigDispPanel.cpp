/*
 * Builds the display page: the axis panel, a hold-off box with an entry and spin arrows, a
 * samples-per-division choice, and the acquisition-size panel below them. SetData hands one
 * DispControl record to this panel and both sub-panels, and ShowValues refreshes this panel's
 * controls before theirs. Typed hold-off text and spin steps both pass through the entry binding's
 * check before reaching HoldOff; the arrows are then set from the accepted count. The
 * samples-per-division choice is bound with OnCollect, tying it to the bindings' Collect, which
 * CollectValues runs.
 */
#include "config/ConfigDispPanel.h"

#include "config/ConfigAxisPanel.h"
#include "config/ConfigBuffSetPanel.h"
#include "config/ConfigChoice.h"
#include "config/CountRule.h"
#include "config/EditorLook.h"
#include "config/SpinArrows.h"
#include "settings/CommonVariables.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Drawn once at static initialisation and shared by every instance of this panel.
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();
const wxWindowID ID_HOLDOFFTIMER = wxWindow::NewControlId();
const wxWindowID ID_HOLDOFFUPDOWN = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_PANEL6 = wxWindow::NewControlId();
const wxWindowID ID_PANEL7 = wxWindow::NewControlId();
const wxWindowID ID_CHOICE1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();

constexpr int kBorder = 5;
// kSpacerBorder is the border around the empty spacer that indents the note under the entry line.
constexpr int kNoteBorder = 1;
constexpr int kSpacerBorder = 13;
constexpr int kHeadingPoints = 14;
// The hold-off entry's designed size, kept as its width by KeepDesignedWidth.
const wxSize kHoldOffSize(28, 22);
// What the settings file loads back: a count the loader would refuse is not
// accepted here either (a negative one included).
const CountRule kHoldOffRule{DispControl::kHoldOffMin, ConfigDispPanel::kHoldOffMax};

using EditorLook::Text;

wxPanel* MakeBox(wxWindow* parent, wxWindowID id, const char* name) {
    return new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL, name);
}

wxStaticText* MakeLabel(wxWindow* parent, const char* text, const char* name) {
    return new wxStaticText(parent, wxID_ANY, Text(text), wxDefaultPosition, wxDefaultSize, 0, name);
}

wxStaticText* MakeHeading(wxWindow* parent, const char* text, const char* name) {
    wxStaticText* heading = MakeLabel(parent, text, name);
    EditorLook::SetHeadingFont(heading, EditorLook::SwissFont(kHeadingPoints));
    return heading;
}

// No fixed minimum: GTK's controls grow once realised, and the sizer must
// follow them.
void SetSizerOf(wxWindow* window, wxSizer* sizer) { window->SetSizer(sizer); }

// A heading above an inner sunken box, in a sunken box.
wxBoxSizer* HeadedBox(wxWindow* heading, wxWindow* inner) {
    // The heading keeps its natural height; the inner box takes the spare height and the full
    // width.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL, kBorder);
    column->Add(inner, 1, wxALL | wxEXPAND, kBorder);
    return column;
}

}  // namespace

ConfigDispPanel::ConfigDispPanel(wxWindow* parent, CommonVariables& live, int sampleCapacity, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    const wxColour& fieldBack = live.GetInfoBackColour();

    wxPanel* axisBox = MakeBox(this, ID_PANEL1, "ID_PANEL1");
    // The axis panel sits inside its own sunken box, which sizes to it with a border.
    axisPanel = new ConfigAxisPanel(axisBox, live);
    auto* axisSizer = new wxBoxSizer(wxVERTICAL);
    axisSizer->Add(axisPanel, 1, wxALL | wxEXPAND, kBorder);
    SetSizerOf(axisBox, axisSizer);

    // Hold-off box.
    wxPanel* holdOffBox = MakeBox(this, ID_PANEL3, "ID_PANEL3");
    wxStaticText* holdOffHeading = MakeHeading(holdOffBox, "ホールドオフ時間の設定", "ID_STATICTEXT1");
    wxPanel* holdOffInner = MakeBox(holdOffBox, ID_PANEL4, "ID_PANEL4");
    wxStaticText* holdOffLabel = MakeLabel(holdOffInner, "ホールドオフ時間 =", "ID_STATICTEXT2");
    holdOffEntry = new wxTextCtrl(holdOffInner, ID_HOLDOFFTIMER, "Text", wxDefaultPosition, kHoldOffSize,
                                  wxTE_PROCESS_ENTER, wxDefaultValidator, "ID_HOLDOFFTIMER");
    holdOffEntry->SetBackgroundColour(fieldBack);
    EditorLook::KeepDesignedWidth(holdOffEntry, kHoldOffSize);
    holdOffSpin = new wxSpinButton(holdOffInner, ID_HOLDOFFUPDOWN, wxDefaultPosition, wxDefaultSize,
                                   wxSP_VERTICAL | wxSP_ARROW_KEYS, "ID_HOLDOFFUPDOWN");
    // The spin's range matches kHoldOffRule, so an arrow step never produces a count the entry
    // would refuse.
    holdOffSpin->SetRange(DispControl::kHoldOffMin, kHoldOffMax);
    // The count is typed into the entry; the arrows only step it.
    SpinArrows::TakeNoTypedText(holdOffSpin);
    wxStaticText* unitLabel = MakeLabel(holdOffInner, "× (10 ~ 20) mS", "ID_STATICTEXT3");
    auto* spacer = new wxPanel(holdOffInner, ID_PANEL5, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PANEL5");
    wxStaticText* note = MakeLabel(holdOffInner,
                                   "注：ここで示されるホールドオフ時間は、\nあまり正確ではありません。\n"
                                   "200以下で設定してください。",
                                   "ID_STATICTEXT4");
    auto* entryLine = new wxBoxSizer(wxHORIZONTAL);
    entryLine->Add(holdOffLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    // The entry has no right border, so the arrows sit flush against it.
    entryLine->Add(holdOffEntry, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, kBorder);
    entryLine->Add(holdOffSpin, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, kBorder);
    entryLine->Add(unitLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    auto* noteLine = new wxBoxSizer(wxHORIZONTAL);
    noteLine->Add(spacer, 0, wxALL, kSpacerBorder);
    noteLine->Add(note, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    auto* holdOffLines = new wxBoxSizer(wxVERTICAL);
    holdOffLines->Add(entryLine, 0, wxEXPAND);
    holdOffLines->Add(noteLine, 0, wxALL | wxEXPAND, kNoteBorder);
    SetSizerOf(holdOffInner, holdOffLines);
    SetSizerOf(holdOffBox, HeadedBox(holdOffHeading, holdOffInner));

    // Sampling box.
    wxPanel* samplingBox = MakeBox(this, ID_PANEL6, "ID_PANEL6");
    wxStaticText* samplingHeading = MakeHeading(samplingBox, "サンプリング周期", "ID_STATICTEXT5");
    wxPanel* samplingInner = MakeBox(samplingBox, ID_PANEL7, "ID_PANEL7");
    wxStaticText* samplesLabel = MakeLabel(samplingInner, "サンプル数/DIV", "ID_STATICTEXT6");
    // Bound below without an Items mapping, unlike the speed bound in the buffer panel.
    samplesPerDiv = ConfigChoice::Create(
        samplingInner, ID_CHOICE1,
        ConfigChoice::Items({"  10 Samples / DIV", "  25 Samples / DIV", "  50 Samples / DIV", " 100 Samples / DIV",
                             " 250 Samples / DIV", " 500 Samples / DIV", "1000 Samples / DIV", "2500 Samples / DIV"}),
        0, fieldBack, "ID_CHOICE1");
    SetSizerOf(samplingInner, EditorLook::LabelledLine(samplesLabel, samplesPerDiv));
    SetSizerOf(samplingBox, HeadedBox(samplingHeading, samplingInner));

    wxPanel* buffBox = MakeBox(this, ID_PANEL2, "ID_PANEL2");
    // sampleCapacity passes through only to the buffer panel, where it caps the low-speed counts.
    buffSetPanel = new ConfigBuffSetPanel(buffBox, live, sampleCapacity);
    auto* buffSizer = new wxBoxSizer(wxVERTICAL);
    buffSizer->Add(buffSetPanel, 1, wxALL | wxEXPAND, kBorder);
    SetSizerOf(buffBox, buffSizer);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    // The three upper boxes keep their natural size, centred vertically. The row is centred
    // horizontally and the buffer box is left-aligned below it.
    upper->Add(axisBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upper->Add(holdOffBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    upper->Add(samplingBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(upper, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(buffBox, 0, wxALL | wxALIGN_LEFT, kBorder);
    SetSizerOf(this, column);

    // holdOff keeps the binding returned by this chain, so OnHoldOffSpin can enter text through it
    // later.
    holdOff = &bindings
                   .Entry(holdOffEntry, MemberOf(record, &DispControl::HoldOff),
                          [](const wxString& text, int* value) { return kHoldOffRule.Accept(text, value); },
                          [](int value) { return wxString::Format("%d", value); })
                   .Colours(fieldBack)
                   // A stored count outside the limits (never from the settings
                   // file, which refuses one) shows normal until it is edited.
                   .ShowsValid()
                   .Named(Text("ホールドオフ時間"))
                   .Then([this](int value) { holdOffSpin->SetValue(std::clamp(value, DispControl::kHoldOffMin, kHoldOffMax)); });
    // The choice is tied to the bindings' Collect, which CollectValues runs.
    bindings.Choice(samplesPerDiv, MemberOf(record, &DispControl::NumSamplesPerDiv)).OnCollect();
    // Only the spin is bound here; typed text reaches the record through the entry binding.
    holdOffSpin->Bind(wxEVT_SPIN, &ConfigDispPanel::OnHoldOffSpin, this);
}

void ConfigDispPanel::SetData(DispControl* displayRecord) {
    record = displayRecord;
    // Both sub-panels get the same record, so all three edit one DispControl.
    axisPanel->SetData(displayRecord);
    buffSetPanel->SetData(displayRecord);
}

void ConfigDispPanel::ShowValues() {
    if (record == nullptr)
        return;
    bindings.Show();
    // The value is clamped because a stored count outside the limits, which ShowsValid lets stand,
    // would fall outside the spin's range.
    holdOffSpin->SetValue(std::clamp(record->HoldOff.load(), DispControl::kHoldOffMin, kHoldOffMax));
    // The sub-panels refresh after this panel's own controls.
    axisPanel->ShowValues();
    buffSetPanel->ShowValues();
}

void ConfigDispPanel::CollectValues() { bindings.Collect(); }

wxString ConfigDispPanel::RefusedEntry() const {
    // This panel's entries are asked first; only if none is refused is the buffer panel asked. The
    // axis panel is not asked.
    const wxString own = bindings.RefusedEntry();
    return !own.empty() ? own : buffSetPanel->RefusedEntry();
}

void ConfigDispPanel::OnHoldOffSpin(wxSpinEvent&) {
    // The count as its text: the entry checks and stores it as typed.
    if (record != nullptr)
        holdOff->EnterText(wxString::Format("%d", holdOffSpin->GetValue()));
}
