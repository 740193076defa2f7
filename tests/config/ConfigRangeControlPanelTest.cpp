// The bit assignment page (page 4) in a real window (run under xvfb-run),
// driven as the configuration editor drives it.
#include "ConfigPageHost.h"
#include "config/ConfigControlBitAssign.h"
#include "config/ConfigRangeControlPanel.h"
#include "config/ConfigRangePanel.h"
#include "config/RowScroller.h"
#include "settings/BuiltinPresets.h"
#include "support/ScratchFolder.h"

#include <wx/button.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Page = ConfigRangeControlPanel;

class ConfigRangeControlPanelTest : public ConfigPageHost {
protected:
    // Order as in the editor: the page reads colours from the live settings, is hosted, then bound
    // to the working copy's first defs and shown.
    void Open() {
        page = new Page(frame, Live());
        Host(page);
        page->SetData(Defs());
        page->ShowValues();
    }

    // Every edit on the page lands here in the working copy, not in Live().
    RangeControlDefs& Defs() { return work.rangeControlDefs[0]; }
    template <typename T>
    T* Control(wxWindowID id) { return Find<T>(page, id); }
    // A choice's index equals the bit count it picks. The preset's 3-bit part shows selection 3.
    void ChooseBits(const std::array<int, 4>& bits) {
        for (int part = 0; part < 4; ++part)
            Pick(Control<wxChoice>(Page::ID_NUMBIT[part]), bits[part]);
    }
    void OpenPart(int part) { Click(Control<wxButton>(Page::ID_ASSIGNPART[part])); }
    wxColour Indicator(int part, int bit) { return Control<wxPanel>(Page::ID_BIT[part][bit])->GetBackgroundColour(); }
    wxColour EditIndicator(int bit) { return Control<wxPanel>(Page::ID_BITASSIGN[bit])->GetBackgroundColour(); }
    // Bits 7..0 of an indicator row as part numbers 1..4, 0 for grey.
    std::string RowParts(std::function<wxColour(int)> colourOf) {
        const wxColour colours[] = {Page::kNoPartColour, Live().GetTraceColour1(), Live().GetTraceColour2(),
                                    Live().GetPartColour3(), Live().GetPartColour4()};
        std::string parts;
        for (int bit = 7; bit >= 0; --bit) {
            char part = '?';
            for (int k = 0; k < 5; ++k)
                if (colourOf(bit) == colours[k])
                    part = static_cast<char>('0' + k);
            parts += part;
        }
        return parts;
    }
    std::string PartRow(int part) {
        return RowParts([this, part](int bit) { return Indicator(part, bit); });
    }
    std::string EditRow() {
        return RowParts([this](int bit) { return EditIndicator(bit); });
    }
    // States 0..7 whose editor is shown: eight for a 3-bit part, one for a 0-bit part.
    std::vector<int> ShownEditors() {
        std::vector<int> shown;
        for (int state = 0; state < 8; ++state)
            if (page->StateEditor(state).IsShown())
                shown.push_back(state);
        return shown;
    }
    // Nine lines stand on the boundaries 0..8 between the eight bit columns; boundary 8 is the
    // byte's left edge.
    std::vector<int> ShownSeparators(wxWindow* parent, const std::array<wxWindowID, 9>& ids) {
        std::vector<int> shown;
        for (int boundary = 0; boundary < 9; ++boundary)
            if (Find<wxStaticLine>(parent, ids[boundary])->IsShown())
                shown.push_back(boundary);
        return shown;
    }
    // Bits whose cell is shown in this editor, which are the open part's bits inside the byte.
    std::vector<int> ShownCells(ConfigControlBitAssign& editor) {
        std::vector<int> shown;
        for (int bit = 0; bit < 8; ++bit)
            if (Find<wxCheckBox>(&editor, ConfigControlBitAssign::ID_HEXDIGIT[bit])->IsShown())
                shown.push_back(bit);
        return shown;
    }
    wxChoice* EditorChoice(int state, wxWindowID id) { return Find<wxChoice>(&page->StateEditor(state), id); }

    Page* page = nullptr;
};

TEST_F(ConfigRangeControlPanelTest, ShowingThePresetListsItsPartsWithTheirBitsAndMemos) {
    Open();  // "V2 default": parts of 2, 2, 3 and 1 bits
    // Index 4 of the part-count choice means four parts, and rows read bit 7 on the left.
    EXPECT_EQ(4, Control<wxChoice>(Page::ID_NUMDIVIDE)->GetSelection());
    EXPECT_EQ(3, Control<wxChoice>(Page::ID_NUMBIT[2])->GetSelection());
    EXPECT_EQ("00000011", PartRow(0));
    EXPECT_EQ("00002200", PartRow(1));
    EXPECT_EQ("03330000", PartRow(2));
    EXPECT_EQ("40000000", PartRow(3));
    EXPECT_EQ(wxString::FromUTF8("ADC Channel 制御"), Control<wxTextCtrl>(Page::ID_MEMO[2])->GetValue());
    EXPECT_FALSE(Control<wxPanel>(Page::ID_PARTASSIGNPANEL)->IsShown());
    EXPECT_EQ(-1, page->GetOpenPart());
}

TEST_F(ConfigRangeControlPanelTest, BitCountsAllocateThePartsAndTheEditAreaShowsTheirLayout) {
    Open();
    // Parts are packed upward from bit 0. Part 3 follows 2 + 2 bits, so it starts at bit 4 with
    // mask 0b111 << 4 = 0x70. Part 4 of 0 bits starts at 7 with mask 0.
    ChooseBits({2, 2, 3, 0});
    EXPECT_EQ(4, Defs().Segments[2].controlBitPosition);
    EXPECT_EQ(0x70, Defs().Segments[2].controlBitMask);
    EXPECT_EQ(7, Defs().Segments[3].controlBitPosition);
    EXPECT_EQ(0, Defs().Segments[3].controlBitMask);
    EXPECT_EQ("00000011", PartRow(0));
    EXPECT_EQ("00002200", PartRow(1));
    EXPECT_EQ("03330000", PartRow(2));
    EXPECT_EQ("00000000", PartRow(3));

    OpenPart(2);
    EXPECT_EQ(2, page->GetOpenPart());
    EXPECT_TRUE(Control<wxPanel>(Page::ID_PARTASSIGNPANEL)->IsShown());
    EXPECT_EQ(Live().GetPartColour3(), Control<wxPanel>(Page::ID_PARTTITLEPLATE)->GetBackgroundColour());
    EXPECT_EQ(wxString::FromUTF8("パート３　制御ビット割当"), Control<wxStaticText>(Page::ID_PARTTITLE)->GetLabel());
    EXPECT_EQ(Live().GetSelectedButtonColour(), Control<wxButton>(Page::ID_ASSIGNPART[2])->GetBackgroundColour());
    EXPECT_EQ(Live().GetButtonColour(), Control<wxButton>(Page::ID_ASSIGNPART[0])->GetBackgroundColour());
    // The edit row shows every part's bits, not only the open one's; bit 7 belongs to no part
    // here.
    EXPECT_EQ("03332211", EditRow());
    // The shown separators are the part boundaries 0, 2, 4 and 7 plus the byte edge 8.
    EXPECT_EQ((std::vector<int>{0, 2, 4, 7, 8}), ShownSeparators(page, Page::ID_BASEP));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), ShownEditors());
    for (int state = 0; state < 8; ++state)
        EXPECT_EQ((std::vector<int>{0, 2, 4, 7, 8}),
                  ShownSeparators(&page->StateEditor(state), ConfigControlBitAssign::ID_DIGITSEP));
    // State 5 of a part at bits 4..6 is the pattern 101 there.
    ConfigControlBitAssign& five = page->StateEditor(5);
    EXPECT_EQ((std::vector<int>{4, 5, 6}), ShownCells(five));
    EXPECT_TRUE(Find<wxCheckBox>(&five, ConfigControlBitAssign::ID_HEXDIGIT[4])->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(&five, ConfigControlBitAssign::ID_HEXDIGIT[5])->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(&five, ConfigControlBitAssign::ID_HEXDIGIT[6])->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(&five, ConfigControlBitAssign::ID_HEXDIGIT[6])->IsEnabled());

    // A part of 0 bits: no bits, one state.
    OpenPart(3);
    EXPECT_EQ(std::vector<int>{0}, ShownEditors());
    EXPECT_TRUE(ShownCells(page->StateEditor(0)).empty());
    EXPECT_EQ(Live().GetPartColour4(), Control<wxPanel>(Page::ID_PARTTITLEPLATE)->GetBackgroundColour());
}

TEST_F(ConfigRangeControlPanelTest, FourPartsOfThreeBitsStayInsideTheByteAndTheSeparators) {
    Open();
    ChooseBits({3, 3, 3, 3});
    // Part 4 starts at 3 + 3 + 3 = 9 with mask 0b111 << 9 = 0xE00. Part 3 covers bits 6..8, so
    // only bits 6 and 7 of it show in the byte.
    EXPECT_EQ(9, Defs().Segments[3].controlBitPosition);
    EXPECT_EQ(0xE00, Defs().Segments[3].controlBitMask);
    EXPECT_EQ("33000000", PartRow(2));
    EXPECT_EQ("00000000", PartRow(3));
    // Part 4 starts at bit 9: opening it must not reach a tenth separator.
    OpenPart(3);
    EXPECT_EQ(3, page->GetOpenPart());
    // Boundaries 9 and 12 lie outside the byte and are dropped, leaving 0, 3, 6 and the edge 8.
    EXPECT_EQ((std::vector<int>{0, 3, 6, 8}), ShownSeparators(page, Page::ID_BASEP));
    EXPECT_EQ(8u, ShownEditors().size());
    for (int state = 0; state < 8; ++state) {
        EXPECT_TRUE(ShownCells(page->StateEditor(state)).empty()) << state;
        EXPECT_EQ((std::vector<int>{0, 3, 6, 8}),
                  ShownSeparators(&page->StateEditor(state), ConfigControlBitAssign::ID_DIGITSEP));
    }
    EXPECT_EQ("33222111", EditRow());
}

TEST_F(ConfigRangeControlPanelTest, ThePartCountHidesRowsAndClosesTheEditAreaButKeepsTheParts) {
    Open();
    OpenPart(0);
    // Picking index 2 sets two parts. It hides the rows of parts 3 and 4 and closes the edit area,
    // yet their segment data is left as it was.
    Pick(Control<wxChoice>(Page::ID_NUMDIVIDE), 2);
    EXPECT_EQ(2, Defs().NumControlDevide);
    EXPECT_TRUE(Control<wxPanel>(Page::ID_PART[1])->IsShown());
    EXPECT_FALSE(Control<wxPanel>(Page::ID_PART[2])->IsShown());
    EXPECT_FALSE(Control<wxPanel>(Page::ID_PART[3])->IsShown());
    EXPECT_FALSE(Control<wxPanel>(Page::ID_PARTASSIGNPANEL)->IsShown());
    EXPECT_EQ(-1, page->GetOpenPart());
    EXPECT_EQ(4, Defs().Segments[2].controlBitPosition);
    EXPECT_EQ(0x70, Defs().Segments[2].controlBitMask);
    EXPECT_EQ(wxString::FromUTF8("ADC Channel 制御"), Defs().Segments[2].memo);
    EXPECT_EQ(200, Defs().Segments[2].Elements[2].AmpGain3);

    Pick(Control<wxChoice>(Page::ID_NUMDIVIDE), 0);
    for (int part = 0; part < 4; ++part)
        EXPECT_FALSE(Control<wxPanel>(Page::ID_PART[part])->IsShown());
    // 0x0C is part 2's mask for bits 2..3, which stays even with no part shown.
    EXPECT_EQ(0x0C, Defs().Segments[1].controlBitMask);
}

TEST_F(ConfigRangeControlPanelTest, AStateEditorsPickIsStoredAtOnceAndNothingElseWritesTheStates) {
    Open();
    OpenPart(0);
    // A user's pick in a state editor writes that state's element at once.
    Pick(EditorChoice(0, ConfigControlBitAssign::ID_POLARITY), 1);
    Pick(EditorChoice(2, ConfigControlBitAssign::ID_SIGNEDDATA), 1);
    EXPECT_EQ(1, Defs().Segments[0].Elements[0].Polarity);
    EXPECT_EQ(1, Defs().Segments[0].Elements[2].SignedData);

    // A selection the user did not make is no edit: opening another part,
    // collecting or showing the page writes nothing of it.
    EditorChoice(1, ConfigControlBitAssign::ID_POLARITY)->SetSelection(1);
    OpenPart(1);
    page->CollectValues();
    page->ShowValues();
    EXPECT_EQ(0, Defs().Segments[0].Elements[1].Polarity);
    EXPECT_EQ(1, Defs().Segments[0].Elements[0].Polarity);
    // Showing the page closes the open part and unbinds every editor; opening a part binds editor
    // 0 to that part's first state.
    EXPECT_EQ(nullptr, page->StateEditor(0).GetElement()) << "a closed page's editors point at no state";
    OpenPart(1);
    EXPECT_EQ(&Defs().Segments[1].Elements[0], page->StateEditor(0).GetElement());
}

TEST_F(ConfigRangeControlPanelTest, StageFlagsEnableTheirEntriesInEveryEditorAndAreStoredAtOnce) {
    Open();
    OpenPart(0);  // part 1 switches amplifier stage 1 only
    auto entry = [this](int state, int stage) {
        return Find<wxTextCtrl>(&page->StateEditor(state), ConfigControlBitAssign::ID_RATIO[stage]);
    };
    EXPECT_TRUE(entry(0, 3)->IsEnabled());
    EXPECT_FALSE(entry(0, 0)->IsEnabled());
    // Stage index 1 stores controlFlag_2 and index 3 stores controlFlag_4. The flag enables or
    // disables that stage's entry in all eight editors, including hidden ones.
    Tick(Control<wxCheckBox>(Page::ID_STAGEENABLE[1]), true);
    EXPECT_TRUE(Defs().Segments[0].controlFlag_2);
    for (int state = 0; state < 8; ++state)  // the hidden editors too
        EXPECT_TRUE(entry(state, 1)->IsEnabled()) << state;
    Tick(Control<wxCheckBox>(Page::ID_STAGEENABLE[3]), false);
    EXPECT_FALSE(Defs().Segments[0].controlFlag_4);
    EXPECT_FALSE(entry(7, 3)->IsEnabled());
    // A disabled entry still shows its value.
    EXPECT_EQ("10.00", entry(3, 3)->GetValue());

    // The click was the one route: collecting writes nothing again.
    Defs().Segments[0].controlFlag_2 = false;
    page->CollectValues();
    EXPECT_FALSE(Defs().Segments[0].controlFlag_2);
}

TEST_F(ConfigRangeControlPanelTest, MemosAreStoredAsTypedAndShownAgain) {
    Open();
    // Typing stores the memo as each change arrives; ShowValues reads it back into the field.
    Type(Control<wxTextCtrl>(Page::ID_MEMO[1]), "att");
    EXPECT_EQ("att", Defs().Segments[1].memo);
    Defs().Segments[3].memo = "fourth";
    page->ShowValues();
    EXPECT_EQ("fourth", Control<wxTextCtrl>(Page::ID_MEMO[3])->GetValue());
}

TEST_F(ConfigRangeControlPanelTest, APresetIsNotOverwrittenByTheChoicesOfThePartThatWasOpen) {
    Open();
    OpenPart(2);  // ADC part: its states show data sign "有"
    ASSERT_EQ(1, EditorChoice(0, ConfigControlBitAssign::ID_SIGNEDDATA)->GetSelection());

    // "V1 default" as the editor applies it: reset, preset, then the pages.
    Defs().Assign(RangeControlDefs());
    ApplyV1Defaults(work);
    page->ShowValues();
    for (int state = 0; state < 8; ++state) {
        EXPECT_EQ(0, Defs().Segments[2].Elements[state].SignedData) << state;
        EXPECT_EQ(0, Defs().Segments[2].Elements[state].Polarity) << state;
    }
    EXPECT_EQ(-1, page->GetOpenPart());
    EXPECT_EQ(0, Control<wxChoice>(Page::ID_NUMDIVIDE)->GetSelection());
}

TEST_F(ConfigRangeControlPanelTest, AFileReadIsNotOverwrittenByTheChoicesOfThePartThatWasOpen) {
    const wxString file = wxString::FromUTF8(scratch.File("read.ini"));
    CommonVariables stored;
    // Every state of part 3 is saved with sign 0 and polarity 1, unlike the preset's signed data.
    for (RangeControlElement& state : stored.rangeControlDefs[0].Segments[2].Elements) {
        state.SignedData = 0;
        state.Polarity = 1;
    }
    ASSERT_TRUE(stored.Save(file));

    Open();
    OpenPart(2);
    // The file is loaded into the working copy while part 3 is open, as a file read in the editor
    // does.
    ASSERT_TRUE(work.Load(file));
    page->ShowValues();
    for (int state = 0; state < 8; ++state) {
        EXPECT_EQ(0, Defs().Segments[2].Elements[state].SignedData) << state;
        EXPECT_EQ(1, Defs().Segments[2].Elements[state].Polarity) << state;
    }
    // A pick inside the page is stored at once and stays through a new showing.
    OpenPart(2);
    Pick(EditorChoice(1, ConfigControlBitAssign::ID_SIGNEDDATA), 1);
    page->ShowValues();
    EXPECT_EQ(1, Defs().Segments[2].Elements[1].SignedData);
}

TEST_F(ConfigRangeControlPanelTest, TheRangeRowsDecodeThroughBitFieldsChangedOnThisPage) {
    // Both pages on one work copy, shown in the editor's order.
    page = new Page(frame, Live());
    auto* rangePage = new ConfigRangePanel(frame, Live());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page);
    sizer->Add(rangePage);
    frame->SetSizer(sizer);
    page->SetData(Defs());
    rangePage->SetData(&work.rangeControl[0], &Defs());
    page->ShowValues();
    rangePage->ShowValues();

    OpenPart(1);  // the attenuator part: state 1 gives amplifier stage 2 a gain of 4
    // This is the stage entry ID_RATIO[4] of state 1 in part 2, and it lands in AmpGain2 at once.
    Type(Find<wxTextCtrl>(&page->StateEditor(1), ConfigControlBitAssign::ID_RATIO[4]), "8");
    EXPECT_EQ(8, Defs().Segments[1].Elements[1].AmpGain2);

    // Turning to page 3: collect, then show the separators.
    rangePage->CollectValues();
    rangePage->ShowPartSeparators();
    rangePage->CollectValues();
    // 0x17 is 0b00010111, whose bits 2..3 give 0b01, which is state 1 of part 2. 0x1B is
    // 0b00011011, giving 0b10, which is state 2.
    EXPECT_DOUBLE_EQ(8, work.rangeControl[0].Elements[0].AmpGain2);  // 0x17: attenuator state 1
    EXPECT_DOUBLE_EQ(2, work.rangeControl[0].Elements[1].AmpGain2);  // 0x1B: state 2
}

TEST_F(ConfigRangeControlPanelTest, TheEditAreaHeadingsStandOverTheEditorsColumns) {
    Open();
    OpenPart(2);
    frame->Layout();
    TestApp::ProcessPending();
    ConfigControlBitAssign& editor = page->StateEditor(6);
    // Horizontal centre in screen coordinates, so windows under different parents compare; the
    // tolerance is one pixel for rounding.
    auto centre = [](wxWindow* window) { return window->GetScreenPosition().x + window->GetSize().x / 2; };
    for (int bit = 4; bit <= 6; ++bit) {
        wxWindow* cell = editor.FindWindow(ConfigControlBitAssign::ID_HEXDIGIT[bit]);
        EXPECT_NEAR(centre(cell), centre(Control<wxPanel>(Page::ID_BITASSIGN[bit])), 1) << "bit " << bit;
    }
    for (int stage = 0; stage < 6; ++stage) {
        wxWindow* entry = editor.FindWindow(ConfigControlBitAssign::ID_RATIO[stage]);
        EXPECT_NEAR(centre(entry), centre(Control<wxCheckBox>(Page::ID_STAGEENABLE[stage])), 1) << "stage " << stage;
    }
    EXPECT_NEAR(centre(editor.FindWindow(ConfigControlBitAssign::ID_POLARITY)),
                centre(Control<wxWindow>(Page::ID_STATICTEXT19)), 1);
    // A closed edit area keeps its room: the page is as wide open as closed.
    const int openWidth = page->GetBestSize().x;
    page->ShowValues();
    EXPECT_EQ(openWidth, page->GetBestSize().x);
}

TEST_F(ConfigRangeControlPanelTest, OnASmallScreenThePageFitsInsideTheEditor) {
    Open();
    // 600 pixels high stands for the room inside the editor on a 1280 x 800 screen; the page must
    // also stay within the 1280-pixel width.
    page->FitHeight(kSmallPageHeight);
    EXPECT_LE(page->GetBestSize().y, kSmallPageHeight);
    EXPECT_LE(page->GetBestSize().x, 1280);
}

}  // namespace
