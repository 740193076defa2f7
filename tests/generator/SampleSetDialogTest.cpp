// The test-signal dialog in a real window (run under xvfb-run).
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/GeneratorOwner.h"
#include "generator/SampleSet.h"
#include "generator/SampleSetParams.h"
#include "settings/CommonVariables.h"
#include "settings/PeriodTable.h"
#include "store/GraphControl.h"
#include "support/ModalRun.h"
#include "support/Toolkit.h"

namespace {

// Stands in for the main window: two knobs and an acquisition that may or may
// not stop. Records what the dialog asked for, in order.
class FakeOwner : public GeneratorOwner {
public:
    // The owner keeps a reference to the fixture's store, so each snapshot taken at stop reads the
    // store exactly as the dialog left it at that moment.
    explicit FakeOwner(GraphControl& store) : store(store) {}

    // Logs "stop", snapshots the store's period code and first sample, runs duringWait to stand in
    // for events arriving mid-wait, then returns the outcome the test chose. The snapshots let a
    // test prove nothing was replaced before the stop.
    IdleWait StopAcquisitionAndWaitForIdle() override {
        calls.push_back("stop");
        // The store must still hold the old data when the acquisition is stopped.
        periodCodeAtStop = store.GetPeriod().Code();
        firstValueAtStop = store.GetAt(0, 0);
        // Empty unless a test sets it; one test closes the dialog from here to check that a close
        // arriving during the wait ends the dialog.
        if (duringWait)
            duringWait();
        return waitEnds;
    }
    // Knob is 0 or 1 and is not bounds-checked, so only those two indexes may be passed.
    PeriodValue GetTimebase(int knob) const override { return knobs[knob]; }
    // Logs "set" plus the index before storing, so a whole generate compares against a list such
    // as {"stop", "set1", "redraw0", "redraw1"}.
    void SetTimebase(int knob, const PeriodValue& value) override {
        calls.push_back("set" + std::to_string(knob));
        knobs[knob] = value;
    }
    // Redraw only logs; nothing is painted, but its place in the call order is still checked.
    void RedrawTimebase(int knob) override { calls.push_back("redraw" + std::to_string(knob)); }

    GraphControl& store;
    // Idle by default, so a generate goes ahead unless a test sets StillRunning or Closing.
    IdleWait waitEnds = IdleWait::Idle;
    std::function<void()> duringWait;  // what the toolkit delivers while the wait lets events through
    PeriodValue knobs[2] = {PeriodValue(0x18), PeriodValue(0x27)};  // 100 uS, 20 uS
    // Every owner call the dialog made, in order; looping tests clear it per case.
    std::vector<std::string> calls;
    // Both stay zero until StopAcquisitionAndWaitForIdle runs.
    int periodCodeAtStop = 0;
    double firstValueAtStop = 0.0;
};

class SampleSetDialogTest : public ::testing::Test {
protected:
    // owner is built from *store, which works only because store is declared before owner and
    // members are constructed in declaration order. Colours are set first so an accepted entry can
    // be compared with settings.GetEntryBackColour().
    SampleSetDialogTest() : owner(*store) { settings.SetEntryAndPanelColours(); }

    // Messages are captured as (text, caption) pairs so tests can count and read them. ShowValues
    // loads params into the controls; the first two tests show this runs no change handler, so the
    // record keeps its unrounded values.
    std::unique_ptr<SampleSet> Open() {
        auto dialog = std::make_unique<SampleSet>(nullptr, params, *store, owner, settings);
        dialog->SetMessageFunction([this](const wxString& text, const wxString& caption) {
            messages.push_back({text, caption});
        });
        dialog->ShowValues();
        return dialog;
    }

    template <typename T>
    static T* Control(wxWindow* dialog, wxWindowID id) {
        // A missing or wrongly typed control gives nullptr plus a non-fatal failure naming the id.
        T* control = wxDynamicCast(wxWindow::FindWindowById(id, dialog), T);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static wxString Text(wxWindow* dialog, wxWindowID id) { return Control<wxComboBox>(dialog, id)->GetValue(); }
    static bool IsRed(wxWindow* dialog, wxWindowID id) {
        // Refused entries are marked by a pure red background; accepted ones return to the
        // settings' entry colour.
        return Control<wxComboBox>(dialog, id)->GetBackgroundColour() == *wxRED;
    }
    // As the user does: type into an editable box (sends the text event).
    static void Type(wxWindow* dialog, wxWindowID id, const char* text) {
        Control<wxComboBox>(dialog, id)->SetValue(wxString::FromUTF8(text));
    }
    static void Choose(wxWindow* dialog, wxWindowID id, int item) {
        wxChoice* choice = Control<wxChoice>(dialog, id);
        // A programmatic SetSelection emits no wxEVT_CHOICE in wxWidgets, so the event is built by
        // hand with the item in its int and sent through the choice, reaching the dialog's handler
        // as a user pick would.
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->ProcessWindowEvent(event);
    }
    static void Click(wxWindow* dialog, wxWindowID id) {
        wxButton* button = Control<wxButton>(dialog, id);
        // A synthetic wxEVT_BUTTON processed by the button reaches the dialog's handler without a
        // real click.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Runs the dialog modally and clicks a button from inside its loop;
    // kNotEnded when the click left the dialog open.
    static int RunAndClick(SampleSet& dialog, wxWindowID id) {
        // The click runs inside the modal loop so a handler that ends the dialog has a loop to
        // end.
        return RunModal(dialog, [&dialog, id] { Click(&dialog, id); });
    }

    // Declared first, so it is constructed before every other member and destroyed after them.
    ToolkitScope toolkit{Toolkit::Mode::Gui};
    CommonVariables settings;
    SampleSetParams params;
    // Held by pointer; owner keeps a reference to *store for the fixture's whole life.
    std::unique_ptr<GraphControl> store = std::make_unique<GraphControl>();
    FakeOwner owner;
    std::vector<std::pair<wxString, wxString>> messages;
};

// Row ch lists the nine boxes by harmonic, so CoefficientIds(ch)[k] edits CoeffSin[ch][k]; for
// example, ID_COEFFSIN9X2 shows CoeffSin[1][8].
const wxWindowID* CoefficientIds(int ch) {
    static const wxWindowID ids[2][9] = {
        {SampleSet::ID_COEFFSINX1, SampleSet::ID_COEFFSIN2X1, SampleSet::ID_COEFFSIN3X1,
         SampleSet::ID_COEFFSIN4X1, SampleSet::ID_COEFFSIN5X1, SampleSet::ID_COEFFSIN6X1,
         SampleSet::ID_COEFFSIN7X1, SampleSet::ID_COEFFSIN8X1, SampleSet::ID_COEFFSIN9X1},
        {SampleSet::ID_COEFFSINX2, SampleSet::ID_COEFFSIN2X2, SampleSet::ID_COEFFSIN3X2,
         SampleSet::ID_COEFFSIN4X2, SampleSet::ID_COEFFSIN5X2, SampleSet::ID_COEFFSIN6X2,
         SampleSet::ID_COEFFSIN7X2, SampleSet::ID_COEFFSIN8X2, SampleSet::ID_COEFFSIN9X2}};
    return ids[ch];
}

TEST_F(SampleSetDialogTest, OpensShowingTheDefaultsWithoutRunningHandlers) {
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8("サンプル・データ生成"));
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_PERIOD)->GetStringSelection(), "1uS");
    // The period list has 39 entries.
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_PERIOD)->GetCount(), 39u);
    for (wxWindowID id : {SampleSet::ID_WAVESTYLE1, SampleSet::ID_WAVESTYLE2}) {
        EXPECT_EQ(Control<wxChoice>(dialog.get(), id)->GetStringSelection(), wxString::FromUTF8("サイン波"));
    }
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_FREQ1), "1.000");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_FREQ2), "1.200");
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_FREQ_MULTI1)->GetStringSelection(), "x 1 KHz");
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_LEVEL2)->GetStringSelection(), "1V");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_PHASE1), "0.00");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_PHASE2), "0.00");
    // Channel 1 defaults to 1/k for odd harmonics and 0 for even ones (1/3 shows as 0.333333);
    // channel 2 defaults to -1/(2k) (k=3 gives -0.166667).
    const char* ch1[9] = {"1.000000", "0.000000", "0.333333", "0.000000", "0.200000",
                          "0.000000", "0.142857", "0.000000", "0.111111"};
    const char* ch2[9] = {"-0.500000", "-0.250000", "-0.166667", "-0.125000", "-0.100000",
                          "-0.083333", "-0.071429", "-0.062500", "-0.055556"};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(Text(dialog.get(), CoefficientIds(0)[k]), ch1[k]);
        EXPECT_EQ(Text(dialog.get(), CoefficientIds(1)[k]), ch2[k]);
    }
    EXPECT_FALSE(Control<wxPanel>(dialog.get(), SampleSet::ID_CHANNELSYNTHE1)->IsEnabled());
    EXPECT_FALSE(Control<wxPanel>(dialog.get(), SampleSet::ID_CHANNELSYNTHE2)->IsEnabled());
    EXPECT_EQ(dialog->GetErrorBits(), 0u);
    // 1.2 under "x 1 KHz" is 1.2e-3 MHz, that is 0.0012.
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(1), 0.0012);
    // Loading ran no handler: the record is exactly the defaults.
    EXPECT_EQ(params.Freq[1], 1.2);
    EXPECT_FALSE(IsRed(dialog.get(), SampleSet::ID_FREQ1));
}

TEST_F(SampleSetDialogTest, LoadingRoundsTheTextsButNotTheRecord) {
    // The texts keep 3 decimals for frequency, 2 for phase and 6 for coefficients: 1.23456 shows
    // "1.235", 12.3456 shows "12.35", 0.1234567 shows "0.123457".
    params.Freq[0] = 1.23456;
    params.Phase[1] = 12.3456;
    params.CoeffSin[1][8] = 0.1234567;
    auto dialog = Open();
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_FREQ1), "1.235");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_PHASE2), "12.35");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_COEFFSIN9X2), "0.123457");
    // Had a handler run, the record would hold the rounded texts.
    EXPECT_EQ(params.Freq[0], 1.23456);
    EXPECT_EQ(params.Phase[1], 12.3456);
    EXPECT_EQ(params.CoeffSin[1][8], 0.1234567);
    // The getters read the record, not the text: 1.23456 kHz gives 0.00123456 MHz.
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(0), 0.00123456);
    EXPECT_EQ(dialog->GetPhase(1), 12.3456);
}

TEST_F(SampleSetDialogTest, RefusedEntriesTurnRedAndSetTheirBits) {
    auto dialog = Open();
    // Each entry owns one bit (FREQ1 0x01, FREQ2 0x02, PHASE1 0x04, PHASE2 0x08). Zero, negative,
    // empty, non-numeric, infinite and NaN frequencies are refused, as are empty, NaN, infinite
    // and non-numeric phases.
    const struct { wxWindowID id; const char* text; std::uint32_t bit; } cases[] = {
        {SampleSet::ID_FREQ1, "0", 0x01},   {SampleSet::ID_FREQ1, "-1", 0x01},
        {SampleSet::ID_FREQ1, "abc", 0x01}, {SampleSet::ID_FREQ1, "", 0x01},
        {SampleSet::ID_FREQ2, "inf", 0x02}, {SampleSet::ID_FREQ2, "nan", 0x02},
        {SampleSet::ID_PHASE1, "", 0x04},   {SampleSet::ID_PHASE1, "nan", 0x04},
        {SampleSet::ID_PHASE2, "x", 0x08},  {SampleSet::ID_PHASE2, "-inf", 0x08},
    };
    for (const auto& c : cases) {
        Type(dialog.get(), c.id, c.text);
        EXPECT_EQ(dialog->GetErrorBits(), c.bit) << c.text;
        EXPECT_TRUE(IsRed(dialog.get(), c.id)) << c.text;
        // Typing "2" after each refusal must clear the bit and restore the normal colour before
        // the next case starts.
        Type(dialog.get(), c.id, "2");
        EXPECT_EQ(dialog->GetErrorBits(), 0u) << c.text;
        EXPECT_FALSE(IsRed(dialog.get(), c.id)) << c.text;
        EXPECT_EQ(Control<wxComboBox>(dialog.get(), c.id)->GetBackgroundColour(), settings.GetEntryBackColour());
    }
    // An overflowing frequency is refused like text.
    Choose(dialog.get(), SampleSet::ID_FREQ_MULTI1, 12);
    Type(dialog.get(), SampleSet::ID_FREQ1, "1e300");
    EXPECT_EQ(dialog->GetErrorBits(), 0x01u);
    Type(dialog.get(), SampleSet::ID_FREQ1, "2.5");
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(0), 2500.0);
    EXPECT_EQ(params.FreqMulti[0], 12);
}

TEST_F(SampleSetDialogTest, MultiplierAndCoefficientsFollowTheirRules) {
    auto dialog = Open();
    // With the frequency text refused, choosing a multiplier still stores it, but GetFrequencyMHz
    // keeps 0.001 until a valid text arrives.
    Type(dialog.get(), SampleSet::ID_FREQ1, "x");
    Choose(dialog.get(), SampleSet::ID_FREQ_MULTI1, 9);
    EXPECT_EQ(params.FreqMulti[0], 9);
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(0), 0.001);
    EXPECT_EQ(dialog->GetErrorBits(), 0x01u);
    Type(dialog.get(), SampleSet::ID_FREQ1, "2.5");
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(0), 2.5);

    // A channel 2 box refused while channel 2 is not synthesized still counts.
    Type(dialog.get(), CoefficientIds(1)[6], "");
    EXPECT_EQ(dialog->GetErrorBits(), 0x20u);
    EXPECT_TRUE(IsRed(dialog.get(), CoefficientIds(1)[6]));
    EXPECT_EQ(params.CoeffSin[1][6], -1.0 / 14);
    Type(dialog.get(), CoefficientIds(0)[1], "0.5");
    EXPECT_EQ(params.CoeffSin[0][1], 0.5);
    EXPECT_EQ(dialog->GetErrorBits(), 0x20u);
    // Exponent notation is accepted, and clearing channel 2's only refused box clears 0x20.
    Type(dialog.get(), CoefficientIds(1)[6], "1e-3");
    EXPECT_EQ(dialog->GetErrorBits(), 0u);
    EXPECT_EQ(params.CoeffSin[1][6], 0.001);

    // A finite weight that carries the channel's samples out of the double
    // range turns red like any refused entry, and GENERATE stays refused.
    Type(dialog.get(), CoefficientIds(0)[0], "1e308");
    EXPECT_EQ(dialog->GetErrorBits(), 0x10u);
    EXPECT_TRUE(IsRed(dialog.get(), CoefficientIds(0)[0]));
    EXPECT_EQ(params.CoeffSin[0][0], 1.0);
    EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_BUTTON1), kNotEnded);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SampleSetDialogTest, SynthesizedWaveEnablesItsHarmonicsPanel) {
    auto dialog = Open();
    auto* panel2 = Control<wxPanel>(dialog.get(), SampleSet::ID_CHANNELSYNTHE2);
    // Only the synthesized channel's harmonics panel is enabled, and picking another wave disables
    // it again.
    Choose(dialog.get(), SampleSet::ID_WAVESTYLE2, kWaveSynthesized);
    EXPECT_TRUE(panel2->IsEnabled());
    EXPECT_FALSE(Control<wxPanel>(dialog.get(), SampleSet::ID_CHANNELSYNTHE1)->IsEnabled());
    EXPECT_EQ(params.Wave[1], kWaveSynthesized);
    Choose(dialog.get(), SampleSet::ID_WAVESTYLE2, kWaveTriangle);
    EXPECT_FALSE(panel2->IsEnabled());
    EXPECT_EQ(params.Wave[1], kWaveTriangle);
}

TEST_F(SampleSetDialogTest, ReopeningShowsTheAcceptedValues) {
    {
        auto dialog = Open();
        // Item 20 shows as "50uS"; item 14 of the level list, picked below, shows as "50V".
        Choose(dialog.get(), SampleSet::ID_PERIOD, 20);
        Choose(dialog.get(), SampleSet::ID_WAVESTYLE1, kWaveSynthesized);
        Type(dialog.get(), SampleSet::ID_FREQ1, "2.5");
        Choose(dialog.get(), SampleSet::ID_FREQ_MULTI1, 9);
        Choose(dialog.get(), SampleSet::ID_LEVEL1, 14);
        Type(dialog.get(), SampleSet::ID_PHASE1, "-720");
        Type(dialog.get(), CoefficientIds(0)[2], "0.75");
        Type(dialog.get(), SampleSet::ID_FREQ2, "3.3");
        // Accepted entries write params at once and refused ones do not, so after Cancel the
        // record holds 3.3 and the default phase, and the reopened dialog shows no red and no
        // error bits.
        Type(dialog.get(), SampleSet::ID_FREQ2, "abc");  // refused last
        Type(dialog.get(), SampleSet::ID_PHASE2, "");
        EXPECT_EQ(dialog->GetErrorBits(), 0x0Au);
        EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_CANCEL), SampleSet::kResultCancelled);
    }
    // Cancel makes no owner call at all.
    EXPECT_TRUE(owner.calls.empty());
    auto dialog = Open();
    EXPECT_EQ(dialog->GetErrorBits(), 0u);
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_PERIOD)->GetStringSelection(), "50uS");
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_WAVESTYLE1)->GetSelection(), kWaveSynthesized);
    EXPECT_TRUE(Control<wxPanel>(dialog.get(), SampleSet::ID_CHANNELSYNTHE1)->IsEnabled());
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_FREQ1), "2.500");
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_FREQ_MULTI1)->GetStringSelection(), "x 1 MHz");
    EXPECT_EQ(Control<wxChoice>(dialog.get(), SampleSet::ID_LEVEL1)->GetStringSelection(), "50V");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_PHASE1), "-720.00");
    EXPECT_EQ(Text(dialog.get(), CoefficientIds(0)[2]), "0.750000");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_FREQ2), "3.300");
    EXPECT_EQ(Text(dialog.get(), SampleSet::ID_PHASE2), "0.00");
    EXPECT_FALSE(IsRed(dialog.get(), SampleSet::ID_FREQ2));
    EXPECT_FALSE(IsRed(dialog.get(), SampleSet::ID_PHASE2));
    EXPECT_DOUBLE_EQ(dialog->GetFrequencyMHz(0), 2.5);
    EXPECT_DOUBLE_EQ(dialog->GetPhase(0), -720.0);
}

TEST_F(SampleSetDialogTest, GenerateFillsTheStoreAndRaisesTheLowerKnob) {
    // Knob A keeps its setting and knob B is raised to the same code, 0x19, which the store also
    // takes; only the changed knob is set, but both are redrawn.
    params.Period = 24;  // 1mS
    owner.knobs[0] = PeriodValue(0x19);  // knob A at 1 mS: kept
    owner.knobs[1] = PeriodValue(0x28);  // knob B at 200 uS: raised
    auto dialog = Open();
    Choose(dialog.get(), SampleSet::ID_WAVESTYLE2, kWaveSquare);
    Choose(dialog.get(), SampleSet::ID_LEVEL2, 10);
    Type(dialog.get(), SampleSet::ID_FREQ1, "2");
    Choose(dialog.get(), SampleSet::ID_FREQ_MULTI1, 3);  // 2 Hz
    Type(dialog.get(), SampleSet::ID_PHASE1, "90");

    EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_BUTTON1), SampleSet::kResultGenerated);
    EXPECT_TRUE(messages.empty());
    const std::vector<std::string> expected = {"stop", "set1", "redraw0", "redraw1"};
    EXPECT_EQ(owner.calls, expected);
    // 0x16 and 0.5 are the store's starting period code and first sample, so both are still in
    // place at the moment of the stop.
    EXPECT_EQ(owner.periodCodeAtStop, 0x16);   // nothing replaced before the stop
    EXPECT_DOUBLE_EQ(owner.firstValueAtStop, 0.5);
    EXPECT_EQ(owner.knobs[0].Code(), 0x19);
    EXPECT_EQ(owner.knobs[1].Code(), 0x19);
    EXPECT_EQ(store->GetPeriod().Code(), 0x19);
    // Each channel is filled with 100000 samples.
    EXPECT_EQ(store->GetHighWater(0), 100000u);
    EXPECT_EQ(store->GetHighWater(1), 100000u);
    // 2 Hz at 1 mS with phase 90: a cosine of 500 samples per cycle.
    EXPECT_NEAR(store->GetAt(0, 0), 0.5, 1e-12);
    EXPECT_NEAR(store->GetAt(0, 250), -0.5, 1e-9);
    // 1.2 kHz at 1 mS is 1.2 cycles per sample; square of 2 V.
    EXPECT_EQ(store->GetAt(1, 0), -1.0);
    EXPECT_EQ(store->GetAt(1, 1), -1.0);  // frac 0.2
    EXPECT_EQ(store->GetAt(1, 3), 1.0);   // frac 0.6
}

TEST_F(SampleSetDialogTest, GenerateWithARefusedEntryShowsTheMessageAndChangesNothing) {
    auto dialog = Open();
    // A refused phase makes GENERATE stop before any owner call.
    Type(dialog.get(), SampleSet::ID_PHASE2, "east");
    EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_BUTTON1), kNotEnded);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "ERROR DETECTED.");
    EXPECT_EQ(messages[0].first, wxString::FromUTF8(
        "パラメタの設定に問題があります。 \n\n問題を修正してから、もう一度実行してください。"));
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(store->GetPeriod().Code(), 0x16);
    EXPECT_DOUBLE_EQ(store->GetAt(0, 0), 0.5);  // still the test pattern
    EXPECT_EQ(owner.knobs[0].Code(), 0x18);
}

// A wait that does not end idle leaves the store and the knobs as they were:
// an acquisition still running refuses with the message and the dialog stays;
// a close of the main window asked during the wait ends the dialog quietly.
TEST_F(SampleSetDialogTest, AWaitThatDoesNotEndIdleChangesNothing) {
    // One row per non-idle outcome: the expected loop result and whether the busy message appears.
    struct WaitCase {
        GeneratorOwner::IdleWait wait;
        int result;  // of the modal loop; kNotEnded: stayed open
        bool message;
    };
    const WaitCase cases[] = {
        {GeneratorOwner::IdleWait::StillRunning, kNotEnded, true},
        {GeneratorOwner::IdleWait::Closing, SampleSet::kResultCancelled, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.message ? "still running" : "closing");
        messages.clear();
        owner.calls.clear();
        owner.waitEnds = c.wait;
        // A period is chosen so that a generate that did run would change the store; the checks
        // below show it did not.
        params.Period = 30;
        auto dialog = Open();
        EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_BUTTON1), c.result);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].second, "ERROR DETECTED.");
            // A still-running acquisition shows BusyText with the same caption as other refusals.
            EXPECT_EQ(messages[0].first, SampleSet::BusyText());
        } else {
            EXPECT_TRUE(messages.empty());
        }
        const std::vector<std::string> expected = {"stop"};
        EXPECT_EQ(owner.calls, expected);
        EXPECT_EQ(store->GetPeriod().Code(), 0x16);
        EXPECT_DOUBLE_EQ(store->GetAt(0, 0), 0.5);
        EXPECT_EQ(owner.knobs[0].Code(), 0x18);
    }
}

// The wait for the acquisition holds back only the user's input: the
// dialog's close box is still taken and ends the dialog as it always does.
// However the wait then ends, nothing is generated and nothing is shown.
TEST_F(SampleSetDialogTest, ItsCloseBoxDuringTheWaitEndsItWithoutGenerating) {
    // Both outcomes are run to show that even an idle wait generates nothing once the dialog has
    // been closed.
    for (const auto wait : {GeneratorOwner::IdleWait::Idle, GeneratorOwner::IdleWait::StillRunning}) {
        SCOPED_TRACE(wait == GeneratorOwner::IdleWait::Idle ? "idle" : "still running");
        messages.clear();
        owner.calls.clear();
        owner.waitEnds = wait;
        params.Period = 30;
        auto dialog = Open();
        // Captures dialog by reference; it is cleared right after the run so no later stop calls
        // into a dialog that has been destroyed.
        owner.duringWait = [&dialog] { dialog->Close(); };
        // A close from the close box ends the loop with wxID_CANCEL, unlike the Cancel button's
        // kResultCancelled.
        EXPECT_EQ(RunAndClick(*dialog, SampleSet::ID_BUTTON1), wxID_CANCEL);
        owner.duringWait = nullptr;
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(owner.calls, std::vector<std::string>{"stop"});
        EXPECT_EQ(store->GetPeriod().Code(), 0x16);
        EXPECT_DOUBLE_EQ(store->GetAt(0, 0), 0.5);
        EXPECT_EQ(owner.knobs[0].Code(), 0x18);
    }
}

}  // namespace
