/*
 * Tests the vertical section's channel and mode rules twice: on VerticalModeState alone, by
 * calling its toggles and selectors, and through the Vertical panel, by clicking its buttons on
 * the PanelFixture's frame. The panel tests read back the shared state, the buttons' enabled and
 * selected looks, and the owner's count of erase redraws. That count rises by one for each click
 * the rules accept and stays put for a refused one.
 */
#include "PanelFixture.h"
#include "panel/Vertical.h"
#include "panel/VerticalModeState.h"

namespace {

TEST(VerticalModeState, AddAndXyNeedBothChannels) {
    VerticalModeState s;
    // Both channels start on; with channel 1 off, ADD and XY are refused and the mode stays NORM.
    s.ToggleOn(1);
    EXPECT_FALSE(s.AddXyEnabled());
    EXPECT_FALSE(s.SelectAdd());
    EXPECT_FALSE(s.SelectXy());
    EXPECT_EQ(VerticalModeState::kNorm, s.Mode());
    EXPECT_FALSE(s.InvButtonEnabled(1));
    EXPECT_TRUE(s.InvButtonEnabled(0));
    s.ToggleOn(1);
    // With both channels on again XY is accepted, and while ADD or XY is selected neither On
    // button is enabled.
    EXPECT_TRUE(s.SelectXy());
    EXPECT_FALSE(s.OnButtonEnabled(0));
    EXPECT_FALSE(s.OnButtonEnabled(1));
    s.ToggleOn(0);  // its button is disabled: nothing happens
    EXPECT_TRUE(s.IsOn(0));
    EXPECT_TRUE(s.SelectAdd());
    s.SelectNorm();
    EXPECT_TRUE(s.OnButtonEnabled(0));
}

TEST(VerticalModeState, InversionSurvivesSwitchingOff) {
    VerticalModeState s;
    s.ToggleInverted(0);
    // Inversion set while the channel is on survives switching it off; only the Inv button goes
    // disabled.
    s.ToggleOn(0);
    EXPECT_TRUE(s.IsInverted(0));
    EXPECT_FALSE(s.InvButtonEnabled(0));
    s.ToggleInverted(0);  // disabled while off
    EXPECT_TRUE(s.IsInverted(0));
    s.ToggleOn(0);
    EXPECT_TRUE(s.IsInverted(0));
    EXPECT_TRUE(s.InvButtonEnabled(0));
}

class VerticalPanelTest : public PanelFixture {};

TEST_F(VerticalPanelTest, EnablingRulesColoursAndMirrors) {
    auto* v = new Vertical(frame, state, settings);
    v->Init(&owner);
    EXPECT_TRUE(IsSelected(v->GetNormButton()));
    EXPECT_TRUE(IsSelected(v->GetOnButton(0)));
    EXPECT_FALSE(IsSelected(v->GetInvButton(1)));
    EXPECT_EQ(0, owner.eraseRedraws);

    Click(v->GetOnButton(1));  // channel 2 off
    EXPECT_FALSE(state.channelOn[1].load());
    EXPECT_FALSE(v->GetAddButton()->IsEnabled());
    EXPECT_FALSE(v->GetXyButton()->IsEnabled());
    EXPECT_FALSE(v->GetInvButton(1)->IsEnabled());
    EXPECT_EQ(1, owner.eraseRedraws);
    Click(v->GetAddButton());
    Click(v->GetXyButton());
    // Mode 1 is NORM here, since ADD reads 2 and XY reads 3 below.
    EXPECT_EQ(1, v->GetMode());
    EXPECT_EQ(1, owner.eraseRedraws);  // refused: no redraw

    Click(v->GetOnButton(1));
    Click(v->GetAddButton());
    EXPECT_EQ(2, state.verticalMode.load());
    EXPECT_TRUE(IsSelected(v->GetAddButton()));
    EXPECT_FALSE(IsSelected(v->GetNormButton()));
    EXPECT_FALSE(v->GetOnButton(0)->IsEnabled());
    EXPECT_FALSE(v->GetOnButton(1)->IsEnabled());
    EXPECT_TRUE(v->GetInvButton(0)->IsEnabled());
    Click(v->GetXyButton());
    EXPECT_EQ(3, state.verticalMode.load());

    Click(v->GetNormButton());
    EXPECT_TRUE(v->GetOnButton(0)->IsEnabled());
    Click(v->GetInvButton(0));
    Click(v->GetOnButton(0));
    EXPECT_FALSE(v->GetAddButton()->IsEnabled());
    EXPECT_FALSE(v->GetInvButton(0)->IsEnabled());
    EXPECT_TRUE(state.inverted[0].load());
    Click(v->GetOnButton(0));
    EXPECT_TRUE(v->GetInvButton(0)->IsEnabled());
    EXPECT_TRUE(IsSelected(v->GetInvButton(0)));
    // Eight accepted clicks: channel 2 off and on, ADD, XY, NORM, Inv 0, and channel 0 off and on;
    // the two refused clicks add nothing.
    EXPECT_EQ(8, owner.eraseRedraws);
}

TEST_F(VerticalPanelTest, BeforeInitHandlersChangeStateButAskNoRedraw) {
    auto* v = new Vertical(frame, state, settings);
    // Without Init the click still reaches the state and the button's look, but no redraw is
    // asked.
    Click(v->GetInvButton(1));
    EXPECT_TRUE(v->IsChannelInverted(1));
    EXPECT_TRUE(state.inverted[1].load());
    EXPECT_TRUE(IsSelected(v->GetInvButton(1)));
    EXPECT_EQ(0, owner.eraseRedraws);
}

}  // namespace
