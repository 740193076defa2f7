/*
 * Builds the test-signal dialog's controls, loads them from the parameter record, passes each edit
 * to SampleSetModel and, on GENERATE, has the owner stop the acquisition before
 * WaveformSynthesizer refills the store. Control identifiers are assigned once at static
 * initialisation and gathered per channel by IdsOf, so the same code builds both channel panels.
 * ShowValues must run after construction and before the modal loop: it sets the controls without
 * events. After that, the bound handlers forward every choice, keystroke or Return to the model
 * and paint refused entries red. Generate checks the model's error bits, waits for an idle
 * acquisition, fills both channels and only then raises the timebase knobs; a close box used
 * during that wait is recorded, so that GENERATE then does nothing.
 */
#include "generator/SampleSet.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "generator/GeneratorOwner.h"
#include "generator/SampleSetTables.h"
#include "generator/WaveformSynthesizer.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodValue.h"

// NewControlId hands out a fresh automatic identifier on each call, so no two controls share one.
// These members are the identifiers the header publishes for tests, and they are assigned before
// main runs.
const wxWindowID SampleSet::ID_PERIOD = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_WAVESTYLE1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_FREQ1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_FREQ_MULTI1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_LEVEL1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_PHASE1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSINX1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN2X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN3X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN4X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN5X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN6X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN7X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN8X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN9X1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_CHANNELSYNTHE1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_WAVESTYLE2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_FREQ2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_LEVEL2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_PHASE2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSINX2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN2X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN3X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN4X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN5X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN6X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN7X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN8X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_COEFFSIN9X2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_CHANNELSYNTHE2 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_BUTTON1 = wxWindow::NewControlId();
const wxWindowID SampleSet::ID_CANCEL = wxWindow::NewControlId();

namespace {
// Identifiers used only for layout and labels, plus channel 2's multiplier, which the header does
// not publish as a member.
const wxWindowID ID_STATICTEXT3 = wxWindow::NewControlId();
const wxWindowID ID_PANEL3 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT4 = wxWindow::NewControlId();
const wxWindowID ID_PANEL6 = wxWindow::NewControlId();
const wxWindowID ID_SINEX1 = wxWindow::NewControlId();
const wxWindowID ID_SINE2X1 = wxWindow::NewControlId();
const wxWindowID ID_SINE3X1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL8 = wxWindow::NewControlId();
const wxWindowID ID_PANEL5 = wxWindow::NewControlId();
const wxWindowID ID_SINE4X1 = wxWindow::NewControlId();
const wxWindowID ID_SINE5X1 = wxWindow::NewControlId();
const wxWindowID ID_SINE6X1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL9 = wxWindow::NewControlId();
const wxWindowID ID_PANEL7 = wxWindow::NewControlId();
const wxWindowID ID_SINE7X1 = wxWindow::NewControlId();
const wxWindowID ID_SINE8X1 = wxWindow::NewControlId();
const wxWindowID ID_SINE9X1 = wxWindow::NewControlId();
const wxWindowID ID_PANEL10 = wxWindow::NewControlId();
const wxWindowID ID_PANEL1 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT2 = wxWindow::NewControlId();
const wxWindowID ID_FREQ_MULTI2 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT5 = wxWindow::NewControlId();
const wxWindowID ID_PANEL12 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT7 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT8 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT9 = wxWindow::NewControlId();
const wxWindowID ID_PANEL13 = wxWindow::NewControlId();
const wxWindowID ID_PANEL14 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT10 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT11 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT12 = wxWindow::NewControlId();
const wxWindowID ID_PANEL15 = wxWindow::NewControlId();
const wxWindowID ID_PANEL16 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT13 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT14 = wxWindow::NewControlId();
const wxWindowID ID_STATICTEXT15 = wxWindow::NewControlId();
const wxWindowID ID_PANEL17 = wxWindow::NewControlId();
const wxWindowID ID_PANEL2 = wxWindow::NewControlId();
const wxWindowID ID_PANEL4 = wxWindow::NewControlId();

constexpr int kBorder = 5;
// 120 pixels wide: GTK's drop-down button takes some 35 pixels of the box,
// and "-0.500000" must stay readable in what is left.
const wxSize kCoefficientSize(120, -1);
// Width of the frequency and phase boxes; a height of -1 lets the toolkit choose it.
const wxSize kNumberEntrySize(100, -1);
// Size of the empty panel that starts each harmonics row and indents its coefficients.
const wxSize kSpacerSize(80, 20);
// Three rows of three terms. kHarmonicRows times kTermsPerRow must equal kHarmonicCount, because
// BuildHarmonicsPanel creates a box only for each k = r * kTermsPerRow + t, and the handlers use
// all kHarmonicCount boxes.
constexpr int kTermsPerRow = 3;
// Decimals shown when the record is loaded ("%4.3f", "%4.2f", "%f"), always
// with a decimal point so that the entry reads back as the same number.
constexpr int kFrequencyDecimals = 3;
constexpr int kPhaseDecimals = 2;
constexpr int kCoefficientDecimals = 6;
constexpr int kHarmonicRows = 3;

// An item's index is the wave number passed to the model and compared with kWaveSynthesized, so
// the order must follow the WaveStyle numbering, with the sine first as ShowValues' fallback
// expects.
const char* const kWaveItems[kWaveStyleCount] = {"サイン波",   "矩形波",       "三角波",
                                                 "のこぎり波", "逆のこぎり波", "合成"};
// Shown after each coefficient box. Every label but the last ends in a plus, so the three rows
// read as one sum of nine terms.
const char* const kTermLabels[kHarmonicCount] = {
    "x sin(x)   +", "x sin(2x) +", "x sin(3x) +", "x sin(4x) +", "x sin(5x) +",
    "x sin(6x) +",  "x sin(7x) +", "x sin(8x) +", "x sin(9x)"};

// One channel's control identifiers, referring to the namespace-scope constants instead of copying
// them. The per-row and per-term sets are arrays of pointers because C++ allows no arrays of
// references.
struct ChannelIds {
    const wxWindowID& panel;
    const wxWindowID& label;
    const wxWindowID& waveStyle;
    const wxWindowID& freq;
    const wxWindowID& freqMulti;
    const wxWindowID& level;
    const wxWindowID& phase;
    const wxWindowID& deg;
    const wxWindowID& synthe;
    const wxWindowID* rowSpacer[kHarmonicRows];
    const wxWindowID* rowFiller[kHarmonicRows];
    const wxWindowID* coeff[kHarmonicCount];
    const wxWindowID* term[kHarmonicCount];
};

// Identifier table of channel ch, which must be 0 or 1, since nothing checks it. The table is
// built on the first call, when every identifier above is already assigned; entry k of coeff and
// term belongs to sin((k + 1)x).
const ChannelIds& IdsOf(int ch) {
    static const ChannelIds ids[2] = {
        {ID_PANEL1, ID_STATICTEXT1, SampleSet::ID_WAVESTYLE1,
         SampleSet::ID_FREQ1, SampleSet::ID_FREQ_MULTI1, SampleSet::ID_LEVEL1,
         SampleSet::ID_PHASE1, ID_STATICTEXT4, SampleSet::ID_CHANNELSYNTHE1,
         {&ID_PANEL6, &ID_PANEL5, &ID_PANEL7},
         {&ID_PANEL8, &ID_PANEL9, &ID_PANEL10},
         {&SampleSet::ID_COEFFSINX1, &SampleSet::ID_COEFFSIN2X1, &SampleSet::ID_COEFFSIN3X1,
          &SampleSet::ID_COEFFSIN4X1, &SampleSet::ID_COEFFSIN5X1, &SampleSet::ID_COEFFSIN6X1,
          &SampleSet::ID_COEFFSIN7X1, &SampleSet::ID_COEFFSIN8X1, &SampleSet::ID_COEFFSIN9X1},
         {&ID_SINEX1, &ID_SINE2X1, &ID_SINE3X1,
          &ID_SINE4X1, &ID_SINE5X1, &ID_SINE6X1,
          &ID_SINE7X1, &ID_SINE8X1, &ID_SINE9X1}},
        {ID_PANEL2, ID_STATICTEXT2, SampleSet::ID_WAVESTYLE2,
         SampleSet::ID_FREQ2, ID_FREQ_MULTI2, SampleSet::ID_LEVEL2,
         SampleSet::ID_PHASE2, ID_STATICTEXT5, SampleSet::ID_CHANNELSYNTHE2,
         {&ID_PANEL12, &ID_PANEL14, &ID_PANEL16},
         {&ID_PANEL13, &ID_PANEL15, &ID_PANEL17},
         {&SampleSet::ID_COEFFSINX2, &SampleSet::ID_COEFFSIN2X2, &SampleSet::ID_COEFFSIN3X2,
          &SampleSet::ID_COEFFSIN4X2, &SampleSet::ID_COEFFSIN5X2, &SampleSet::ID_COEFFSIN6X2,
          &SampleSet::ID_COEFFSIN7X2, &SampleSet::ID_COEFFSIN8X2, &SampleSet::ID_COEFFSIN9X2},
         {&ID_STATICTEXT7, &ID_STATICTEXT8, &ID_STATICTEXT9,
          &ID_STATICTEXT10, &ID_STATICTEXT11, &ID_STATICTEXT12,
          &ID_STATICTEXT13, &ID_STATICTEXT14, &ID_STATICTEXT15}},
    };
    return ids[ch];
}

// Choice items from a fixed array of UTF-8 texts. count must not exceed the array's length, since
// nothing else bounds the loop.
wxArrayString Items(const char* const* texts, int count) {
    wxArrayString items;
    for (int i = 0; i < count; ++i) items.Add(wxString::FromUTF8(texts[i]));
    return items;
}

// The same, from a function that returns item i, as the period, multiplier and level tables
// provide.
wxArrayString Items(const char* (*item)(int), int count) {
    wxArrayString items;
    for (int i = 0; i < count; ++i) items.Add(wxString::FromUTF8(item(i)));
    return items;
}

// An editable box with preset items. wxTE_PROCESS_ENTER makes Return send wxEVT_TEXT_ENTER to the
// box, which BindHandlers binds just like typing.
wxComboBox* MakeEntry(wxWindow* parent, wxWindowID id, const wxArrayString& presets,
                      const wxSize& size = wxDefaultSize) {
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, size, presets,
                          wxTE_PROCESS_ENTER);
}

// Selects an item of the record, or the fallback when the record's index lies
// outside the choice.
void Select(wxChoice* choice, int index, int fallback) {
    // For example, with a choice of 6 items, index 4 selects item 4, while 6 or -1 selects the
    // fallback.
    choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : fallback);
}

// The box's current text as a UTF-8 std::string, the form the model's entry methods take.
std::string TextOf(const wxComboBox* entry) { return std::string(entry->GetValue().utf8_str()); }

// The default showMessage: a blocking box with only OK, centred and without a parent window.
void DefaultMessage(const wxString& text, const wxString& caption) {
    wxMessageBox(text, caption, wxOK | wxCENTRE, nullptr);
}

}  // namespace

// These three texts are function-local statics, built on the first call rather than at static
// initialisation; every call returns the same object.
const wxString& SampleSet::ErrorCaption() {
    static const wxString caption("ERROR DETECTED.");
    return caption;
}

const wxString& SampleSet::ErrorText() {
    static const wxString text = wxString::FromUTF8(
        "パラメタの設定に問題があります。 \n\n問題を修正してから、もう一度実行してください。");
    return text;
}

const wxString& SampleSet::BusyText() {
    static const wxString text = wxString::FromUTF8(
        "データ収集が終了しないため、サンプル・データを生成できません。 \n\n"
        "しばらく待ってから、もう一度実行してください。");
    return text;
}

// Keeps references to the record, the store and the owner, which must outlive the dialog. The
// model is built on the same record, so accepted entries reach it directly.
SampleSet::SampleSet(wxWindow* parent, SampleSetParams& record, GraphControl& sampleStore,
                     GeneratorOwner& generatorOwner, const CommonVariables& settings, wxWindowID id)
    : wxDialog(parent, id, wxString::FromUTF8("サンプル・データ生成"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      params(record),
      store(sampleStore),
      owner(generatorOwner),
      model(record),
      showMessage(DefaultMessage),
      validBackground(settings.Colours[CommonVariables::kEntryBackColour]) {
    // Top to bottom: the period row, the two channel panels and the buttons. Each Build method
    // also stores the controls it creates in the members the handlers use.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(BuildPeriodRow(), 0, wxALL | wxEXPAND, kBorder);
    column->Add(BuildChannelPanel(0), 0, wxALL | wxEXPAND, kBorder);
    column->Add(BuildChannelPanel(1), 0, wxALL | wxEXPAND, kBorder);
    column->Add(BuildButtonRow(), 0, wxALL | wxEXPAND, kBorder);
    SetSizer(column);
    // Fit sizes the dialog to what the sizers need, and SetSizeHints makes that size its minimum.
    column->Fit(this);
    column->SetSizeHints(this);
    // Binding comes last because it dereferences the control pointers the Build methods have just
    // set.
    BindHandlers();
}

SampleSet::~SampleSet() = default;

wxPanel* SampleSet::BuildPeriodRow() {
    auto* panel = new wxPanel(this, ID_PANEL3);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(panel, ID_STATICTEXT3, "SAMPLE PERIOD"), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    period = new wxChoice(panel, ID_PERIOD, wxDefaultPosition, wxDefaultSize,
                          Items(SampleSetTables::PeriodItem, SampleSetTables::kPeriodCount));
    row->Add(period, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    panel->SetSizer(row);
    return panel;
}

wxPanel* SampleSet::BuildChannelPanel(int ch) {
    const ChannelIds& ids = IdsOf(ch);
    // The pointers saved in channels[ch] are the handlers' only way to reach this channel's
    // controls.
    ChannelControls& c = channels[ch];
    auto* panel = new wxPanel(this, ids.panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
    row->Add(new wxStaticText(panel, ids.label, ch == 0 ? "CHANNEL 1" : "CHANNEL 2"), 0, flags,
             kBorder);
    c.waveStyle = new wxChoice(panel, ids.waveStyle, wxDefaultPosition, wxDefaultSize,
                               Items(kWaveItems, kWaveStyleCount));
    row->Add(c.waveStyle, 0, flags, kBorder);
    // The literal counts 32 here and 25 for the phase presets must not exceed the preset tables'
    // lengths, since Items reads exactly that many entries.
    c.freq = MakeEntry(panel, ids.freq, Items(SampleSetTables::kFrequencyPresets, 32), kNumberEntrySize);
    row->Add(c.freq, 0, flags, kBorder);
    c.freqMulti = new wxChoice(panel, ids.freqMulti, wxDefaultPosition, wxDefaultSize,
                               Items(SampleSetTables::MultiplierItem, SampleSetTables::kMultiplierCount));
    row->Add(c.freqMulti, 0, flags, kBorder);
    c.level = new wxChoice(panel, ids.level, wxDefaultPosition, wxDefaultSize,
                           Items(SampleSetTables::LevelItem, SampleSetTables::kLevelCount));
    row->Add(c.level, 0, flags, kBorder);
    c.phase = MakeEntry(panel, ids.phase, Items(SampleSetTables::kPhasePresets, 25), kNumberEntrySize);
    row->Add(c.phase, 0, flags, kBorder);
    row->Add(new wxStaticText(panel, ids.deg, "deg"), 0, flags, kBorder);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND);
    // The harmonics panel goes under the row, inside this channel's panel, so it moves and resizes
    // with it.
    column->Add(BuildHarmonicsPanel(panel, ch), 0, wxALL | wxEXPAND, kBorder);
    panel->SetSizer(column);
    return panel;
}

wxPanel* SampleSet::BuildHarmonicsPanel(wxWindow* parent, int ch) {
    const ChannelIds& ids = IdsOf(ch);
    ChannelControls& c = channels[ch];
    // Every coefficient box and term label is a child of c.synthe, so enabling or disabling this
    // one panel greys or restores all nine entries at once.
    c.synthe = new wxPanel(parent, ids.synthe);
    const wxArrayString presets = Items(SampleSetTables::kCoefficientPresets, 12);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    for (int r = 0; r < kHarmonicRows; ++r) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxPanel(c.synthe, *ids.rowSpacer[r], wxDefaultPosition, kSpacerSize), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        for (int t = 0; t < kTermsPerRow; ++t) {
            // k runs through 0 to 8 row by row; for example, r = 2 and t = 1 give k = 7, the box
            // of sin(8x).
            const int k = r * kTermsPerRow + t;
            c.coeff[k] = MakeEntry(c.synthe, *ids.coeff[k], presets, kCoefficientSize);
            row->Add(c.coeff[k], 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
            row->Add(new wxStaticText(c.synthe, *ids.term[k], kTermLabels[k]), 0,
                     wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        }
        // Proportion 1 lets this filler take any spare width, which keeps the nine boxes
        // left-aligned.
        row->Add(new wxPanel(c.synthe, *ids.rowFiller[r]), 1, wxALL | wxEXPAND, kBorder);
        rows->Add(row, 0, wxEXPAND);
    }
    c.synthe->SetSizer(rows);
    return c.synthe;
}

wxSizer* SampleSet::BuildButtonRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    generateButton = new wxButton(this, ID_BUTTON1, "GENERATE");
    row->Add(generateButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    // The stretching panel pushes CANCEL to the right edge, while GENERATE stays at the left.
    row->Add(new wxPanel(this, ID_PANEL4), 1, wxALL | wxEXPAND, kBorder);
    cancelButton = new wxButton(this, ID_CANCEL, "CANCEL");
    row->Add(cancelButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    return row;
}

void SampleSet::BindHandlers() {
    period->Bind(wxEVT_CHOICE, &SampleSet::OnPeriodSelect, this);
    channels[0].waveStyle->Bind(wxEVT_CHOICE, &SampleSet::OnWaveStyle1Select, this);
    channels[1].waveStyle->Bind(wxEVT_CHOICE, &SampleSet::OnWaveStyle2Select, this);
    channels[0].level->Bind(wxEVT_CHOICE, &SampleSet::OnLevel1Select, this);
    channels[1].level->Bind(wxEVT_CHOICE, &SampleSet::OnLevel2Select, this);
    // A new multiplier changes the channel's frequency too, so it runs the frequency handler,
    // which re-reads the box's text with the new multiplier.
    channels[0].freqMulti->Bind(wxEVT_CHOICE, &SampleSet::OnFreq1Change, this);
    channels[1].freqMulti->Bind(wxEVT_CHOICE, &SampleSet::OnFreq2Change, this);
    // An editable box answers its item list, typing and Return alike.
    for (const auto& type : {wxEVT_COMBOBOX, wxEVT_TEXT, wxEVT_TEXT_ENTER}) {
        // wxEVT_TEXT arrives with every keystroke, so an entry turns red, or back, while it is
        // being typed.
        channels[0].freq->Bind(type, &SampleSet::OnFreq1Change, this);
        channels[1].freq->Bind(type, &SampleSet::OnFreq2Change, this);
        channels[0].phase->Bind(type, &SampleSet::OnPhase1Change, this);
        channels[1].phase->Bind(type, &SampleSet::OnPhase2Change, this);
        for (ChannelControls& c : channels) {
            // Every coefficient box of both channels runs the same handler, which re-reads all
            // eighteen boxes.
            for (wxComboBox* box : c.coeff) box->Bind(type, &SampleSet::OnCoefficientChange, this);
        }
    }
    generateButton->Bind(wxEVT_BUTTON, &SampleSet::OnGenerateClick, this);
    cancelButton->Bind(wxEVT_BUTTON, &SampleSet::OnCancelClick, this);
    Bind(wxEVT_CLOSE_WINDOW, &SampleSet::OnClose, this);
}

void SampleSet::ShowValues() {
    // ChangeValue and SetSelection send no events, so no handler runs here.
    model.Load();
    // A default-constructed record supplies the fallback indexes for period, multiplier and level
    // when the record's index lies outside its choice.
    const SampleSetParams defaults;
    Select(period, params.Period, defaults.Period);
    // Numbers outside the choice are drawn as the sine, its first item.
    for (int ch = 0; ch < 2; ++ch) Select(channels[ch].waveStyle, params.Wave[ch], kWaveSine);
    for (int ch = 0; ch < 2; ++ch) {
        // FromCDouble writes a point as the decimal separator whatever the locale, to match the
        // C-locale reading of the entries; for example, 2.5 is shown as 2.500.
        channels[ch].freq->ChangeValue(wxString::FromCDouble(params.Freq[ch], kFrequencyDecimals));
    }
    for (int ch = 0; ch < 2; ++ch) Select(channels[ch].freqMulti, params.FreqMulti[ch], defaults.FreqMulti[ch]);
    for (int ch = 0; ch < 2; ++ch) {
        channels[ch].phase->ChangeValue(wxString::FromCDouble(params.Phase[ch], kPhaseDecimals));
    }
    for (int ch = 0; ch < 2; ++ch) Select(channels[ch].level, params.Level[ch], defaults.Level[ch]);
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < kHarmonicCount; ++k) {
            channels[ch].coeff[k]->ChangeValue(wxString::FromCDouble(params.CoeffSin[ch][k], kCoefficientDecimals));
        }
    }
    // The harmonics panel follows the record's wave number. An out-of-range number, drawn as the
    // sine, therefore also leaves the panel disabled.
    for (int ch = 0; ch < 2; ++ch) {
        ChannelControls& c = channels[ch];
        c.synthe->Enable(params.Wave[ch] == kWaveSynthesized);
        // Puts every entry into the valid state. ShowEntryState repaints only entries whose flag
        // says refused, so on a fresh dialog nothing is repainted.
        ShowEntryState(c.freq, c.freqRefused, false);
        ShowEntryState(c.phase, c.phaseRefused, false);
        for (int k = 0; k < kHarmonicCount; ++k) ShowEntryState(c.coeff[k], c.coeffRefused[k], false);
    }
}

double SampleSet::Waveform(std::uint32_t type, double cycles, double phase,
                           const double* coefficients) {
    return WaveformSynthesizer::Waveform(type, cycles, phase, coefficients);
}

void SampleSet::OnPeriodSelect(wxCommandEvent&) { model.SelectPeriod(period->GetSelection()); }

void SampleSet::OnWaveStyle1Select(wxCommandEvent&) { SelectWave(0); }
void SampleSet::OnWaveStyle2Select(wxCommandEvent&) { SelectWave(1); }

// Forwards the selected index as the wave number and enables the coefficient entries only for the
// synthesized waveform.
void SampleSet::SelectWave(int ch) {
    ChannelControls& c = channels[ch];
    const int wave = c.waveStyle->GetSelection();
    model.SelectWave(ch, wave);
    c.synthe->Enable(wave == kWaveSynthesized);
}

void SampleSet::OnFreq1Change(wxCommandEvent&) { ApplyFrequency(0); }
void SampleSet::OnFreq2Change(wxCommandEvent&) { ApplyFrequency(1); }

// Passes the box's text together with the multiplier's current index, so a change to either
// control re-evaluates the pair; the model's verdict then colours the box.
void SampleSet::ApplyFrequency(int ch) {
    ChannelControls& c = channels[ch];
    const bool accepted = model.EnterFrequency(ch, TextOf(c.freq), c.freqMulti->GetSelection());
    ShowEntryState(c.freq, c.freqRefused, !accepted);
}

void SampleSet::OnLevel1Select(wxCommandEvent&) { model.SelectLevel(0, channels[0].level->GetSelection()); }
void SampleSet::OnLevel2Select(wxCommandEvent&) { model.SelectLevel(1, channels[1].level->GetSelection()); }

void SampleSet::OnPhase1Change(wxCommandEvent&) { ApplyPhase(0); }
void SampleSet::OnPhase2Change(wxCommandEvent&) { ApplyPhase(1); }

void SampleSet::ApplyPhase(int ch) {
    ChannelControls& c = channels[ch];
    const bool accepted = model.EnterPhase(ch, TextOf(c.phase));
    ShowEntryState(c.phase, c.phaseRefused, !accepted);
}

void SampleSet::OnCoefficientChange(wxCommandEvent&) {
    // Collects the texts of both channels' nine boxes, lets the model judge them together and
    // repaints each box from its own verdict, whichever box sent the event.
    std::string texts[2][kHarmonicCount];
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < kHarmonicCount; ++k) texts[ch][k] = TextOf(channels[ch].coeff[k]);
    }
    bool accepted[2][kHarmonicCount];
    model.EnterCoefficients(texts, accepted);
    for (int ch = 0; ch < 2; ++ch) {
        ChannelControls& c = channels[ch];
        for (int k = 0; k < kHarmonicCount; ++k) {
            ShowEntryState(c.coeff[k], c.coeffRefused[k], !accepted[ch][k]);
        }
    }
}

void SampleSet::ShowEntryState(wxComboBox* entry, bool& refused, bool nowRefused) {
    // Returns early when the state is unchanged, so a keystroke in an already valid box costs no
    // repaint.
    if (refused == nowRefused) return;
    refused = nowRefused;
    entry->SetBackgroundColour(nowRefused ? *wxRED : validBackground);
    // Update paints the area Refresh has just invalidated at once instead of at the next idle
    // time, so the colour follows each keystroke.
    entry->Refresh();
    entry->Update();
}

SampleSet::Outcome SampleSet::Generate() {
    // Refused entries are reported before anything else, so the acquisition is never stopped for a
    // generation that cannot take place.
    if (model.ErrorBits() != 0) {
        showMessage(ErrorText(), ErrorCaption());
        return Outcome::Refused;
    }
    // The device link would otherwise keep writing blocks into the channels
    // being refilled here.
    waitingForAcquisition = true;
    // This call can block for some seconds while events still run; OnClose sees
    // waitingForAcquisition set only during this call.
    const GeneratorOwner::IdleWait waited = owner.StopAcquisitionAndWaitForIdle();
    waitingForAcquisition = false;
    // A close of this dialog during the wait overrides every result of the wait, even Idle:
    // nothing is generated or shown, and the close itself ends the dialog.
    if (closedDuringTheWait)
        return Outcome::Closed;
    switch (waited) {
    case GeneratorOwner::IdleWait::Idle: break;
    case GeneratorOwner::IdleWait::StillRunning:
        showMessage(BusyText(), ErrorCaption());
        return Outcome::Refused;
    case GeneratorOwner::IdleWait::Closing: return Outcome::Closing;
    }
    // The samples' period comes from the model, and RaiseTimebases later compares the knobs with
    // this same value.
    const PeriodValue samplePeriod = model.Period();
    // The wave numbers come from the choices, not from the record; a number outside WaveStyle
    // gives the sine, as ChannelSynthesis states.
    const ChannelSynthesis synthesis[2] = {
        model.Channel(0, static_cast<std::uint32_t>(channels[0].waveStyle->GetSelection())),
        model.Channel(1, static_cast<std::uint32_t>(channels[1].waveStyle->GetSelection()))};
    // Fill must come before RaiseTimebases. In HISTORY a knob refuses values below the held data's
    // sample period, so the knobs are set only once the store holds the new data.
    WaveformSynthesizer::Fill(store, samplePeriod, synthesis);
    RaiseTimebases(samplePeriod);
    return Outcome::Generated;
}

void SampleSet::RaiseTimebases(const PeriodValue& samplePeriod) {
    // This only raises knobs. With a 10 µs sample period, a knob at 1 µs is set to 10 µs, while
    // one at 1 ms keeps its value.
    for (const int knob : {GeneratorOwner::kTimebaseA, GeneratorOwner::kTimebaseB}) {
        if (owner.GetTimebase(knob) < samplePeriod) owner.SetTimebase(knob, samplePeriod);
    }
    // Both knobs are redrawn after both have been set, even when neither changed.
    owner.RedrawTimebase(GeneratorOwner::kTimebaseA);
    owner.RedrawTimebase(GeneratorOwner::kTimebaseB);
}

void SampleSet::OnGenerateClick(wxCommandEvent&) {
    switch (Generate()) {
    case Outcome::Generated: EndModal(kResultGenerated); break;
    // A guard only: the toolkit passes the main window no close while this
    // dialog is modal. Should the program close anyway, this dialog's loop
    // must not keep it alive.
    case Outcome::Closing: EndModal(kResultCancelled); break;
    // Refused keeps the dialog open so the user can correct the entries or retry. Closed needs no
    // EndModal, because the close box's own handling ends the dialog.
    case Outcome::Closed:
    case Outcome::Refused: break;
    }
}

// Ends the modal loop without generating, so the store and the knobs stay as they were.
void SampleSet::OnCancelClick(wxCommandEvent&) { EndModal(kResultCancelled); }

void SampleSet::OnClose(wxCloseEvent& event) {
    // Ends the dialog as the close box always does; one closed while GENERATE
    // waits then generates nothing and says nothing once the wait is over.
    if (waitingForAcquisition)
        closedDuringTheWait = true;
    // Skip lets the dialog's default close handling run, which ends it; the flag only changes what
    // Generate does once the wait returns.
    event.Skip();
}
