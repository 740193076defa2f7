// The title and display pages with their two sub-panels, in a frame of their
// own: what ShowValues puts into the controls, what the handlers store, the
// entries' validation and colours, and what CollectValues takes back.
#include "ConfigPageHost.h"
#include "GtkSpin.h"

#include "config/ConfigAppTitle.h"
#include "config/ConfigAxisPanel.h"
#include "config/ConfigBuffSetPanel.h"
#include "config/ConfigDispPanel.h"
#include "settings/ApplTitle.h"
#include "settings/CommonVariables.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>

namespace {

// Handed to both panels as their capacity. It is also the largest low buffer the validator cases
// below accept: 1048576 passes, 1048577 fails.
constexpr int kCapacity = 1048576;

// The fourteen fields, for comparing two records.
std::string Fields(const DispControl& d) {
    std::string text;
    // Each field is loaded and followed by a blank, so equal strings mean equal records. A failure
    // prints every value of both records.
    for (const std::atomic<int>* field :
         {&d.HoldOff, &d.GridX, &d.GridY, &d.MajorScale, &d.MinorScale, &d.DivScale, &d.NumSamplesPerDiv,
          &d.HighLowSpeedBound, &d.HighBuffSize, &d.HighSingleSize, &d.HighXySize, &d.LowBuffSize,
          &d.LowSingleSize, &d.LowXySize})
        text += std::to_string(field->load()) + " ";
    return text;
}

// Adds to ConfigPageHost, whose frame, Live() and input helpers such as Pick and Type the tests
// use.
class PageTest : public ConfigPageHost {
protected:
    // The normal entry background expected everywhere is the live settings' info background
    // colour.
    const wxColour& FieldBack() { return live.GetInfoBackColour(); }

    // A reference bound at construction, so the pages and the host share one live settings object.
    CommonVariables& live = Live();
};

// ---- Page 0: the application title.

class TitlePageTest : public PageTest {
protected:
    TitlePageTest() {
        page = new ConfigAppTitle(frame);
        record.Title = "Scope";
        record.Version = "1.0";
        // SetData comes before ShowValues because ShowValues reads the record it was given. The
        // page keeps a pointer to the fixture's record.
        page->SetData(&record);
        page->ShowValues();
    }
    ApplTitle record;
    ConfigAppTitle* page = nullptr;
};

TEST_F(TitlePageTest, ShowsTheRecordWithTheEntriesDisabledWhileOff) {
    // Item 0 is the "off" item, so both entries start disabled.
    EXPECT_EQ(page->GetEnableChoice()->GetSelection(), 0);
    EXPECT_EQ(page->GetEnableChoice()->GetString(0), wxString::FromUTF8("設定しない"));
    EXPECT_EQ(page->GetTitleEntry()->GetValue(), "Scope");
    EXPECT_EQ(page->GetVersionEntry()->GetValue(), "1.0");
    EXPECT_FALSE(page->GetTitleEntry()->IsEnabled());
    EXPECT_FALSE(page->GetVersionEntry()->IsEnabled());
}

TEST_F(TitlePageTest, TheChoiceStoresAtOnceAndPutsTheStoredTextsBack) {
    // Picking "on" stores the flag at once and enables both entries.
    Pick(page->GetEnableChoice(), 1);
    EXPECT_TRUE(record.TitleChangeEnable);
    EXPECT_TRUE(page->GetTitleEntry()->IsEnabled());
    EXPECT_TRUE(page->GetVersionEntry()->IsEnabled());

    Type(page->GetTitleEntry(), "typed");
    // Typed text stays in the entry until CollectValues takes it.
    EXPECT_EQ(record.Title, "Scope");  // typing stores nothing
    // Switching off discards "typed" and shows the stored title again.
    Pick(page->GetEnableChoice(), 0);
    EXPECT_FALSE(record.TitleChangeEnable);
    EXPECT_EQ(page->GetTitleEntry()->GetValue(), "Scope");
    EXPECT_FALSE(page->GetTitleEntry()->IsEnabled());
    // Switching on again still shows the stored text, not the discarded typing.
    Pick(page->GetEnableChoice(), 1);
    EXPECT_EQ(page->GetTitleEntry()->GetValue(), "Scope");
}

TEST_F(TitlePageTest, CollectTakesTheTextsAsTyped) {
    Pick(page->GetEnableChoice(), 1);
    // Blanks at both ends and "$HOME" are stored literally: no trimming and no expansion.
    Type(page->GetTitleEntry(), "  My scope $HOME ");
    Type(page->GetVersionEntry(), "");
    page->CollectValues();
    EXPECT_TRUE(record.TitleChangeEnable);
    EXPECT_EQ(record.Title, "  My scope $HOME ");
    EXPECT_EQ(record.Version, "");
}

TEST_F(TitlePageTest, ShowThenCollectLeavesTheRecordUnchanged) {
    for (const bool enable : {false, true}) {
        record.TitleChangeEnable = enable;
        // Full-width characters must survive a show-then-collect round trip.
        record.Title = wxString::FromUTF8("私のオシロ２");
        record.Version = " v ";
        page->ShowValues();
        page->CollectValues();
        EXPECT_EQ(record.TitleChangeEnable, enable);
        EXPECT_EQ(record.Title, wxString::FromUTF8("私のオシロ２"));
        EXPECT_EQ(record.Version, " v ");
    }
}

TEST_F(TitlePageTest, TheTextsStayWhatTheSettingsFileLoadsBack) {
    // One line of at most ApplTitle::kMaxTextLength characters, or the saved
    // file would not bring the texts back.
    Pick(page->GetEnableChoice(), 1);
    const wxString tooLong(wxUniChar(0x79C1), ApplTitle::kMaxTextLength + 44);  // 私 x 300
    Type(page->GetTitleEntry(), tooLong);
    // Each line-break or tab character becomes one blank, so "\r\n" turns into two blanks and the
    // length stays the same.
    Type(page->GetVersionEntry(), "pasted\nover\r\ntwo lines\tand a tab");
    page->CollectValues();
    EXPECT_LE(record.Title.length(), static_cast<size_t>(ApplTitle::kMaxTextLength));
    // The collected title must be one the settings file accepts, not merely short enough.
    EXPECT_TRUE(ApplTitle::IsValidText(record.Title));
    EXPECT_EQ(record.Version, "pasted over  two lines and a tab");

    // A record that holds more (never from the file) shows and keeps what fits.
    record.Title = tooLong;
    page->ShowValues();
    // ShowValues cuts the title to the limit, and CollectValues then stores the cut text.
    EXPECT_EQ(page->GetTitleEntry()->GetValue(), tooLong.Left(ApplTitle::kMaxTextLength));
    page->CollectValues();
    EXPECT_EQ(record.Title, tooLong.Left(ApplTitle::kMaxTextLength));
}

TEST_F(TitlePageTest, APasteTooLongIsCutAndNeverEmptiesTheEntry) {
    Pick(page->GetEnableChoice(), 1);
    // One character over the limit.
    const wxString paste(wxUniChar(0x79C1), ApplTitle::kMaxTextLength + 1);  // 私 x 257
    const wxString limit(wxUniChar('x'), ApplTitle::kMaxTextLength);
    for (wxTextCtrl* entry : {page->GetTitleEntry(), page->GetVersionEntry()}) {
        const wxString old = entry->GetValue();
        // Selecting everything and pasting keeps the first kMaxTextLength characters and leaves
        // the caret at their end.
        PasteOver(entry, -1, -1, paste);  // select all
        EXPECT_EQ(entry->GetValue(), paste.Left(ApplTitle::kMaxTextLength)) << old;
        EXPECT_EQ(entry->GetInsertionPoint(), ApplTitle::kMaxTextLength) << old;

        // Into the middle of a text: the text stays, the paste gives way.
        entry->ChangeValue("Scope");
        Type(entry, "Scope");
        // Pasting at 2 into the 5-letter "Scope" leaves room for kMaxTextLength - 5 pasted
        // characters. The existing "Sc" and "ope" are kept, so the result is exactly at the limit.
        PasteOver(entry, 2, 2, paste);
        EXPECT_EQ(entry->GetValue(), "Sc" + paste.Left(ApplTitle::kMaxTextLength - 5) + "ope");

        // One character more at the limit changes nothing.
        PasteOver(entry, -1, -1, limit);
        EXPECT_EQ(entry->GetValue(), limit);
        entry->SetInsertionPointEnd();
        // With the entry already full, one more written character is refused and the text stays as
        // it was.
        entry->WriteText("y");
        EXPECT_EQ(entry->GetValue(), limit);

        // Line breaks and tabs of a paste show as the blanks they are kept as.
        PasteOver(entry, -1, -1, "two\r\nlines\tand a tab");
        EXPECT_EQ(entry->GetValue(), "two  lines and a tab");
    }
    // The title gets the over-long paste once more, so CollectValues stores the cut paste as the
    // title and the last paste as the version.
    PasteOver(page->GetTitleEntry(), -1, -1, paste);
    page->CollectValues();
    EXPECT_EQ(record.Title, paste.Left(ApplTitle::kMaxTextLength));
    EXPECT_EQ(record.Version, "two  lines and a tab");
}

TEST_F(TitlePageTest, TheEntriesAskForTheWidthOfTheBuiltInTexts) {
    // Measured once shown: GTK's entries take their final padding when realised.
    Host(page);
    const ApplTitle builtIn;
    const struct {
        wxTextCtrl* entry;
        wxString text;
        int designed;
    } rows[] = {{page->GetTitleEntry(), builtIn.Title, 180}, {page->GetVersionEntry(), builtIn.Version, 160}};
    for (const auto& row : rows) {
        // The pixel width of the built-in text, turned into the control width its borders and
        // padding require.
        const int needed = row.entry->GetSizeFromTextSize(row.entry->GetTextExtent(row.text).x).x;
        EXPECT_LE(needed, row.entry->GetMinSize().x) << row.text;
        // The designed width stays where the text needs less.
        EXPECT_GE(row.entry->GetMinSize().x, row.designed) << row.text;
    }
}

// ---- The graticule sub-panel.

class AxisPanelTest : public PageTest {
protected:
    AxisPanelTest() {
        panel = new ConfigAxisPanel(frame, live);
        panel->SetData(&record);
    }
    DispControl record;
    ConfigAxisPanel* panel = nullptr;
};

TEST_F(AxisPanelTest, StartsWithTheDesignedItemsOnTheFieldColour) {
    // Before any ShowValues, the panel reports the designed divisions 10 by 6.
    EXPECT_EQ(panel->GetGridX(), 10);
    EXPECT_EQ(panel->GetGridY(), 6);
    EXPECT_EQ(panel->GetAxisXChoice()->GetCount(), 13u);
    EXPECT_EQ(panel->GetAxisYChoice()->GetCount(), 10u);
    EXPECT_EQ(panel->GetScaleDivChoice()->GetString(1), wxString::FromUTF8("有り（副目盛なし）"));
    for (wxChoice* choice : {panel->GetAxisXChoice(), panel->GetAxisYChoice(), panel->GetMajorDivChoice(),
                             panel->GetMinorDivChoice(), panel->GetScaleDivChoice()})
        EXPECT_EQ(choice->GetBackgroundColour(), FieldBack());
}

TEST_F(AxisPanelTest, ShowsTheLookupItemAndNoneOutsideTheTables) {
    struct Case {
        int gridX, gridY;
        wxString x, y;  // shown item texts, empty for none
    };
    // Rows: X 11 shows 12 and 0 shows 6. Y 25 shows 24, 29 shows 32 and 36 shows 32. Values of
    // 101, 41 and -1 select nothing, so the selection text is empty.
    const Case cases[] = {{10, 24, "10", "24"}, {11, 25, "12", "24"}, {7, 29, "8", "32"}, {0, 36, "6", "32"},
                          {100, 37, "100", "40"}, {101, 41, "", ""}, {-1, -1, "", ""}};
    for (const Case& c : cases) {
        record.GridX = c.gridX;
        record.GridY = c.gridY;
        panel->ShowValues();
        EXPECT_EQ(panel->GetAxisXChoice()->GetStringSelection(), c.x) << c.gridX;
        EXPECT_EQ(panel->GetAxisYChoice()->GetStringSelection(), c.y) << c.gridY;
        // Showing never writes the looked-up item back; 11 stays stored although 12 is shown.
        EXPECT_EQ(record.GridX.load(), c.gridX);  // showing changes nothing
        EXPECT_EQ(record.GridY.load(), c.gridY);
    }
}

TEST_F(AxisPanelTest, StylesOutsideTheItemsShowNoneAndStayStored) {
    // Major 3 and minor -1 lie outside their items, while divisions style 2 is a valid item.
    record.MajorScale = 3;
    record.MinorScale = -1;
    record.DivScale = 2;
    panel->ShowValues();
    EXPECT_EQ(panel->GetMajorDivChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(panel->GetMinorDivChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(panel->GetScaleDivChoice()->GetSelection(), 2);
    EXPECT_EQ(record.MajorScale.load(), 3);
    EXPECT_EQ(record.MinorScale.load(), -1);
}

TEST_F(AxisPanelTest, APickIsStoredAtOnce) {
    // Shown as item 12, so the pick of index 3 must store 12.
    record.GridX = 11;
    panel->ShowValues();
    Pick(panel->GetAxisXChoice(), 3);
    EXPECT_EQ(record.GridX.load(), 12);
    Pick(panel->GetAxisYChoice(), 9);
    EXPECT_EQ(record.GridY.load(), 40);
    Pick(panel->GetMinorDivChoice(), 1);
    // Each picked index must store its matching DispControl constant.
    EXPECT_EQ(record.MinorScale.load(), DispControl::kScaleDashed);
    Pick(panel->GetScaleDivChoice(), 2);
    EXPECT_EQ(record.DivScale.load(), DispControl::kTicksNone);
    Pick(panel->GetMajorDivChoice(), 2);
    EXPECT_EQ(record.MajorScale.load(), DispControl::kScaleNone);
}

// ---- The acquisition size sub-panel.

class BuffSetPanelTest : public PageTest {
protected:
    BuffSetPanelTest() {
        panel = new ConfigBuffSetPanel(frame, live, kCapacity);
        // The high buffer size is the limit the high X-Y entry is checked against: 30720 passes,
        // while 30721 and 57344 turn red.
        record.HighBuffSize = 30720;
        record.HighSingleSize = 30720;
        panel->SetData(&record);
        panel->ShowValues();
    }

    DispControl record;
    ConfigBuffSetPanel* panel = nullptr;
};

TEST_F(BuffSetPanelTest, ShowsTheRecord) {
    record.HighLowSpeedBound = 200;
    record.HighBuffSize = 840;
    record.HighSingleSize = 841;
    // The check happens when the entry is edited, not when it is shown.
    record.HighXySize = 5040;  // above the buffer: shown as it is, not red
    record.LowBuffSize = 1048575;
    record.LowSingleSize = 240;
    record.LowXySize = 23040;
    panel->ShowValues();
    // A bound of 200 shows as choice item 1 and fills both bound texts.
    EXPECT_EQ(panel->GetSpeedBoundChoice()->GetSelection(), 1);
    EXPECT_EQ(panel->GetHighBoundText()->GetValue(), "200");
    EXPECT_EQ(panel->GetLowBoundText()->GetValue(), "200");
    EXPECT_EQ(panel->GetHighBuffSizeText()->GetValue(), "840");
    EXPECT_EQ(panel->GetHighSingleSizeText()->GetValue(), "841");
    EXPECT_EQ(panel->GetHighXYSizeEntry()->GetValue(), "5040");
    EXPECT_EQ(panel->GetLowBuffSizeEntry()->GetValue(), "1048575");
    EXPECT_EQ(panel->GetLowSingleSizeEntry()->GetValue(), "240");
    EXPECT_EQ(panel->GetLowXYSizeEntry()->GetValue(), "23040");
    EXPECT_FALSE(IsRed(panel->GetHighXYSizeEntry()));
    EXPECT_EQ(panel->GetHighXYSizeEntry()->GetBackgroundColour(), FieldBack());
    // The high buffer size is only displayed here and cannot be typed.
    EXPECT_TRUE(panel->GetHighBuffSizeText()->HasFlag(wxTE_READONLY));
}

TEST_F(BuffSetPanelTest, CountValidatorsStoreValidValuesAndTurnRedOtherwise) {
    struct Case {
        // Each case pairs an entry getter with the field it stores into, so one loop covers all
        // four entries.
        wxComboBox* (ConfigBuffSetPanel::*entry)() const;
        std::atomic<int> DispControl::*field;
        const char* text;
        bool valid;
    };
    using P = ConfigBuffSetPanel;
    // Only plain decimal digits with optional leading blanks and sign are accepted, within each
    // field's range. Trailing blanks, hex, exponents, separators and int overflow are refused. The
    // low buffer ranges from 240 to 1048576 and the high X-Y count from 240 to 30720.
    const Case cases[] = {
        {&P::GetLowBuffSizeEntry, &DispControl::LowBuffSize, "240", true},
        {&P::GetLowBuffSizeEntry, &DispControl::LowBuffSize, "239", false},
        {&P::GetLowBuffSizeEntry, &DispControl::LowBuffSize, "1048576", true},
        {&P::GetLowBuffSizeEntry, &DispControl::LowBuffSize, "1048577", false},
        {&P::GetLowSingleSizeEntry, &DispControl::LowSingleSize, " +2400", true},
        {&P::GetLowSingleSizeEntry, &DispControl::LowSingleSize, "0", false},
        {&P::GetLowSingleSizeEntry, &DispControl::LowSingleSize, "-240", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "2400x", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "2,400", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "2.4e3", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "0x960", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "2400 ", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "99999999999", false},
        {&P::GetLowXYSizeEntry, &DispControl::LowXySize, "65535", true},
        {&P::GetHighXYSizeEntry, &DispControl::HighXySize, "30720", true},
        {&P::GetHighXYSizeEntry, &DispControl::HighXySize, "30721", false},
        {&P::GetHighXYSizeEntry, &DispControl::HighXySize, "240", true},
        {&P::GetHighXYSizeEntry, &DispControl::HighXySize, "nan", false},
    };
    for (const Case& c : cases) {
        wxComboBox* entry = (panel->*c.entry)();
        // A valid start stores 1000 and clears the red, so a refused text must leave exactly 1000
        // stored.
        Type(entry, "1000");  // a valid start
        ASSERT_FALSE(IsRed(entry));
        Type(entry, c.text);
        EXPECT_EQ(IsRed(entry), !c.valid) << '"' << c.text << '"';
        long expected = 1000;
        if (c.valid)
            wxString(c.text).Trim(false).ToLong(&expected);
        EXPECT_EQ((record.*c.field).load(), expected) << '"' << c.text << '"';
    }
}

TEST_F(BuffSetPanelTest, ListItemsAreCheckedLikeTypedText) {
    // A picked list item goes through the same check as typed text.
    PickItem(panel->GetLowBuffSizeEntry(), "1048575");
    EXPECT_EQ(record.LowBuffSize.load(), 1048575);
    PickItem(panel->GetHighXYSizeEntry(), "30720");
    EXPECT_EQ(record.HighXySize.load(), 30720);
    EXPECT_FALSE(IsRed(panel->GetHighXYSizeEntry()));
    // The item is offered in the list but exceeds the box buffer of 30720, so it turns red and the
    // earlier 30720 stays stored.
    PickItem(panel->GetHighXYSizeEntry(), "57344");  // above the box's buffer
    EXPECT_TRUE(IsRed(panel->GetHighXYSizeEntry()));
    EXPECT_EQ(record.HighXySize.load(), 30720);
    // A box buffer below 240 leaves no valid X-Y count.
    record.HighBuffSize = 200;
    Type(panel->GetHighXYSizeEntry(), "200");
    EXPECT_TRUE(IsRed(panel->GetHighXYSizeEntry()));
}

TEST_F(BuffSetPanelTest, TypingDigitByDigitStoresOnceValid) {
    wxComboBox* entry = panel->GetLowSingleSizeEntry();
    const int before = record.LowSingleSize.load();
    // "2" and "24" lie below the minimum of 240, so they turn red and leave the earlier count
    // stored.
    Type(entry, "2");
    EXPECT_TRUE(IsRed(entry));
    Type(entry, "24");
    EXPECT_TRUE(IsRed(entry));
    EXPECT_EQ(record.LowSingleSize.load(), before);
    Type(entry, "240");
    EXPECT_FALSE(IsRed(entry));
    EXPECT_EQ(record.LowSingleSize.load(), 240);
    Type(entry, "2400");
    EXPECT_EQ(record.LowSingleSize.load(), 2400);
    // A valid count restores the normal field colour, not just some colour other than red.
    EXPECT_EQ(entry->GetBackgroundColour(), FieldBack());
}

TEST_F(BuffSetPanelTest, TheSpeedBoundStoresAndShowsTheRecordAgain) {
    // "12" is below the minimum, so it is refused and kept as a refused text.
    Type(panel->GetLowXYSizeEntry(), "12");  // red, not stored
    ASSERT_FALSE(panel->RefusedEntry().empty());
    const int storedXy = record.LowXySize.load();
    // Picking a bound stores it and shows the record again, which replaces the refused "12" with
    // the stored count.
    Pick(panel->GetSpeedBoundChoice(), 1);
    EXPECT_EQ(record.HighLowSpeedBound.load(), 200);
    EXPECT_EQ(panel->GetHighBoundText()->GetValue(), "200");
    EXPECT_EQ(panel->GetLowBoundText()->GetValue(), "200");
    EXPECT_EQ(panel->GetLowXYSizeEntry()->GetValue(), wxString::Format("%d", storedXy));
    // Showing is not an edit: the entry keeps its colour until it changes
    // next. It shows what its field keeps, though: no refused text is left.
    EXPECT_TRUE(IsRed(panel->GetLowXYSizeEntry()));
    EXPECT_EQ(panel->RefusedEntry(), "");
    // Item 2 stores a bound of 500.
    Pick(panel->GetSpeedBoundChoice(), 2);
    EXPECT_EQ(record.HighLowSpeedBound.load(), 500);
}

TEST_F(BuffSetPanelTest, AnOddBoundIsShownAsItsNumberAndKept) {
    Pick(panel->GetSpeedBoundChoice(), 2);
    // 150 matches no item, so the choice keeps the selection it had (2) while the text shows 150.
    record.HighLowSpeedBound = 150;
    panel->ShowValues();
    EXPECT_EQ(panel->GetSpeedBoundChoice()->GetSelection(), 2);
    EXPECT_EQ(panel->GetHighBoundText()->GetValue(), "150");
    EXPECT_EQ(record.HighLowSpeedBound.load(), 150);
}

TEST_F(BuffSetPanelTest, TheSpeedBoundChoiceCanBeGreyed) {
    panel->EnableSpeedBoundChoice(false);
    EXPECT_FALSE(panel->GetSpeedBoundChoice()->IsEnabled());
    // With the choice greyed, the entries still validate and store.
    Type(panel->GetLowBuffSizeEntry(), "5040");
    EXPECT_EQ(record.LowBuffSize.load(), 5040);
    panel->EnableSpeedBoundChoice(true);
    EXPECT_TRUE(panel->GetSpeedBoundChoice()->IsEnabled());
}

// ---- The display page.

class DisplayPageTest : public PageTest {
protected:
    DisplayPageTest() {
        page = new ConfigDispPanel(frame, live, kCapacity);
        // A hold-off of 20 is the starting count the spin tests step from.
        record.HoldOff = 20;
        record.HighBuffSize = 30720;
        page->SetData(&record);
        page->ShowValues();
    }
    // Checks the hold-off entry, the one field on this page that turns red.
    bool EntryIsRed() const { return IsRed(page->GetHoldOffEntry()); }

    DispControl record;
    ConfigDispPanel* page = nullptr;
};

TEST_F(DisplayPageTest, ShowsTheRecord) {
    record.HoldOff = 150;
    record.NumSamplesPerDiv = 7;
    record.GridX = 16;
    record.LowBuffSize = 5040;
    page->ShowValues();
    EXPECT_EQ(page->GetHoldOffEntry()->GetValue(), "150");
    EXPECT_EQ(page->GetHoldOffSpin()->GetValue(), 150);
    // Index 7 of the samples choice is the 2500-per-division item.
    EXPECT_EQ(page->GetSamplesPerDivChoice()->GetStringSelection(), "2500 Samples / DIV");
    EXPECT_EQ(page->GetAxisPanel()->GetGridX(), 16);
    EXPECT_EQ(page->GetBuffSetPanel()->GetLowBuffSizeEntry()->GetValue(), "5040");
    EXPECT_EQ(page->GetHoldOffEntry()->GetBackgroundColour(), FieldBack());
    // Needed so that Enter reaches the entry's handler in the Enter test.
    EXPECT_TRUE(page->GetHoldOffEntry()->HasFlag(wxTE_PROCESS_ENTER));
}

TEST_F(DisplayPageTest, ShowThenCollectLeavesTheRecordUnchanged) {
    struct Values {
        int holdOff, gridX, gridY, major, minor, div, samples, bound;
    };
    // The rows include values with no item and out-of-range values (hold-off -5, X 11, Y 25, bound
    // 150). Show then collect must still leave every field as it was, so a nearby shown item never
    // gets written back.
    for (const Values& v : {Values{0, 6, 4, 0, 0, 0, 0, 100}, Values{200, 100, 40, 2, 1, 2, 7, 500},
                            Values{-5, 11, 25, 1, 2, 1, 3, 200}, Values{57, 48, 12, 0, 2, 1, 5, 150}}) {
        record.HoldOff = v.holdOff;
        record.GridX = v.gridX;
        record.GridY = v.gridY;
        record.MajorScale = v.major;
        record.MinorScale = v.minor;
        record.DivScale = v.div;
        record.NumSamplesPerDiv = v.samples;
        record.HighLowSpeedBound = v.bound;
        // Valid sizes within the checked limits, so the entries collect what they show.
        record.HighXySize = 23040;
        record.LowBuffSize = 1048576;
        record.LowSingleSize = 240;
        record.LowXySize = 65535;
        const std::string before = Fields(record);
        page->ShowValues();
        page->CollectValues();
        EXPECT_EQ(Fields(record), before);
    }
}

TEST_F(DisplayPageTest, TheHoldOffEntryStoresValidCountsAndMovesTheSpinButton) {
    struct Case {
        const char* text;
        bool valid;
        int holdOff;  // stored afterwards
        int spin;
    };
    // 0..200, as the settings file loads it back: a negative count is refused too.
    const Case cases[] = {
        {"200", true, 200, 200},  {"201", false, 200, 200}, {"-5", false, 200, 200},
        {"", false, 200, 200},    {"12a", false, 200, 200}, {"0", true, 0, 0},
        {"-1", false, 0, 0},      {"-0", true, 0, 0},       {"-2147483648", false, 0, 0},
        {"99", true, 99, 99},     {"-99999999999", false, 99, 99}, {"0x10", false, 99, 99},
        {" 42", true, 42, 42},    {"42 ", false, 42, 42},   {"nan", false, 42, 42},
    };
    for (const Case& c : cases) {
        Type(page->GetHoldOffEntry(), c.text);
        EXPECT_EQ(EntryIsRed(), !c.valid) << '"' << c.text << '"';
        EXPECT_EQ(record.HoldOff.load(), c.holdOff) << '"' << c.text << '"';
        EXPECT_EQ(page->GetHoldOffSpin()->GetValue(), c.spin) << '"' << c.text << '"';
    }
}

TEST_F(DisplayPageTest, EnterChecksTheEntryToo) {
    // ChangeValue sends no text event, so only the check done by Enter can store the count.
    page->GetHoldOffEntry()->ChangeValue("77");
    PressEnter(page->GetHoldOffEntry());
    EXPECT_EQ(record.HoldOff.load(), 77);
    page->GetHoldOffEntry()->ChangeValue("777");
    // 777 is above the limit of 200: it turns red on Enter, and 77 stays stored.
    PressEnter(page->GetHoldOffEntry());
    EXPECT_TRUE(EntryIsRed());
    EXPECT_EQ(record.HoldOff.load(), 77);
}

TEST_F(DisplayPageTest, TheSpinButtonContinuesFromTheLastValidCount) {
    Type(page->GetHoldOffEntry(), "30");
    // The refused "30x" leaves 30 stored and on the spin button.
    Type(page->GetHoldOffEntry(), "30x");
    ASSERT_TRUE(EntryIsRed());
    // One step from 30 stores 31, rewrites the entry and clears the red.
    Spin(page->GetHoldOffSpin(), page->GetHoldOffSpin()->GetValue() + 1);
    EXPECT_EQ(record.HoldOff.load(), 31);
    EXPECT_EQ(page->GetHoldOffEntry()->GetValue(), "31");
    EXPECT_FALSE(EntryIsRed());
    EXPECT_EQ(page->GetHoldOffEntry()->GetBackgroundColour(), FieldBack());
    // It stops at its ends rather than wrapping round.
    EXPECT_EQ(page->GetHoldOffSpin()->GetMin(), 0);
    EXPECT_EQ(page->GetHoldOffSpin()->GetMax(), 200);
    // No wrap, so stepping past 200 or below 0 stops instead of jumping to the other end.
    EXPECT_FALSE(page->GetHoldOffSpin()->HasFlag(wxSP_WRAP));
}

// Tab reaches the spin arrows; their text field has no width, so keys typed
// there are not seen. They never become the count: the arrows step the
// count the entry shows.
TEST_F(DisplayPageTest, TheSpinArrowsTakeNoTypedText) {
    // Shown first, so the GTK calls act on a realised spin button.
    Host(page);
    GtkSpin arrows(page->GetHoldOffSpin());
    // Typing into the arrows' own text field and leaving it must change nothing, including for an
    // empty or in-range text.
    for (const char* keys : {"77", "", "200"}) {
        arrows.Type(keys);
        arrows.Leave();
        EXPECT_EQ(record.HoldOff.load(), 20) << '"' << keys << '"';
        EXPECT_EQ(page->GetHoldOffEntry()->GetValue(), "20") << '"' << keys << '"';
        EXPECT_EQ(page->GetHoldOffSpin()->GetValue(), 20) << '"' << keys << '"';
    }
    arrows.Type("77");
    // The click reads the typed "77" and then steps, yet the result is 21: one step from the
    // entry's count of 20.
    arrows.ClickUp();
    EXPECT_EQ(record.HoldOff.load(), 21);
    EXPECT_EQ(page->GetHoldOffEntry()->GetValue(), "21");
}

TEST_F(DisplayPageTest, AStoredHoldOffAboveTheLimitShowsNormalUntilEdited) {
    // A stored count above 200 shows as it is, in the normal colour, while the spin button stops
    // at its maximum of 200.
    record.HoldOff = 250;
    page->ShowValues();
    EXPECT_EQ(page->GetHoldOffEntry()->GetValue(), "250");
    EXPECT_FALSE(EntryIsRed());
    EXPECT_EQ(record.HoldOff.load(), 250);
    EXPECT_EQ(page->GetHoldOffSpin()->GetValue(), 200);
}

TEST_F(DisplayPageTest, TheSamplesPerDivisionReachTheRecordOnlyWhenCollected) {
    // A pick on the samples choice is not stored; the record keeps its earlier 3 until
    // CollectValues.
    Pick(page->GetSamplesPerDivChoice(), 6);
    EXPECT_EQ(record.NumSamplesPerDiv.load(), 3);
    page->CollectValues();
    EXPECT_EQ(record.NumSamplesPerDiv.load(), 6);
}

TEST_F(DisplayPageTest, AnIndexOutsideTheItemsShowsNoneAndIsKept) {
    // Index 9 has no item, so nothing is selected and collecting keeps 9.
    record.NumSamplesPerDiv = 9;
    page->ShowValues();
    EXPECT_EQ(page->GetSamplesPerDivChoice()->GetSelection(), wxNOT_FOUND);
    page->CollectValues();
    EXPECT_EQ(record.NumSamplesPerDiv.load(), 9);
}

TEST_F(DisplayPageTest, ShowingTheHoldOffDoesNotDependOnTheToolkitsTextEvent) {
    // ShowValues validates the shown text once by itself: a red entry turns
    // back to normal and the spin button follows the record.
    Type(page->GetHoldOffEntry(), "abc");
    ASSERT_TRUE(EntryIsRed());
    // The record changes while the entry is red. ShowValues must clear the red and set the spin
    // button from the record on its own.
    record.HoldOff = 33;
    page->ShowValues();
    EXPECT_FALSE(EntryIsRed());
    EXPECT_EQ(page->GetHoldOffSpin()->GetValue(), 33);
    EXPECT_EQ(record.HoldOff.load(), 33);
}

}  // namespace
