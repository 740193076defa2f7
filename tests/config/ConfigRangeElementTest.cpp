// One range position row in a real window (run under xvfb-run).
#include "ConfigPageHost.h"
#include "config/ConfigRangeElement.h"
#include "settings/BuiltinPresets.h"

#include <wx/statline.h>

#include <string>
#include <vector>

namespace {

// Fixture holding one row built in the host frame with the live settings and bound to the first
// channel's definitions in the work copy, so tests that edit work.rangeControlDefs[0] change what
// the row decodes and separates. With 2.5 V and 1,000,000 µV (1 V) per division, a ratio of 2
// reads as 5.00 V and 5.0 divisions.
class ConfigRangeElementTest : public ConfigPageHost {
protected:
    ConfigRangeElementTest() {
        row = new ConfigRangeElement(frame, Live());
        Host(row);
        row->SetData(&work.rangeControlDefs[0]);
        row->SetVref(2.5);
        row->SetMicroVoltsPerDiv(1000000);
    }

    // Stage indexes start at 0: stage 0 is the entry stored as AttnRatio1 and stage 2 the one
    // stored as AttnRatio3, as the tests below read them.
    wxTextCtrl* Ratio(int stage) { return Find<wxTextCtrl>(row, ConfigRangeElement::ID_RATIO[stage]); }
    wxCheckBox* Bit(int bit) { return Find<wxCheckBox>(row, ConfigRangeElement::ID_BITASSIGN[bit]); }
    wxString Derived(wxWindowID id) { return Find<wxTextCtrl>(row, id)->GetValue(); }
    wxPanel* Panel(wxWindowID id) { return Find<wxPanel>(row, id); }
    // Sets the boxes to the byte and clicks the last one, as a user's last click leaves them.
    void SetBits(int controlByte) {
        // SetValue raises no wxWidgets click event, so bits 7 to 1 change silently and only the
        // final tick on bit 0 makes the row read all eight boxes; for 0x17, bits 4, 2 and 1 are
        // set quietly and bit 0 is ticked on.
        for (int bit = 7; bit >= 1; --bit)
            Bit(bit)->SetValue((controlByte >> bit) & 1);
        Tick(Bit(0), controlByte & 1);
    }
    std::vector<int> ShownSeparators() {
        // Indexes of the shown boundary lines, in increasing order.
        std::vector<int> shown;
        for (int boundary = 0; boundary < ConfigRangeElement::kSeparators; ++boundary)
            if (Find<wxStaticLine>(row, ConfigRangeElement::ID_BASEP[boundary])->IsShown())
                shown.push_back(boundary);
        return shown;
    }

    ConfigRangeElement* row;
};

// Accepted texts run from 0.2 to 1000 with leading blanks allowed; each refused text (out of
// range, empty, trailing junk or blank, nan, inf, hexadecimal) turns the box red and keeps the
// last accepted 7.5.
TEST_F(ConfigRangeElementTest, RatioEntriesTakeValidTextsAndTurnRedOnOthers) {
    row->ShowValues();
    wxTextCtrl* attn1 = Ratio(0);
    Type(attn1, "0.2");
    EXPECT_DOUBLE_EQ(0.2, row->Element().AttnRatio1);
    EXPECT_EQ(Live().GetEntryBackColour(), attn1->GetBackgroundColour());
    Type(attn1, "1000");
    EXPECT_DOUBLE_EQ(1000, row->Element().AttnRatio1);
    Type(attn1, "  7.5");
    EXPECT_DOUBLE_EQ(7.5, row->Element().AttnRatio1);
    for (const char* bad : {"0.19", "1000.5", "", "abc", "2x", "2 ", "nan", "inf", "0x10"}) {
        Type(attn1, bad);
        EXPECT_TRUE(IsRed(attn1)) << '"' << bad << '"';
        EXPECT_DOUBLE_EQ(7.5, row->Element().AttnRatio1) << bad;
    }
    // Enter checks the text again.
    attn1->ChangeValue("4");
    // ChangeValue sends no text event in wxWidgets, so only this enter event makes the row check
    // "4", store it and clear the red.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, attn1->GetId());
    enter.SetEventObject(attn1);
    attn1->ProcessWindowEvent(enter);
    EXPECT_DOUBLE_EQ(4, row->Element().AttnRatio1);
    EXPECT_FALSE(IsRed(attn1));
}

TEST_F(ConfigRangeElementTest, AValidEntryRecomputesTheDerivedValuesAndARefusedOneLeavesThem) {
    row->ShowValues();
    EXPECT_EQ("2.50 V  ", Derived(ConfigRangeElement::ID_FULLSCALE));
    Type(Ratio(0), "2");
    EXPECT_EQ("5.00 V  ", Derived(ConfigRangeElement::ID_FULLSCALE));
    EXPECT_EQ("19.5 mV ", Derived(ConfigRangeElement::ID_RESOLUTION));
    EXPECT_EQ("5.0 DIV ", Derived(ConfigRangeElement::ID_DYNAMICRANGE));
    // "0" is below the 0.2 floor, so it is refused and the derived texts keep 5.00 V.
    Type(Ratio(3), "0");
    EXPECT_EQ("5.00 V  ", Derived(ConfigRangeElement::ID_FULLSCALE));
}

TEST_F(ConfigRangeElementTest, ShownValuesAreStoredBackAsShown) {
    row->Element().AttnRatio1 = 0.333;
    row->Element().AmpGain2 = 12.345678;
    row->Element().AttnRatio3 = 0.1;  // below the entries' limit, as a file may hold it
    // ShowValues stores each value back as rounded for display: 0.333 becomes 0.33 and 12.345678
    // becomes 12.35. A value outside the entry limits is shown as "0.10" and marked red but kept
    // as 0.1.
    row->ShowValues();
    EXPECT_DOUBLE_EQ(0.33, row->Element().AttnRatio1);
    EXPECT_EQ("0.33", Ratio(0)->GetValue());
    EXPECT_DOUBLE_EQ(12.35, row->Element().AmpGain2);
    EXPECT_EQ("0.10", Ratio(2)->GetValue());
    EXPECT_TRUE(IsRed(Ratio(2)));
    EXPECT_DOUBLE_EQ(0.1, row->Element().AttnRatio3);
    EXPECT_FALSE(IsRed(Ratio(0)));
}

TEST_F(ConfigRangeElementTest, ManualBitsStoreTheByteAndNothingElse) {
    row->Element().AttnRatio2 = 3;
    row->Element().SignedData = 1;
    // Without SetAssignMode the row is in manual mode: bit 7 set silently plus bit 0 ticked stores
    // 128 + 1 = 129, and the fields set above stay untouched.
    row->ShowValues();
    Bit(7)->SetValue(true);
    Tick(Bit(0), true);
    EXPECT_EQ(129, row->Element().ControlByte);
    EXPECT_DOUBLE_EQ(3, row->Element().AttnRatio2);
    EXPECT_EQ(1, row->Element().SignedData);
    Tick(Bit(7), false);
    EXPECT_EQ(1, row->Element().ControlByte);
}

TEST_F(ConfigRangeElementTest, DecodingEachBuiltInControlByteInAssignModeGivesThePresetsElement) {
    // Fills the work copy, including the definitions the row is bound to, so the row decodes with
    // the preset's parts.
    ApplyV2Defaults(work);
    const RangeControl& preset = work.rangeControl[0];
    row->SetAssignMode(true);
    for (int p = 0; p < preset.NumPosition; ++p) {
        const RangeControlElement& expected = preset.Elements[p];
        // Each position starts from a default element, so a field the decoding misses shows as a
        // mismatch instead of carrying over from the previous position.
        row->Element().Assign(RangeControlElement());
        row->ShowValues();
        SetBits(expected.ControlByte);
        const RangeControlElement& got = row->Element();
        EXPECT_EQ(expected.ControlByte, got.ControlByte) << "position " << p + 1;
        EXPECT_EQ(expected.Polarity, got.Polarity) << "position " << p + 1;
        EXPECT_EQ(expected.SignedData, got.SignedData) << "position " << p + 1;
        for (int stage = 0; stage < RangeControlElement::kStages; ++stage)
            EXPECT_DOUBLE_EQ(expected.StageRatio(stage), got.StageRatio(stage))
                << "position " << p + 1 << " stage " << stage;
    }
    // The decoded flags are on show.
    EXPECT_EQ(1, Find<wxChoice>(row, ConfigRangeElement::ID_SIGNEDDATA)->GetSelection());
}

TEST_F(ConfigRangeElementTest, AssignModeWithoutPartsGivesTheNeutralState) {
    // With no parts, decoding in assign mode gives ratio 1, polarity 0 and unsigned data while the
    // byte (bit 3 alone, 8) is still stored; full scale falls back to 2.5 V times 1.
    work.rangeControlDefs[0].NumControlDevide = 0;
    row->Element().AttnRatio1 = 5;
    row->Element().Polarity = 1;
    row->Element().SignedData = 1;
    row->ShowValues();
    row->SetAssignMode(true);
    Tick(Bit(3), true);
    EXPECT_EQ(8, row->Element().ControlByte);
    EXPECT_EQ(0, row->Element().Polarity);
    EXPECT_EQ(0, row->Element().SignedData);
    EXPECT_DOUBLE_EQ(1.0, row->Element().AttnRatio1);
    EXPECT_EQ("1.00", Ratio(0)->GetValue());
    EXPECT_EQ("2.50 V  ", Derived(ConfigRangeElement::ID_FULLSCALE));
}

TEST_F(ConfigRangeElementTest, ChoosingSignedDataShowsTheSignedTextsAtOnce) {
    row->ShowValues();
    // Index 1 turns signed data on, and the derived texts switch at once to a "±" full scale and a
    // three-decimal resolution without another ShowValues.
    Pick(Find<wxChoice>(row, ConfigRangeElement::ID_SIGNEDDATA), 1);
    EXPECT_EQ(1, row->Element().SignedData);
    EXPECT_EQ(wxString::FromUTF8("±2.50 V  "), Derived(ConfigRangeElement::ID_FULLSCALE));
    EXPECT_EQ("19.531 mV ", Derived(ConfigRangeElement::ID_RESOLUTION));
    Pick(Find<wxChoice>(row, ConfigRangeElement::ID_POLARITY), 1);
    EXPECT_EQ(1, row->Element().Polarity);
    EXPECT_EQ(1, row->Element().SignedData);
}

TEST_F(ConfigRangeElementTest, RowColoursFollowModeAndFixedPosition) {
    const wxColour info = Live().GetInfoBackColour();
    const wxColour highlight = Live().GetHighlightColour();
    const wxColour panelBack = Live().GetPanelBackColour();
    wxPanel* bits = Panel(ConfigRangeElement::ID_PANEL1);
    wxPanel* entries = Panel(ConfigRangeElement::ID_ENTRYPANEL);
    wxPanel* back = Panel(ConfigRangeElement::ID_BACKPANEL);

    // SetRowColours takes (manual, fixed). Off the fixed position the row and bit panel take the
    // info colour; the entry panel is enabled and info-coloured in manual mode, disabled on the
    // panel colour otherwise, while the bit boxes stay enabled.
    row->SetRowColours(true, false);
    EXPECT_TRUE(entries->IsEnabled());
    EXPECT_EQ(info, row->GetBackgroundColour());
    EXPECT_EQ(info, bits->GetBackgroundColour());
    EXPECT_EQ(info, entries->GetBackgroundColour());
    EXPECT_EQ(panelBack, back->GetBackgroundColour());

    row->SetRowColours(false, false);
    EXPECT_FALSE(entries->IsEnabled());
    EXPECT_TRUE(Bit(0)->IsEnabled());
    EXPECT_EQ(info, row->GetBackgroundColour());
    EXPECT_EQ(panelBack, entries->GetBackgroundColour());

    // At the fixed position both modes paint the row blue and all three panels with the highlight
    // colour; only the entries' enabled state still follows the mode.
    for (bool manual : {true, false}) {
        row->SetRowColours(manual, true);
        EXPECT_EQ(*wxBLUE, row->GetBackgroundColour());
        EXPECT_EQ(highlight, bits->GetBackgroundColour());
        EXPECT_EQ(highlight, entries->GetBackgroundColour());
        EXPECT_EQ(highlight, back->GetBackgroundColour());
        EXPECT_EQ(manual, entries->IsEnabled());
    }
}

TEST_F(ConfigRangeElementTest, BuildingARowOnlyReadsTheLiveColours) {
    // The live settings are the workers' too, and an editor the user then
    // discards must leave them as they were.
    Live().GetEntryBackColour() = wxColour(1, 2, 3);
    Live().GetPanelBackColour() = wxColour(4, 5, 6);
    // A row built after these assignments must leave them in place, and its disabled entry panel
    // then shows the changed panel colour.
    auto* another = new ConfigRangeElement(frame, Live());
    EXPECT_EQ(wxColour(1, 2, 3), Live().GetEntryBackColour());
    EXPECT_EQ(wxColour(4, 5, 6), Live().GetPanelBackColour());
    another->SetRowColours(false, false);
    EXPECT_EQ(wxColour(4, 5, 6), Find<wxPanel>(another, ConfigRangeElement::ID_ENTRYPANEL)->GetBackgroundColour());
}

TEST_F(ConfigRangeElementTest, SeparatorsMarkThePartsInUseAndNeverPassTheByte) {
    // Each part's first bit gets a separator and the lines at 0 and 8 close the byte: parts
    // starting at bits 0, 2 and 5 show 0, 2, 5 and 8.
    RangeControlDefs& defs = work.rangeControlDefs[0];
    defs.NumControlDevide = 3;
    defs.Segments[0].controlBitPosition = 0;
    defs.Segments[1].controlBitPosition = 2;
    defs.Segments[2].controlBitPosition = 5;
    row->ShowPartSeparators();
    EXPECT_EQ((std::vector<int>{0, 2, 5, 8}), ShownSeparators());

    // Bit counts 3, 3, 3 and a fourth part, which starts at bit 9.
    defs.NumControlDevide = 4;
    // The fourth part starts past the byte, so it gets no separator of its own: 0, 3, 6 and 8.
    const int firstBits[] = {0, 3, 6, 9};
    for (int i = 0; i < 4; ++i)
        defs.Segments[i].controlBitPosition = firstBits[i];
    row->ShowPartSeparators();
    EXPECT_EQ((std::vector<int>{0, 3, 6, 8}), ShownSeparators());

    // Without definitions only the byte's edges, 0 and 8, remain.
    row->SetData(nullptr);
    row->ShowPartSeparators();
    EXPECT_EQ((std::vector<int>{0, 8}), ShownSeparators());
}

TEST_F(ConfigRangeElementTest, HiddenSeparatorsKeepTheirRoomSoBitsStayInPlace) {
    RangeControlDefs& defs = work.rangeControlDefs[0];
    defs.NumControlDevide = 0;
    row->ShowPartSeparators();
    frame->Layout();
    const int before = Bit(0)->GetPosition().x;
    defs.NumControlDevide = 4;
    for (int i = 0; i < 4; ++i)
        defs.Segments[i].controlBitPosition = i * 2;
    row->ShowPartSeparators();
    row->Layout();
    Panel(ConfigRangeElement::ID_PANEL1)->Layout();
    // Showing four separators must not move bit 0 sideways; Layout runs before each measurement so
    // positions reflect the current visibility.
    EXPECT_EQ(before, Bit(0)->GetPosition().x);
}

}  // namespace
