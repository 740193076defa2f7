// The range settings page (page 3) in a real window (run under xvfb-run),
// driven as the configuration editor drives it.
#include "ConfigPageHost.h"
#include "config/ConfigControlBitAssign.h"
#include "config/ConfigRangeControlPanel.h"
#include "config/ConfigRangeElement.h"
#include "config/ConfigRangePanel.h"
#include "config/ConfigRangeTitle.h"
#include "config/RowScroller.h"
#include "settings/BuiltinPresets.h"
#include "support/ScratchFolder.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include <wx/stattext.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Fixture that sets the live box reference to 2.5 V and copies the live settings into the work
// copy; the page is only built by Open, so tests can change Range() first.
class ConfigRangePanelTest : public ConfigPageHost {
protected:
    ConfigRangePanelTest() {
        Live().GetDeviceConf().Aref = 2.5;
        work.Assign(Live());
    }

    // Builds the page, hands it the work copy and shows it, as the editor does.
    void Open() {
        // SetData comes before ShowValues: the page is bound to the work copy's first-channel
        // record and definitions, and ShowValues fills the controls from them.
        page = new ConfigRangePanel(frame, Live());
        Host(page);
        page->SetData(&Range(), &work.rangeControlDefs[0]);
        page->ShowValues();
    }

    RangeControl& Range() { return work.rangeControl[0]; }
    template <typename T>
    T* Control(wxWindowID id) { return Find<T>(page, id); }
    wxTextCtrl* Vref() { return Control<wxTextCtrl>(ConfigRangePanel::ID_VREF); }
    // Row indexes here start at 0, while ShownRows reports positions from 1.
    wxString RowText(int row, wxWindowID id) { return Find<wxTextCtrl>(&page->Row(row), id)->GetValue(); }
    std::vector<int> ShownRows() {
        std::vector<int> shown;
        for (int p = 0; p < ConfigRangePanel::kRows; ++p)
            if (page->Row(p).IsShown())
                shown.push_back(p + 1);
        return shown;
    }
    std::vector<std::string> FixedItems() {
        std::vector<std::string> items;
        for (const wxString& item : Control<wxChoice>(ConfigRangePanel::ID_FIXEDTYPE)->GetStrings())
            items.push_back(std::string(item.utf8_str()));
        return items;
    }
    // Finds the scrolled row area among ID_PANEL4's children; without one it records a non-fatal
    // failure and returns null, which the caller asserts against.
    RowScroller* Scroller() {
        for (wxWindow* child : Control<wxPanel>(ConfigRangePanel::ID_PANEL4)->GetChildren())
            if (auto* scroller = dynamic_cast<RowScroller*>(child))
                return scroller;
        ADD_FAILURE() << "no scrolled rows";
        return nullptr;
    }

    ConfigRangePanel* page = nullptr;
};

TEST_F(ConfigRangePanelTest, TheBoxsReferenceVoltageIsShownReadOnlyWhenNotOverridden) {
    // With no override the page takes the box's 2.5 V over the stored 1.0, shows it to three
    // decimals, read-only on white, and echoes it in the box-value field.
    Range().Vref = 1.0;
    Range().VrefModified = false;
    Open();
    EXPECT_DOUBLE_EQ(2.5, Range().GetVref());
    EXPECT_EQ("2.500", Vref()->GetValue());
    EXPECT_FALSE(Vref()->IsEditable());
    EXPECT_EQ(*wxWHITE, Vref()->GetBackgroundColour());
    EXPECT_FALSE(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD)->GetValue());
    EXPECT_EQ("2.500", Control<wxTextCtrl>(ConfigRangePanel::ID_VREFAUTO)->GetValue());
}

TEST_F(ConfigRangePanelTest, ABoxValueOfPointOneVoltOrLessOrAnOverrideIsNotAdopted) {
    // Box values of 0.1 V or below are not adopted and the stored 3.0 stays; the voltage is
    // checked right after SetData, on an unhosted page destroyed each round.
    for (double aref : {0.1, 0.0, -2.0}) {
        Live().GetDeviceConf().Aref = aref;
        Range().Vref = 3.0;
        Range().VrefModified = false;
        page = new ConfigRangePanel(frame, Live());
        page->SetData(&Range(), &work.rangeControlDefs[0]);
        EXPECT_DOUBLE_EQ(3.0, Range().GetVref()) << aref;
        page->Destroy();
    }
    Live().GetDeviceConf().Aref = 2.2;
    // With the override set, even a usable 2.2 V leaves the stored 3.0.
    Range().VrefModified = true;
    Open();
    EXPECT_DOUBLE_EQ(3.0, Range().GetVref());
}

TEST_F(ConfigRangePanelTest, AnOverriddenVoltageIsTypedInAndBadTextsTurnRed) {
    Open();
    // Ticking the override makes the field editable on the info colour; an accepted entry takes
    // the entry colour and reaches the rows at once, changing their full-scale text.
    Tick(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD), true);
    EXPECT_TRUE(Range().VrefModified);
    EXPECT_TRUE(Vref()->IsEditable());
    EXPECT_EQ(Live().GetInfoBackColour(), Vref()->GetBackgroundColour());

    const wxString fullScaleBefore = RowText(0, ConfigRangeElement::ID_FULLSCALE);
    Type(Vref(), "3.3");
    EXPECT_DOUBLE_EQ(3.3, Range().GetVref());
    EXPECT_EQ(Live().GetEntryBackColour(), Vref()->GetBackgroundColour());
    EXPECT_DOUBLE_EQ(3.3, page->Row(0).GetVref());
    EXPECT_NE(fullScaleBefore, RowText(0, ConfigRangeElement::ID_FULLSCALE));
    const wxString fullScale = RowText(0, ConfigRangeElement::ID_FULLSCALE);

    // Above 1000 V full scale soon reads "inf" (1e308): what the settings file refuses too.
    // 0.0004 V would be kept as shown, "0.000": no voltage either.
    for (const char* bad : {"0", "-1", "nan", "inf", "3.3x", "", "3.3 ", "0x2", "1000.5", "5000", "1e308", "0.0004"}) {
        // Each refused text turns red and leaves both the stored 3.3 and the row's full-scale text
        // untouched.
        Type(Vref(), bad);
        EXPECT_TRUE(IsRed(Vref())) << '"' << bad << '"';
        EXPECT_DOUBLE_EQ(3.3, Range().GetVref()) << bad;
        EXPECT_EQ(fullScale, RowText(0, ConfigRangeElement::ID_FULLSCALE)) << bad;
    }
    // 1000 is the highest accepted voltage, and its full scale still prints as a number.
    Type(Vref(), "1000");
    EXPECT_FALSE(IsRed(Vref()));
    EXPECT_DOUBLE_EQ(1000, Range().GetVref());
    EXPECT_EQ(RowText(0, ConfigRangeElement::ID_FULLSCALE).Find("inf"), wxNOT_FOUND);
}

TEST_F(ConfigRangePanelTest, ClearingTheOverrideAdoptsOnlyAUsableBoxValue) {
    Open();
    Tick(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD), true);
    Type(Vref(), "3.3");

    // A box at 0 V (or not there): the typed voltage stays.
    Live().GetDeviceConf().Aref = 0.0;
    // Clearing the override with an unusable box value keeps the typed 3.3 but returns the field
    // to read-only white.
    Tick(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD), false);
    EXPECT_FALSE(Range().VrefModified);
    EXPECT_DOUBLE_EQ(3.3, Range().GetVref());
    EXPECT_EQ("3.300", Vref()->GetValue());
    EXPECT_FALSE(Vref()->IsEditable());
    EXPECT_EQ(*wxWHITE, Vref()->GetBackgroundColour());

    Tick(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD), true);
    // The box value changes while the override is on, so only clearing it again adopts 2.048.
    Live().GetDeviceConf().Aref = 2.048;
    Tick(Control<wxCheckBox>(ConfigRangePanel::ID_VREFMOD), false);
    EXPECT_DOUBLE_EQ(2.048, Range().GetVref());
    EXPECT_EQ("2.048", Vref()->GetValue());
}

TEST_F(ConfigRangePanelTest, AnOverriddenVoltageComesBackAsShown) {
    Range().VrefModified = true;
    Range().Vref = 2.4996;
    // An overridden 2.4996 is stored back as shown, "2.500", so GetVref reads 2.5; the field keeps
    // the editable info colour.
    Open();
    EXPECT_DOUBLE_EQ(2.5, Range().GetVref());
    EXPECT_EQ(Live().GetInfoBackColour(), Vref()->GetBackgroundColour());
}

TEST_F(ConfigRangePanelTest, TheNumberOfPositionsShowsThatManyRowsAndFixedItems) {
    Open();
    // As the picks here read, index i gives i + 5 positions: 3 gives 8, 7 gives 12. Rows past the
    // count are hidden and the fixed choice gets one item per shown row.
    Pick(Control<wxChoice>(ConfigRangePanel::ID_NUMPOSITION), 3);  // "8"
    EXPECT_EQ(8, Range().NumPosition);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), ShownRows());
    EXPECT_EQ(8u, Control<wxChoice>(ConfigRangePanel::ID_FIXEDTYPE)->GetCount());
    Pick(Control<wxChoice>(ConfigRangePanel::ID_NUMPOSITION), 7);  // "12"
    EXPECT_EQ(12u, ShownRows().size());
    EXPECT_EQ(12u, FixedItems().size());
    EXPECT_EQ(wxString("12"), Find<wxStaticText>(&page->Row(11), ConfigRangeElement::ID_RANGEPOSITION)->GetLabel());
}

TEST_F(ConfigRangePanelTest, RowsAreLabelledFromTheChosenTableRow) {
    Range().NumPosition = 12;
    Open();
    // The fixed items start at the chosen range label and follow the table one step per position;
    // with 50mV first, row 12 reaches 200V.
    Pick(Control<wxChoice>(ConfigRangePanel::ID_RANGETYPE), 3);  // "1mV"
    EXPECT_EQ(3, Range().RangeType);
    EXPECT_EQ((std::vector<std::string>{"1mV", "2mV", "5mV", "10mV", "20mV", "50mV", "0.1V", "0.2V", "0.5V", "1V",
                                        "2V", "5V"}),
              FixedItems());
    Pick(Control<wxChoice>(ConfigRangePanel::ID_RANGETYPE), 8);  // "50mV"
    EXPECT_EQ("50mV", std::string(page->Row(0).GetRangeLabel().utf8_str()));
    EXPECT_EQ("200V", std::string(page->Row(11).GetRangeLabel().utf8_str()));
}

TEST_F(ConfigRangePanelTest, MorePositionsKeepEveryRowInsideTheTable) {
    // As a file may hold it: nine positions from "50V" ("0.1mV" + 11 rows).
    Range().NumPosition = 9;
    Range().RangeType = 11;
    Range().FixedType = 8;
    Open();
    // The stored type 11 is left unselected in the range-type choice.
    EXPECT_EQ(wxNOT_FOUND, Control<wxChoice>(ConfigRangePanel::ID_RANGETYPE)->GetSelection());
    // Raising to 12 positions pulls the range type down to 8, the start whose twelfth row is 200V,
    // so every label stays in the table and none repeats.
    Pick(Control<wxChoice>(ConfigRangePanel::ID_NUMPOSITION), 7);  // "12"
    EXPECT_EQ(8, Range().RangeType);
    EXPECT_EQ(8, Control<wxChoice>(ConfigRangePanel::ID_RANGETYPE)->GetSelection());
    const std::vector<std::string> labels = FixedItems();
    EXPECT_EQ(12u, std::set<std::string>(labels.begin(), labels.end()).size()) << "duplicate range labels";
    EXPECT_EQ("200V", labels.back());

    // Fewer positions bring the fixed position inside them.
    Pick(Control<wxChoice>(ConfigRangePanel::ID_NUMPOSITION), 0);  // "5"
    // Fixed type 8 lies past five positions, so it moves to the last one, 4; the range type stays
    // 8.
    EXPECT_EQ(4, Range().FixedType);
    EXPECT_EQ(4, Control<wxChoice>(ConfigRangePanel::ID_FIXEDTYPE)->GetSelection());
    EXPECT_EQ(8, Range().RangeType);
}

TEST_F(ConfigRangePanelTest, TheControlTypeShowsItsControlsAndMarksTheFixedRow) {
    Open();
    auto* fixedText = Control<wxWindow>(ConfigRangePanel::ID_FIXEDTEXT);
    auto* fixedType = Control<wxWindow>(ConfigRangePanel::ID_FIXEDTYPE);
    auto* assignText = Control<wxWindow>(ConfigRangePanel::ID_ASSIGNTEXT);
    auto* assignType = Control<wxWindow>(ConfigRangePanel::ID_ASSIGNTYPE);
    // Lists the rows, from 1, painted blue, which marks the fixed position.
    auto blueRows = [this] {
        std::vector<int> rows;
        for (int p = 0; p < ConfigRangePanel::kRows; ++p)
            if (page->Row(p).GetBackgroundColour() == *wxBLUE)
                rows.push_back(p + 1);
        return rows;
    };

    // Control type 0 shows the fixed text and choice and marks the fixed row blue; moving the
    // fixed choice to 2 moves the mark to row 3. The assign-type choice stays shown in all three
    // types, its text only in type 2.
    Pick(Control<wxChoice>(ConfigRangePanel::ID_CONTROLTYPE), 0);  // "固定"
    EXPECT_EQ(kControlFixed, Range().ControlType);
    EXPECT_TRUE(fixedText->IsShown());
    EXPECT_TRUE(fixedType->IsShown());
    EXPECT_FALSE(assignText->IsShown());
    EXPECT_TRUE(assignType->IsShown());
    EXPECT_EQ(std::vector<int>{Range().FixedType + 1}, blueRows());
    Pick(Control<wxChoice>(ConfigRangePanel::ID_FIXEDTYPE), 2);
    EXPECT_EQ(2, Range().FixedType);
    EXPECT_EQ(std::vector<int>{3}, blueRows());

    Pick(Control<wxChoice>(ConfigRangePanel::ID_CONTROLTYPE), 1);
    EXPECT_FALSE(fixedText->IsShown());
    EXPECT_FALSE(fixedType->IsShown());
    EXPECT_FALSE(assignText->IsShown());
    EXPECT_TRUE(assignType->IsShown());
    EXPECT_TRUE(blueRows().empty());

    Pick(Control<wxChoice>(ConfigRangePanel::ID_CONTROLTYPE), 2);
    EXPECT_FALSE(fixedType->IsShown());
    EXPECT_TRUE(assignText->IsShown());
    EXPECT_TRUE(assignType->IsShown());
}

TEST_F(ConfigRangePanelTest, AssignAndManualModesColourAndEnableTheRows) {
    Open();
    auto* choice = Control<wxChoice>(ConfigRangePanel::ID_ASSIGNTYPE);
    // Every row, shown or hidden, follows the assign type: manual mode leaves assign mode with
    // enabled, info-coloured entries; bit-field assign disables them on the panel colour.
    Pick(choice, 0);  // "手入力"
    EXPECT_EQ(RangeControl::kManualAssign, Range().AssignType);
    for (int p = 0; p < ConfigRangePanel::kRows; ++p) {
        EXPECT_FALSE(page->Row(p).IsAssignMode());
        auto* entries = Find<wxPanel>(&page->Row(p), ConfigRangeElement::ID_ENTRYPANEL);
        EXPECT_TRUE(entries->IsEnabled());
        EXPECT_EQ(Live().GetInfoBackColour(), entries->GetBackgroundColour());
    }
    Pick(choice, 1);  // "割当てる（次ページ）"
    EXPECT_EQ(RangeControl::kBitFieldAssign, Range().AssignType);
    for (int p = 0; p < ConfigRangePanel::kRows; ++p) {
        EXPECT_TRUE(page->Row(p).IsAssignMode());
        auto* entries = Find<wxPanel>(&page->Row(p), ConfigRangeElement::ID_ENTRYPANEL);
        EXPECT_FALSE(entries->IsEnabled());
        EXPECT_EQ(Live().GetPanelBackColour(), entries->GetBackgroundColour());
    }
}

TEST_F(ConfigRangePanelTest, BitClicksInManualModeReachTheRecordWhenCollected) {
    Range().AssignType = RangeControl::kManualAssign;
    Open();
    ConfigRangeElement& row = page->Row(2);
    RangeControlElement before;
    before.Assign(Range().Elements[2]);
    // Bits 1 to 6 cleared and 7 set silently, then bit 0 ticked: the work record keeps its old
    // byte until CollectValues copies the row back, and then only the byte changes.
    for (int bit = 1; bit < 7; ++bit)
        Find<wxCheckBox>(&row, ConfigRangeElement::ID_BITASSIGN[bit])->SetValue(false);
    Find<wxCheckBox>(&row, ConfigRangeElement::ID_BITASSIGN[7])->SetValue(true);
    Tick(Find<wxCheckBox>(&row, ConfigRangeElement::ID_BITASSIGN[0]), true);
    EXPECT_EQ(before.ControlByte, Range().Elements[2].ControlByte) << "stored before collection";
    page->CollectValues();
    EXPECT_EQ(129, Range().Elements[2].ControlByte);
    EXPECT_DOUBLE_EQ(before.AmpGain2, Range().Elements[2].AmpGain2);
    EXPECT_EQ(before.SignedData, Range().Elements[2].SignedData);
}

TEST_F(ConfigRangePanelTest, AssignModeRowsFollowChangedBitFieldsOnEnteringThePage) {
    Open();  // "V2 default": assign mode, nine positions
    // The rest relies on the rows decoding their bytes, so the test stops if the preset is not in
    // assign mode.
    ASSERT_EQ(RangeControl::kBitFieldAssign, Range().AssignType);
    RangeControlDefs& defs = work.rangeControlDefs[0];
    // Position 10 lies past the nine shown positions.
    const double hiddenGain = Range().Elements[9].AmpGain1;
    // Page 4 doubles the first amplifier of part 1's state 3 (position 1 is 0x17).
    defs.Segments[0].Elements[3].AmpGain1 = 20;

    // The editor turns to page 3: collect, then the separators.
    page->CollectValues();
    // After collect, separators, collect, positions 1 and 4, whose bytes put part 1 in state 3,
    // carry the gain of 20; position 7 in state 2 keeps 1, and hidden position 10 is left alone.
    page->ShowPartSeparators();
    page->CollectValues();
    EXPECT_DOUBLE_EQ(20, Range().Elements[0].AmpGain1);
    EXPECT_DOUBLE_EQ(20, Range().Elements[3].AmpGain1);  // 0x07: part 1 in state 3 too
    EXPECT_DOUBLE_EQ(1, Range().Elements[6].AmpGain1);   // 0x06: state 2
    EXPECT_DOUBLE_EQ(hiddenGain, Range().Elements[9].AmpGain1) << "hidden rows keep their values";

    // Before applying or writing: collected, then brought in line.
    defs.Segments[2].Elements[1].AmpGain3 = 100;  // position 1 selects part 3's state 1
    // A change made while the page is shown reaches the record only through FollowChangedBitFields
    // after collecting.
    page->CollectValues();
    page->FollowChangedBitFields();
    EXPECT_DOUBLE_EQ(100, Range().Elements[0].AmpGain3);
}

TEST_F(ConfigRangePanelTest, UnchangedBitFieldsLeaveTheRowsAsShown) {
    // A file may hold ratios that its bytes do not give; shown unchanged
    // until the bit fields change.
    Range().Elements[0].AmpGain2 = 7;
    Open();
    // With no bit-field change, the same sequence keeps the file's 7 for position 1.
    page->CollectValues();
    page->ShowPartSeparators();
    page->CollectValues();
    page->FollowChangedBitFields();
    EXPECT_DOUBLE_EQ(7, Range().Elements[0].AmpGain2);
}

TEST_F(ConfigRangePanelTest, ManualRowsKeepTheirValuesWhenTheBitFieldsChange) {
    Range().AssignType = RangeControl::kManualAssign;
    Open();
    // In manual mode position 1's gain stays 10 although part 1's state 3 now gives 20.
    work.rangeControlDefs[0].Segments[0].Elements[3].AmpGain1 = 20;
    page->ShowPartSeparators();
    page->CollectValues();
    page->FollowChangedBitFields();
    EXPECT_DOUBLE_EQ(10, Range().Elements[0].AmpGain1);
}

TEST_F(ConfigRangePanelTest, HeadingsStandOverTheirColumns) {
    Open();
    ConfigRangeElement& row = page->Row(0);
    auto left = [](wxWindow* window) { return window->GetScreenPosition().x; };
    // A heading on the page, the matching control in the first row, and how many pixels the
    // control's left edge lies right of the heading's.
    struct Pair {
        wxWindowID heading;
        wxWindowID control;
        int margin;
    };
    const Pair pairs[] = {
        {ConfigRangeTitle::ID_PANEL1, ConfigRangeElement::ID_PANEL1, 0},
        {ConfigRangeTitle::ID_STATICTEXT15, ConfigRangeElement::ID_POLARITY, 5},
        {ConfigRangeTitle::ID_STATICTEXT3, ConfigRangeElement::ID_RATIO[0], 6},
        {ConfigRangeTitle::ID_STATICTEXT10, ConfigRangeElement::ID_RATIO[5], 6},
        {ConfigRangeTitle::ID_STATICTEXT11, ConfigRangeElement::ID_FULLSCALE, 5},
        {ConfigRangeTitle::ID_STATICTEXT12, ConfigRangeElement::ID_DYNAMICRANGE, 5},
    };
    for (const Pair& pair : pairs) {
        wxWindow* heading = page->FindWindow(pair.heading);
        wxWindow* control = row.FindWindow(pair.control);
        ASSERT_TRUE(heading && control);
        // Screen positions are compared because heading and control have different parents.
        EXPECT_EQ(left(control) - pair.margin, left(heading)) << heading->GetName();
    }
}

TEST_F(ConfigRangePanelTest, OnASmallScreenTheRowsScrollInsideTheEditor) {
    Range().NumPosition = 12;
    Open();
    RowScroller* scroller = Scroller();
    ASSERT_NE(scroller, nullptr);
    const int allRows = scroller->GetVirtualSize().y;

    // What a 1280 x 800 screen leaves a page inside the editor.
    page->FitHeight(kSmallPageHeight);
    EXPECT_LE(page->GetBestSize().y, kSmallPageHeight);
    EXPECT_LE(page->GetBestSize().x, 1280);
    EXPECT_LT(scroller->GetMinSize().y, allRows);
    EXPECT_EQ(allRows, scroller->GetVirtualSize().y) << "every row can be scrolled to";

    // A large screen keeps every row in view.
    page->FitHeight(2000);
    // With enough room the scroller's minimum height grows back to all rows.
    EXPECT_EQ(allRows, scroller->GetMinSize().y);
}

TEST_F(ConfigRangePanelTest, BothRangePagesFollowTheEditorsProtocolIntoTheWrittenFile) {
    auto* dialog = new wxDialog(frame, wxID_ANY, "editor");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* rangePage = new ConfigRangePanel(dialog, Live());
    auto* bitPage = new ConfigRangeControlPanel(dialog, Live());
    sizer->Add(rangePage);
    sizer->Add(bitPage);
    dialog->SetSizerAndFit(sizer);
    // The writing step collects every page in this order before following the bit fields.
    const std::vector<ConfigPage*> pages = {rangePage, bitPage};
    // Opening: SetData in page order, ShowValues page 4 before page 3.
    rangePage->SetData(&Range(), &work.rangeControlDefs[0]);
    bitPage->SetData(work.rangeControlDefs[0]);
    bitPage->ShowValues();
    rangePage->ShowValues();

    // Page 4: the attenuator part's state 1 now gives amplifier stage 2 a gain of 8.
    Click(Find<wxButton>(bitPage, ConfigRangeControlPanel::ID_ASSIGNPART[1]));
    // State 1's ratio entry 4 of part 1 is the one stored as Segments[1].Elements[1].AmpGain2.
    Type(Find<wxTextCtrl>(&bitPage->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), "8");
    // "V2 default" again: the pages show the preset, and nothing they held reaches it.
    work.rangeControlDefs[0].Assign(RangeControlDefs());
    work.rangeControl[0].Assign(RangeControl());
    ApplyV2Defaults(work);
    bitPage->ShowValues();
    rangePage->ShowValues();
    EXPECT_EQ(4, work.rangeControlDefs[0].Segments[1].Elements[1].AmpGain2);

    // The same edit once more, then straight to writing (page 3 never entered).
    Click(Find<wxButton>(bitPage, ConfigRangeControlPanel::ID_ASSIGNPART[1]));
    Type(Find<wxTextCtrl>(&bitPage->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), "8");
    // Page 3 is not re-entered, yet collecting every page and following the bit fields must still
    // carry the gain of 8 into position 1.
    Pick(Find<wxChoice>(rangePage, ConfigRangePanel::ID_NUMPOSITION), 5);  // "10"
    for (ConfigPage* page : pages)
        page->CollectValues();
    rangePage->FollowChangedBitFields();
    EXPECT_DOUBLE_EQ(8, Range().Elements[0].AmpGain2);

    // "保存して終了" makes channel 2 a copy of channel 1 before it writes.
    work.rangeControl[1].Assign(work.rangeControl[0]);
    work.rangeControlDefs[1].Assign(work.rangeControlDefs[0]);
    // Each group tree for channel 1 must hold over 100 entries and match channel 2's exactly.
    const std::string path = scratch.File("Quorvelix.ini");
    ASSERT_TRUE(work.Save(wxString::FromUTF8(path)));
    const std::string file = ScratchFolder::Read(path);
    for (const char* group : {"RangeControl/Channel_", "RangeControlDefs/Channel_"}) {
        const std::vector<std::string> first = GroupsUnder(file, std::string(group) + "1");
        EXPECT_GT(first.size(), 100u) << group;
        EXPECT_EQ(first, GroupsUnder(file, std::string(group) + "2")) << group;
    }
    // Reading the file back confirms the ten positions and both copies of the gain of 8 in channel
    // 2.
    CommonVariables loaded;
    ASSERT_TRUE(loaded.Load(wxString::FromUTF8(path)));
    EXPECT_EQ(10, loaded.rangeControl[1].NumPosition);
    EXPECT_DOUBLE_EQ(8, loaded.rangeControl[1].Elements[0].AmpGain2);
    EXPECT_DOUBLE_EQ(8, loaded.rangeControlDefs[1].Segments[1].Elements[1].AmpGain2);
}

}  // namespace
