// The "表示設定" and "動作設定" buttons in the real main window: what the two
// dialogs change in the running system when they end, and what they leave.
#include "support/ScratchFolder.h"
#include "support/Gestures.h"

#include "app/QuorvelDialog.h"
#include "app/Settings.h"
#include "config/ConfigAppTitle.h"
#include "config/ConfigDispPanel.h"
#include "config/ConfigRangeElement.h"
#include "config/ConfigRangePanel.h"
#include "config/ConfigSet.h"
#include "config/ConfigSwitchElement.h"
#include "config/ConfigSwitchPanel.h"
#include "config/DispSet.h"
#include "config/SwitchElementRules.h"
#include "panel/DcAcSwitch.h"
#include "panel/InputPart.h"
#include "panel/TimeControl.h"
#include "panel/TimePart.h"
#include "settings/CommonVariables.h"
#include "support/ModalRun.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Drives the main window's two settings buttons, with each dialog run by a scripted modal loop,
// and then checks the live settings, the knobs, the labels and the scratch folder. The fixture
// makes the current folder a scratch folder, so any settings file the editor writes lands where
// folder.Names() lists it. Each test first calls OnNextDialog to queue the actions for the dialog
// the next click opens, then clicks the button. The settings panel hands that dialog to the
// installed runner instead of showing it. Messages the panel would show are collected in messages,
// so a test can assert that none appeared.
class EditorButtonsTest : public ::testing::Test {
protected:
    // The dialog is built in the body, after every member initialiser has run, so the app scope
    // and the current folder are already in place. The message function collects each text rather
    // than showing it.
    EditorButtonsTest()
    {
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        settings = dialog->GetSettingsPanel();
        settings->SetMessageFunction([this](const wxString& text, const wxString&) { messages.push_back(text); });
    }

    // The application's settings object, which both dialogs change and every assertion reads.
    CommonVariables& Live() { return app->GetSettings(); }

    // The next dialog a button opens runs actions inside its modal loop.
    template <typename Dialog>
    void OnNextDialog(std::function<void(Dialog&)> actions)
    {
        // The runner takes the place of the dialog's own modal show. If the dialog is not of the
        // expected type, the test records a failure and returns 0 as the dialog's result without
        // running the actions, so the button's handler goes on instead of blocking.
        settings->SetModalRunner([actions](wxDialog& shown) {
            auto* opened = dynamic_cast<Dialog*>(&shown);
            EXPECT_NE(opened, nullptr);
            if (opened == nullptr) {
                return 0;
            }
            // The actions run inside the shown dialog's modal loop and must end it, by clicking
            // one of its buttons or closing it, as each test here does.
            return RunModal(shown, [opened, actions] { actions(*opened); });
        });
    }

    // A button counts as selected only when its background equals the selected-button colour held
    // in the live settings.
    bool IsSelected(wxButton* button) { return button->GetBackgroundColour() == Live().GetSelectedButtonColour(); }

    // Declared first, so it is constructed before the dialog and destroyed after it.
    TestAppScope app{TestApp::Mode::Gui};
    ScratchFolder folder;
    CurrentFolder here{folder.path};
    std::unique_ptr<QuorvelDialog> dialog;
    Settings* settings = nullptr;
    std::vector<wxString> messages;
};

TEST_F(EditorButtonsTest, DisplaySettingsOkRederivesBothKnobsFromTheNewSamplesPerDivision)
{
    // Both knobs slow enough that their sample periods are not at a limit.
    dialog->SetTimebaseA(PeriodValue(0x1A), false);  // 10 mS
    // Passing false with each timebase is the same for both knobs, so they start from the same
    // kind of set-up.
    dialog->SetTimebaseB(PeriodValue(0x19), false);  // 1 mS
    TimeControl* knobs[2] = {dialog->GetKnobA(), dialog->GetKnobB()};
    // Reading knob B's code back confirms that the set call took, before the test relies on it.
    ASSERT_EQ(knobs[1]->GetValue().Code(), 0x19);
    // The sample periods derived under the default samples-per-division, kept to prove that OK
    // changes them.
    const int before[2] = {knobs[0]->GetSamplePeriod().Code(), knobs[1]->GetSamplePeriod().Code()};
    ASSERT_EQ(Live().GetDispControl().NumSamplesPerDiv.load(), 3);  // 100 samples per division

    // Item 0 is picked and then OK pressed, so the change reaches the live settings.
    OnNextDialog<DispSet>([](DispSet& shown) {
        Pick(shown.GetPage()->GetSamplesPerDivChoice(), 0);  // 10 samples per division
        Click(shown.GetOkButton());
    });
    // The click opens the display dialog, which runs the actions queued above.
    Click(settings->GetDisplayButton());

    EXPECT_EQ(Live().GetDispControl().NumSamplesPerDiv.load(), 0);
    for (int k = 0; k < 2; ++k) {
        // The expected period is derived again from the knob's unchanged value, using the live
        // settings after the change, so it reflects the new samples-per-division index 0.
        const PeriodValue* expected = knobs[k]->GetValue().ToSamplingPeriod(Live());
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(knobs[k]->GetSamplePeriod().Code(), expected->Code()) << k;
        // Differing from the earlier period shows that the knob was really re-derived, not merely
        // left consistent with the old setting.
        EXPECT_NE(knobs[k]->GetSamplePeriod().Code(), before[k]) << k;
    }
    EXPECT_TRUE(folder.Names().empty());  // the display settings write no file
}

// The same pick as the OK test, ended by Cancel: the index stays at 3 and knob A's sample period
// is untouched, so a pick takes effect only when OK ends the dialog.
TEST_F(EditorButtonsTest, DisplaySettingsCancelLeavesSettingsAndKnobs)
{
    const int before = dialog->GetKnobA()->GetSamplePeriod().Code();
    OnNextDialog<DispSet>([](DispSet& shown) {
        Pick(shown.GetPage()->GetSamplesPerDivChoice(), 0);
        Click(shown.GetCancelButton());
    });
    Click(settings->GetDisplayButton());
    EXPECT_EQ(Live().GetDispControl().NumSamplesPerDiv.load(), 3);
    EXPECT_EQ(dialog->GetKnobA()->GetSamplePeriod().Code(), before);
}

TEST_F(EditorButtonsTest, SavingTheEditorAppliesTitleFixedRangeAndFixedCoupling)
{
    OnNextDialog<ConfigSet>([](ConfigSet& shown) {
        // Channel 2's range follows channel 1's.
        Pick(Find<wxChoice>(shown.GetRangePage(), ConfigRangePanel::ID_CONTROLTYPE), kControlFixed);
        // Item 2 of the fixed-type choice. The loop below expects range position 2 on both
        // channels, so the fixed range reaches channel 1 as well.
        Pick(Find<wxChoice>(shown.GetRangePage(), ConfigRangePanel::ID_FIXEDTYPE), 2);
        ConfigSwitchElement* channel2 = shown.GetSwitchPage()->GetElement(1);
        Pick(channel2->GetControlTypeChoice(), kControlFixed);
        // ItemOfCode maps the AC coupling code to its item in the choice, so the test does not
        // depend on the order of the items.
        Pick(channel2->GetFixedTypeChoice(), SwitchElementRules::ItemOfCode(kCouplingAC));
        Pick(shown.GetTitlePage()->GetEnableChoice(), 1);
        // ChangeValue sets the text without sending a text event; the save still picks the new
        // title up, as the label check below shows.
        shown.GetTitlePage()->GetTitleEntry()->ChangeValue("Bench scope");
        Click(shown.GetSaveButton());
    });
    Click(settings->GetConfigButton());

    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(Live().RangePosition[ch].load(), 2) << ch;
        // Each channel's volts per division must match its own range table at position 2, not only
        // the stored position.
        EXPECT_EQ(Live().MicroVoltsPerDiv[ch].load(), Live().GetRangeParam(ch, 2).MicroVolts) << ch;
    }
    EXPECT_EQ(Live().Coupling[1].load(), kCouplingAC);
    // The coupling switch of channel 2 must show AC as selected and DC as not selected.
    EXPECT_TRUE(IsSelected(dialog->GetChannelPanel(1)->GetCouplingSwitch()->GetAcButton()));
    EXPECT_FALSE(IsSelected(dialog->GetChannelPanel(1)->GetCouplingSwitch()->GetDcButton()));
    EXPECT_EQ(dialog->GetTitleLabel()->GetLabel(), "Bench scope");
    EXPECT_TRUE(dialog->GetCreditLabel()->IsShown());
    // Saving writes exactly one file into the scratch folder: the settings file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quorvelix.ini"});
    EXPECT_TRUE(messages.empty());
}

// Channel 1 is put in fixed-range mode with fixed type 1 while its position is 5, so the two
// disagree. Discard leaves position 5. The close box re-applies the fixed range, so the position
// becomes 1 and volts per division follow. Neither path writes a file.
TEST_F(EditorButtonsTest, TheCloseBoxRefreshesFixedRangesAndDiscardDoesNot)
{
    Live().GetRangeControl(0).ControlType = kControlFixed;
    Live().GetRangeControl(0).FixedType = 1;
    Live().SetRangePosition(0, 5);

    // Discard ends the editor without refreshing the fixed range.
    OnNextDialog<ConfigSet>([](ConfigSet& shown) { Click(shown.GetDiscardButton()); });
    Click(settings->GetConfigButton());
    EXPECT_EQ(Live().RangePosition[0].load(), 5);

    // Close() raises a close event as the close box would.
    OnNextDialog<ConfigSet>([](ConfigSet& shown) { shown.Close(); });
    Click(settings->GetConfigButton());
    EXPECT_EQ(Live().RangePosition[0].load(), 1);
    EXPECT_EQ(Live().MicroVoltsPerDiv[0].load(), Live().GetRangeParam(0, 1).MicroVolts);
    EXPECT_TRUE(folder.Names().empty());
}

// Each step opens the editor, types the same title and version, sets the enable choice, then saves
// or discards. A discard never changes the labels. A save with enable 1 shows the typed texts and
// the credit label. A save with enable 0 brings back the built-in texts and hides the credit
// label. The third row shows a discarded enable 0 keeping the texts of the save before it.
TEST_F(EditorButtonsTest, TheTitlesFollowASavedEditorAndNeverADiscardedOne)
{
    const auto editTitles = [](int enable, const char* title, const char* version, bool save) {
        return [=](ConfigSet& shown) {
            Pick(shown.GetTitlePage()->GetEnableChoice(), enable);
            shown.GetTitlePage()->GetTitleEntry()->ChangeValue(title);
            shown.GetTitlePage()->GetVersionEntry()->ChangeValue(version);
            Click(save ? shown.GetSaveButton() : shown.GetDiscardButton());
        };
    };
    const struct {
        int enable;
        bool save;
        const char* title;    // the labels afterwards
        const char* version;
        bool creditShown;
    } steps[] = {
        {1, false, "Quorvelix", "Ver. 2.01", false},
        {1, true, "Bench scope", "v2", true},
        {0, false, "Bench scope", "v2", true},
        {0, true, "Quorvelix", "Ver. 2.01", false},
        {1, true, "Bench scope", "v2", true},
    };
    for (const auto& step : steps) {
        OnNextDialog<ConfigSet>(editTitles(step.enable, "Bench scope", "v2", step.save));
        Click(settings->GetConfigButton());
        // Labels each failure with its step, for example "0 discarded".
        const std::string which = std::to_string(step.enable) + (step.save ? " saved" : " discarded");
        EXPECT_EQ(dialog->GetTitleLabel()->GetLabel(), step.title) << which;
        EXPECT_EQ(dialog->GetVersionLabel()->GetLabel(), step.version) << which;
        EXPECT_EQ(dialog->GetCreditLabel()->IsShown(), step.creditShown) << which;
    }
}

// The entry and panel background colours are already in the settings before the editor opens. The
// range page's back panel uses the panel colour, and the editor leaves both colours as they were.
TEST_F(EditorButtonsTest, TheEntryAndPanelColoursAreSetBeforeTheEditorAndLeftByIt)
{
    // The editor's pages and the test-signal dialog read them.
    const wxColour entryBack(255, 255, 225);
    // The panel colour is the platform's button-face colour, so the expectation follows the
    // running theme.
    const wxColour panelBack = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(Live().GetEntryBackColour(), entryBack);
    EXPECT_EQ(Live().GetPanelBackColour(), panelBack);

    wxColour shownPanelBack;
    OnNextDialog<ConfigSet>([&](ConfigSet& shown) {
        // Read inside the modal loop while the pages still exist, before Discard ends the dialog.
        shownPanelBack = Find<wxPanel>(shown.GetRangePage(), ConfigRangeElement::ID_BACKPANEL)->GetBackgroundColour();
        Click(shown.GetDiscardButton());
    });
    Click(settings->GetConfigButton());
    EXPECT_EQ(shownPanelBack, panelBack);
    EXPECT_EQ(Live().GetEntryBackColour(), entryBack);
    EXPECT_EQ(Live().GetPanelBackColour(), panelBack);
}

}  // namespace
