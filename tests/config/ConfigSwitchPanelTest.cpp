/*
 * Checks the input-switch page, which shows two channels' InputSwitchControl records side by side,
 * each in a ConfigSwitchElement with a control-type choice, a fixed-type choice, and DC, GND and
 * AC rows that each hold a note or a bit editor. Each test builds the page with MakePage, sets
 * records directly with Write, drives widgets through the host's Pick and Toggle, and compares
 * Read snapshots or the saved settings file. ShowValues copies both records into the widgets and
 * CollectValues copies the widgets back. Picking a control type is stored at once and reloads only
 * that channel's element.
 */
#include "ConfigPageHost.h"
#include "config/ConfigHex.h"
#include "config/ConfigSwitchElement.h"
#include "config/ConfigSwitchPanel.h"

#include <wx/stattext.h>

namespace {

using Row = ConfigSwitchElement::Row;
// Rows are in screen order, top to bottom, which is also the order Visible checks them; DC comes
// first, so its state seeds the comparison for the other two rows.
constexpr Row kRows[] = {ConfigSwitchElement::kRowDC, ConfigSwitchElement::kRowGND, ConfigSwitchElement::kRowAC};

// A plain snapshot of the five stored fields, so records can be compared with EXPECT_EQ;
// operator<< lets gtest print a pair that differs.
struct Fields {
    int controlType, fixedType, dc, ac, gnd;
    bool operator==(const Fields& o) const {
        return controlType == o.controlType && fixedType == o.fixedType && dc == o.dc && ac == o.ac && gnd == o.gnd;
    }
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{" << f.controlType << ", " << f.fixedType << ", " << f.dc << ", " << f.ac << ", " << f.gnd << "}";
}

// Copies the fields with load() in the order the test tables use: control type, fixed type, then
// the DC, AC and GND bytes, which is not the DC, GND, AC order of the rows on screen.
Fields Read(const InputSwitchControl& r) {
    return {r.ControlType.load(), r.FixedType.load(), r.ControlByteDC.load(), r.ControlByteAC.load(),
            r.ControlByteGND.load()};
}

// Assigns straight to the record, bypassing the page, so a test can set values the widgets could
// never produce.
void Write(InputSwitchControl& r, const Fields& f) {
    r.ControlType = f.controlType;
    r.FixedType = f.fixedType;
    r.ControlByteDC = f.dc;
    r.ControlByteAC = f.ac;
    r.ControlByteGND = f.gnd;
}

// Fixture whose page edits the working copy's input-switch records, plus a check of which parts of
// an element are visible.
class ConfigSwitchPanelTest : public ConfigPageHost {
protected:
    ConfigSwitchPanel* MakePage() {
        // Only channel 0's record is passed here, yet the tests below expect the page to show and
        // collect Record(1) as well.
        auto* page = new ConfigSwitchPanel(frame, Live());
        page->SetData(&work.GetInputSwitchControl(0));
        Host(page);
        return page;
    }
    InputSwitchControl& Record(int channel) { return work.GetInputSwitchControl(channel); }

    struct Shown {
        bool notes, editors, fixedControls, heading;
    };
    static Shown Visible(const ConfigSwitchElement* e) {
        // notes and editors start true and are overwritten on the DC row, the first of kRows; the
        // fixed-type label's visibility stands for both fixed-type controls, since the choice is
        // checked to match it.
        Shown s{true, true, e->GetFixedTypeLabel()->IsShown(), e->GetHeading()->IsShown()};
        EXPECT_EQ(s.fixedControls, e->GetFixedTypeChoice()->IsShown());
        for (Row row : kRows) {
            EXPECT_TRUE(e->GetRowLabel(row)->IsShown());
            // All three rows agree; each shows its note or its editor.
            if (row == ConfigSwitchElement::kRowDC) {
                s.notes = e->GetNote(row)->IsShown();
                s.editors = e->GetEditor(row)->IsShown();
            }
            EXPECT_EQ(s.notes, e->GetNote(row)->IsShown()) << row;
            EXPECT_EQ(s.editors, e->GetEditor(row)->IsShown()) << row;
        }
        // The row labels and the control-type choice must be visible in every mode; only the four
        // returned flags may vary.
        EXPECT_TRUE(e->GetControlTypeChoice()->IsShown());
        return s;
    }
};

TEST_F(ConfigSwitchPanelTest, AfterConstructionEverythingIsShownWithTheInitialItems) {
    ConfigSwitchPanel* page = MakePage();
    for (int ch = 0; ch < 2; ++ch) {
        const ConfigSwitchElement* e = page->GetElement(ch);
        // No ShowValues has run yet, so these are the constructed selections: item 1 of the
        // control type and the AC item of the fixed type.
        EXPECT_EQ(1, e->GetControlTypeChoice()->GetSelection());
        EXPECT_EQ(wxString::FromUTF8("データ収集部から取得"), e->GetControlTypeChoice()->GetStringSelection());
        EXPECT_EQ(wxString::FromUTF8("AC 接続"), e->GetFixedTypeChoice()->GetStringSelection());
        const Shown s = Visible(e);
        EXPECT_TRUE(s.notes && s.editors && s.fixedControls && s.heading);
        EXPECT_EQ(Live().GetInfoBackColour(), e->GetControlTypeChoice()->GetBackgroundColour());
    }
    // Each channel's box holds its label above its element.
    const char* labels[][2] = {{"ID_STATICTEXT2", "Channel 1"}, {"ID_STATICTEXT3", "Channel 2"}};
    for (int ch = 0; ch < 2; ++ch) {
        wxWindow* box = page->GetElement(ch)->GetParent();
        // The label is expected to be the box's first child, ahead of the element.
        auto* label = wxDynamicCast(box->GetChildren().GetFirst()->GetData(), wxStaticText);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(labels[ch][0], label->GetName());
        EXPECT_EQ(labels[ch][1], label->GetLabel());
        EXPECT_LT(label->GetPosition().y, page->GetElement(ch)->GetPosition().y);
    }
    // Screen positions are compared because the two elements sit in different boxes, where
    // GetPosition is relative to each box.
    EXPECT_LT(page->GetElement(0)->GetScreenPosition().x, page->GetElement(1)->GetScreenPosition().x);
}

TEST_F(ConfigSwitchPanelTest, RowsRunDcGndAcFromTopToBottom) {
    const ConfigSwitchElement* e = MakePage()->GetElement(0);
    const char* labels[] = {"DC 接続", "ＧＮＤ接続", "ＡＣ 接続"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(wxString::FromUTF8(labels[i]), e->GetRowLabel(kRows[i])->GetLabel());
        if (i > 0) {
            EXPECT_LT(e->GetRowLabel(kRows[i - 1])->GetParent()->GetPosition().y,
                      e->GetRowLabel(kRows[i])->GetParent()->GetPosition().y);
        }
    }
}

TEST_F(ConfigSwitchPanelTest, ShowThenCollectLeavesBothRecordsUnchanged) {
    // Each pair goes to channels 0 and 1; some cases hold control and fixed types with no matching
    // item, and others hold bytes wider than eight bits or negative, and all of them must come
    // back unchanged.
    const Fields cases[][2] = {
        {{0, 0, 1, 2, 3}, {0, 1, 0xFF, 0x80, 0x7F}},     // FixedType 0 shows "DC", 1 shows "AC"
        {{2, 2, 0x01, 0x02, 0x04}, {1, 0, 3, 2, 4}},
        {{2, 1, 0x1A5, -91, 0}, {2, 2, 0, 0, 0x100}},    // bits above the byte survive
        {{5, 7, 9, 8, 7}, {-1, -3, 1, 1, 1}},            // codes outside the choices are kept
    };
    ConfigSwitchPanel* page = MakePage();
    for (const auto& pair : cases) {
        Write(Record(0), pair[0]);
        Write(Record(1), pair[1]);
        page->ShowValues();
        page->CollectValues();
        EXPECT_EQ(pair[0], Read(Record(0)));
        EXPECT_EQ(pair[1], Read(Record(1)));
    }
    // With control type 0 the fixed-type choice is in use, so its selection can be read: code 0
    // gives the DC item and code 1 the AC item.
    Write(Record(0), {0, 0, 0, 0, 0});
    Write(Record(1), {0, 1, 0, 0, 0});
    page->ShowValues();
    EXPECT_EQ(wxString::FromUTF8("DC 接続"), page->GetElement(0)->GetFixedTypeChoice()->GetStringSelection());
    EXPECT_EQ(wxString::FromUTF8("AC 接続"), page->GetElement(1)->GetFixedTypeChoice()->GetStringSelection());
}

TEST_F(ConfigSwitchPanelTest, ChosenCouplingIsStoredAsItsCode) {
    ConfigSwitchPanel* page = MakePage();
    page->ShowValues();
    const struct {
        int item;
        int code;
    } rows[] = {{0, 1}, {1, 0}, {2, 2}};
    for (const auto& row : rows) {
        Pick(page->GetElement(1)->GetFixedTypeChoice(), row.item);
        page->CollectValues();
        EXPECT_EQ(row.code, Record(1).FixedType.load()) << "item " << row.item;
    }
}

TEST_F(ConfigSwitchPanelTest, ControlTypeDecidesWhatIsShown) {
    ConfigSwitchPanel* page = MakePage();
    page->ShowValues();
    ConfigSwitchElement* e = page->GetElement(0);
    const struct {
        int type;
        Shown shown;
    } rows[] = {{2, {false, true, false, true}}, {0, {true, false, true, false}}, {1, {true, false, false, false}}};
    for (const auto& row : rows) {
        Pick(e->GetControlTypeChoice(), row.type);
        // A pick writes ControlType into the record without waiting for CollectValues.
        EXPECT_EQ(row.type, Record(0).ControlType.load()) << "stored at once";
        const Shown s = Visible(e);
        EXPECT_EQ(row.shown.notes, s.notes) << row.type;
        EXPECT_EQ(row.shown.editors, s.editors) << row.type;
        EXPECT_EQ(row.shown.fixedControls, s.fixedControls) << row.type;
        EXPECT_EQ(row.shown.heading, s.heading) << row.type;
    }
    // A type outside the codes leaves the element as it was.
    Record(0).ControlType = 9;
    page->ShowValues();
    // The last pick was type 1, so the notes-only view checked below is that type's view, kept.
    EXPECT_EQ(wxNOT_FOUND, e->GetControlTypeChoice()->GetSelection());
    const Shown s = Visible(e);
    EXPECT_TRUE(s.notes && !s.editors && !s.fixedControls && !s.heading);
}

TEST_F(ConfigSwitchPanelTest, ControlTypeChoiceOnChannel1TouchesOnlyChannel1) {
    Write(Record(0), {2, 0, 0x11, 0x22, 0x33});
    Write(Record(1), {2, 1, 0x44, 0x55, 0x66});
    ConfigSwitchPanel* page = MakePage();
    page->ShowValues();
    ConfigSwitchElement* one = page->GetElement(0);
    ConfigSwitchElement* two = page->GetElement(1);
    for (ConfigSwitchElement* e : {one, two}) {
        Toggle(e->GetEditor(ConfigSwitchElement::kRowDC)->GetBox(0));
        Pick(e->GetFixedTypeChoice(), 2);
    }
    // Box 0 is the top bit, so 0x11 | 0x80 gives 0x91.
    EXPECT_EQ(0x91, one->GetEditor(ConfigSwitchElement::kRowDC)->Value);

    // Control type 0 on channel 1 is stored at once and reloads that element from its record,
    // discarding the uncollected DC click and the fixed-type pick.
    Pick(one->GetControlTypeChoice(), 0);
    // Channel 1's element is reloaded from its record ...
    EXPECT_EQ(0x11, one->GetEditor(ConfigSwitchElement::kRowDC)->Value);
    EXPECT_FALSE(one->GetEditor(ConfigSwitchElement::kRowDC)->GetBox(0)->GetValue());
    EXPECT_EQ(wxString::FromUTF8("DC 接続"), one->GetFixedTypeChoice()->GetStringSelection());
    // ... channel 2's keeps its clicks, and its record is untouched.
    EXPECT_EQ(0xC4, two->GetEditor(ConfigSwitchElement::kRowDC)->Value);
    EXPECT_EQ(2, two->GetFixedTypeChoice()->GetSelection());
    EXPECT_EQ((Fields{0, 0, 0x11, 0x22, 0x33}), Read(Record(0)));
    EXPECT_EQ((Fields{2, 1, 0x44, 0x55, 0x66}), Read(Record(1)));

    page->CollectValues();
    EXPECT_EQ((Fields{0, 0, 0x11, 0x22, 0x33}), Read(Record(0)));
    // Collecting writes channel 2's pending edits, fixed item 2 as code 2 and DC 0x44 | 0x80 =
    // 0xC4, and leaves its AC and GND bytes as they were.
    EXPECT_EQ((Fields{2, 2, 0xC4, 0x55, 0x66}), Read(Record(1)));
}

TEST_F(ConfigSwitchPanelTest, MiddleRowEditsTheGndByte) {
    Write(Record(0), {2, 0, 0, 0, 0});
    ConfigSwitchPanel* page = MakePage();
    page->ShowValues();
    ConfigSwitchElement* e = page->GetElement(0);
    Toggle(e->GetEditor(ConfigSwitchElement::kRowDC)->GetBox(7));   // DC: bit 0
    Toggle(e->GetEditor(ConfigSwitchElement::kRowGND)->GetBox(6));  // GND: bit 1
    Toggle(e->GetEditor(ConfigSwitchElement::kRowAC)->GetBox(5));   // AC: bit 2
    page->CollectValues();
    // Fields lists DC, AC, GND, so {1, 4, 2} shows that the second row on screen wrote bit 1 into
    // ControlByteGND.
    EXPECT_EQ((Fields{2, 0, 1, 4, 2}), Read(Record(0)));
}

TEST_F(ConfigSwitchPanelTest, SavedFileHoldsTheEditsKeyByKey) {
    Write(Record(0), {1, 0, 0, 0, 0});
    Write(Record(1), {1, 0, 0, 0, 0});
    ConfigSwitchPanel* page = MakePage();
    page->ShowValues();
    ConfigSwitchElement* one = page->GetElement(0);
    ConfigSwitchElement* two = page->GetElement(1);
    Pick(one->GetControlTypeChoice(), 2);
    Toggle(one->GetEditor(ConfigSwitchElement::kRowDC)->GetBox(0));   // 0x80
    Toggle(one->GetEditor(ConfigSwitchElement::kRowAC)->GetBox(6));   // 0x02
    Toggle(one->GetEditor(ConfigSwitchElement::kRowGND)->GetBox(5));  // 0x04
    // Channel 2 is set to control type 0 so its fixed-type choice is in use; item 2 then saves as
    // FixedType=2.
    Pick(two->GetControlTypeChoice(), 0);
    Pick(two->GetFixedTypeChoice(), 2);
    page->CollectValues();

    const std::string path = scratch.File("switch.ini");
    ASSERT_TRUE(work.Save(wxString::FromUTF8(path)));
    const std::string text = ScratchFolder::Read(path);
    // Record 0 is saved under Channel_1 and record 1 under Channel_2, with the bytes in decimal
    // and the keys in the order listed.
    EXPECT_EQ((std::vector<std::string>{"ControlType=2", "FixedType=0", "ControlByteDC=128", "ControlByteAC=2",
                                        "ControlByteGND=4"}),
              GroupLines(text, "InputControl/Channel_1"));
    EXPECT_EQ((std::vector<std::string>{"ControlType=0", "FixedType=2", "ControlByteDC=0", "ControlByteAC=0",
                                        "ControlByteGND=0"}),
              GroupLines(text, "InputControl/Channel_2"));
}

}  // namespace
