/*
 * Checks the timebase page, which edits a TimebaseControlDefs record through a positions spin,
 * four period choices, two checkboxes and two dial panels, slow and fast, chosen here by kSlow and
 * kFast. MakePage gives the page the working copy's record and shows it; the handlers then write
 * each edit into the record at once. Each dial counts redraw requests and paints, so tests can see
 * which dial a change repaints. Typing is driven through GtkSpin and mouse input through synthetic
 * events sent to a dial. Pictures come either from DrawDial into a memory bitmap or from the
 * screen.
 */
#include "ConfigPageHost.h"
#include "GtkSpin.h"
#include "config/ConfigTimebasePanel.h"
#include "settings/PeriodTable.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cmath>
#include <cstdio>

namespace {

// Pictures are written as PNG; the program registers the handlers at start-up.
void NeedPng() {
    // Adds the handler only when none is registered, so a run after the program's own start-up, or
    // a second call, adds no duplicate.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

// The bool picks a dial in the page's calls: false is the slow dial and true the fast one.
constexpr bool kSlow = false;
constexpr bool kFast = true;

TEST(TimebasePositionsRule, TakesWholeNumbersFromTenToTwenty) {
    const struct {
        const char* text;
        bool accepted;
        int value;
    } cases[] = {
        {"10", true, 10},  {"20", true, 20},  {"14", true, 14},   {" 12", true, 12},  {"+12", true, 12},
        {"9", false, 0},   {"21", false, 0},  {"-1", false, 0},   {"0", false, 0},    {"127", false, 0},
        {"abc", false, 0}, {"nan", false, 0}, {"", false, 0},     {" ", false, 0},    {"12.7", false, 0},
        {"1,5", false, 0}, {"12 ", false, 0}, {"1e1", false, 0},  {"0x10", false, 0}, {"inf", false, 0},
        {"+", false, 0},   {"-", false, 0},   {"99999999999", false, 0},
        {"\xEF\xBC\x91\xEF\xBC\x92", false, 0},  // full-width "12"
    };
    // Only whole numbers from 10 to 20 pass, with leading whitespace or a plus sign allowed;
    // trailing spaces, decimals, separators, other bases, lone signs, overflowing digits and
    // full-width digits are refused.
    for (const auto& c : cases) {
        // -7 is outside every accepted value, so it shows whether a refused text left the output
        // untouched.
        int value = -7;
        EXPECT_EQ(ConfigTimebasePanel::kPositionsRule.Accept(wxString::FromUTF8(c.text), &value), c.accepted)
            << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : -7) << '"' << c.text << '"';
    }
}

// Fixture that hosts a timebase page over the working copy's TimebaseControlDefs, with helpers for
// waiting, counting repaints, rendering and sending mouse events.
class ConfigTimebasePanelTest : public ConfigPageHost {
protected:
    ConfigTimebasePanel* MakePage() {
        auto* page = new ConfigTimebasePanel(frame, Live());
        // ShowValues runs before Host, so the page is first laid out and painted with the record's
        // values.
        page->SetData(&Defs());
        page->ShowValues();
        Host(page);
        return page;
    }
    TimebaseControlDefs& Defs() { return work.GetTimebaseControlDefs(); }

    // Both dials painted at least once, nothing left to paint.
    static void Settle(ConfigTimebasePanel* page) {
        // Waits until each dial has painted once, then drains pending events so that later counts
        // start from a quiet page.
        ASSERT_TRUE(TestApp::WaitFor([page] {
            return page->GetDialPaintCount(kSlow) > 0 && page->GetDialPaintCount(kFast) > 0;
        }));
        TestApp::ProcessPending();
    }
    struct Counts {
        int slowRedraws, fastRedraws, slowPaints, fastPaints;
    };
    static Counts CountsOf(const ConfigTimebasePanel* page) {
        return {page->GetDialRedrawCount(kSlow), page->GetDialRedrawCount(kFast), page->GetDialPaintCount(kSlow),
                page->GetDialPaintCount(kFast)};
    }
    // Expects exactly the named dials to have been redrawn (once each) and
    // painted since before.
    static void ExpectRedrawn(ConfigTimebasePanel* page, const Counts& before, bool slow, bool fast) {
        const Counts after = CountsOf(page);
        // Redraws must rise by exactly one for each named dial and not at all for the other, while
        // paints only need to rise, which shows the dial painted before the handler returned.
        EXPECT_EQ(before.slowRedraws + (slow ? 1 : 0), after.slowRedraws);
        EXPECT_EQ(before.fastRedraws + (fast ? 1 : 0), after.fastRedraws);
        if (slow) {
            EXPECT_GT(after.slowPaints, before.slowPaints) << "the slow dial painted at once";
        }
        if (fast) {
            EXPECT_GT(after.fastPaints, before.fastPaints) << "the fast dial painted at once";
        }
    }
    // The dial drawn by its own drawing code into an image of its size.
    static wxImage Render(ConfigTimebasePanel* page, bool fast) {
        const wxSize size = page->GetDial(fast)->GetClientSize();
        // The bitmap has the dial's client size, so DrawDial's coordinates match those used by
        // SectorPoint and the fixed points.
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner scope destroys the memory DC before ConvertToImage, releasing the bitmap
            // from it.
            wxMemoryDC dc(bitmap);
            dc.SetFont(page->GetDial(fast)->GetFont());
            page->DrawDial(dc, fast);
        }
        return bitmap.ConvertToImage();
    }
    // Reads one pixel as an RGB wxColour, for comparison with the record's colours.
    static wxColour Pixel(const wxImage& image, const DialPoint& p) {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    }
    // A point of position p's sector on the face, outside its number.
    static DialPoint SectorPoint(const TimebaseDialModel& m, int p) {
        // Goes 3 pixels in from the face's edge along position p's angle.
        return m.Geometry().PointAt(m.Angle(p), m.FaceDiameter() / 2.0 - 3);
    }
    static void Mouse(wxWindow* window, wxEventType type, const DialPoint& at, int rotation = 0,
                      wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetId(window->GetId());
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_wheelRotation = rotation;
        // A delta of 120 makes a rotation of plus or minus 120 count as one notch.
        event.m_wheelDelta = 120;
        event.m_wheelAxis = axis;
        // The event is processed synchronously by the window's handler, so its effect can be
        // checked on the next line.
        window->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(ConfigTimebasePanelTest, ConstructionSelectsTheInitialItems) {
    // No SetData here, so the page shows its constructed items, such as 14 positions, which differ
    // from the default record's values.
    auto* page = new ConfigTimebasePanel(frame, Live());
    Host(page);
    EXPECT_EQ(14, page->GetNumPositions()->GetValue());
    EXPECT_EQ(10, page->GetNumPositions()->GetMin());
    EXPECT_EQ(20, page->GetNumPositions()->GetMax());
    EXPECT_EQ("10 S/DIV", page->GetSlowestTimebase()->GetStringSelection());
    EXPECT_EQ("200 nS/DIV", page->GetFastestTimebase()->GetStringSelection());
    EXPECT_EQ("500 mS", page->GetSlowestPeriod()->GetStringSelection());
    EXPECT_EQ("2 uS", page->GetFastestPeriod()->GetStringSelection());
    EXPECT_FALSE(page->GetEnableChange()->GetValue());
    EXPECT_FALSE(page->GetEnableWheel()->GetValue());
    EXPECT_EQ(0, page->GetSamplesPerDivIndex());
    for (bool fast : {kSlow, kFast})
        EXPECT_EQ(wxSize(160, 200), page->GetDial(fast)->GetClientSize());
    EXPECT_EQ(Live().GetInfoBackColour(), page->GetNumPositions()->GetBackgroundColour());
    EXPECT_EQ(wxString::FromUTF8("低速←→高速　マウスホイール切替許可"), page->GetEnableWheel()->GetLabel());
    // No record yet: painting and handlers do nothing harmful.
    page->RedrawDial(kSlow);
    Turn(page->GetNumPositions(), 12);
    Pick(page->GetSlowestTimebase(), 3);
    Mouse(page->GetDial(kFast), wxEVT_LEFT_DOWN, DialPoint{80, 60});
    Mouse(page->GetDial(kFast), wxEVT_MOUSEWHEEL, DialPoint{80, 60}, -120);
    // Cursor 0 after a click and a wheel notch shows that neither moved anything without a record.
    EXPECT_EQ(0, page->GetCursor(kFast));
}

TEST_F(ConfigTimebasePanelTest, DefaultDefinitionsShowTheBuiltInTimebases) {
    ConfigTimebasePanel* page = MakePage();
    EXPECT_EQ(20, page->GetNumPositions()->GetValue());
    EXPECT_EQ("500 S/DIV", page->GetSlowestTimebase()->GetStringSelection());
    EXPECT_EQ("5 uS/DIV", page->GetFastestTimebase()->GetStringSelection());
    EXPECT_EQ("500 mS", page->GetSlowestPeriod()->GetStringSelection());
    EXPECT_EQ("2 uS", page->GetFastestPeriod()->GetStringSelection());
    EXPECT_TRUE(page->GetEnableChange()->GetValue());
    EXPECT_FALSE(page->GetEnableWheel()->GetValue());
    EXPECT_TRUE(page->GetSlowestTimebase()->IsEnabled());
    // The slow cursor starts at the last of 20 positions and the fast cursor at the first.
    EXPECT_EQ(19, page->GetCursor(kSlow));
    EXPECT_EQ(0, page->GetCursor(kFast));
    // CentreTextA shows the dial's timebase end and CentreTextB its period, both written without
    // spaces.
    EXPECT_EQ("500S", page->MakeDialModel(kSlow).CentreTextA());
    EXPECT_EQ("500mS", page->MakeDialModel(kSlow).CentreTextB());
    EXPECT_EQ("5uS", page->MakeDialModel(kFast).CentreTextA());
    EXPECT_EQ("2uS", page->MakeDialModel(kFast).CentreTextB());
}

TEST_F(ConfigTimebasePanelTest, ChangeEnableGovernsTheSlowestTimebaseChoice) {
    Defs().ChangeEnable = false;
    ConfigTimebasePanel* page = MakePage();
    EXPECT_FALSE(page->GetSlowestTimebase()->IsEnabled());
    // Ticking stores into the record at once and enables or disables the slowest-timebase choice
    // to match.
    Tick(page->GetEnableChange(), true);
    EXPECT_TRUE(page->GetSlowestTimebase()->IsEnabled());
    EXPECT_TRUE(Defs().ChangeEnable);
    Tick(page->GetEnableWheel(), true);
    EXPECT_TRUE(Defs().ContiguousEnable);
    Tick(page->GetEnableChange(), false);
    EXPECT_FALSE(page->GetSlowestTimebase()->IsEnabled());
    EXPECT_FALSE(Defs().ChangeEnable);
}

TEST_F(ConfigTimebasePanelTest, EachChoiceStoresItsCodeAndRepaintsOnlyItsDial) {
    ConfigTimebasePanel* page = MakePage();
    Settle(page);
    const struct {
        wxChoice* choice;
        const char* item;
        // A reference into the record, so reading it after Pick sees the stored value.
        const PeriodValue& stored;
        int code;
        bool slow;
        bool fast;
    } rows[] = {
        {page->GetSlowestTimebase(), "1 mS/DIV", Defs().SlowSpeedMax, 0x19, true, false},
        {page->GetFastestTimebase(), "1 uS/DIV", Defs().FastSpeedStart, 0x16, false, true},
        {page->GetSlowestPeriod(), "20 mS", Defs().SlowestPeriod, 0x2A, true, false},
        {page->GetFastestPeriod(), "10 nS", Defs().FastestPeriod, 0x14, false, true},
    };
    for (const auto& row : rows) {
        const Counts before = CountsOf(page);
        Pick(row.choice, row.choice->FindString(row.item));
        // The stored PeriodValue carries its code's table index, which must equal PeriodTable's.
        EXPECT_EQ(row.code, row.stored.Code()) << row.item;
        EXPECT_EQ(PeriodTable::Find(row.code)->Index(), row.stored.CachedIndex()) << "copied with its index";
        ExpectRedrawn(page, before, row.slow, row.fast);
    }
    // The slow dial now ends with 1 mS: its first position is 50 ns before... 19 steps down.
    EXPECT_EQ(PeriodTable::Find(0x19)->Index() - 19, page->MakeDialModel(kSlow).Base()->Index());

    const Counts before = CountsOf(page);
    // The checkboxes change neither dial, so neither is redrawn.
    Tick(page->GetEnableWheel(), true);
    Tick(page->GetEnableChange(), false);
    ExpectRedrawn(page, before, false, false);
}

TEST_F(ConfigTimebasePanelTest, TurningThePositionsRepaintsBothDials) {
    ConfigTimebasePanel* page = MakePage();
    Settle(page);
    const Counts before = CountsOf(page);
    // One spin change redraws both dials and also derives ScaleFontSize and StepAngle: 14
    // positions give font 9 and 24 degrees per step, and 15 give font 8.
    Turn(page->GetNumPositions(), 14);
    EXPECT_EQ(14, Defs().NumPosition);
    EXPECT_EQ(9, Defs().ScaleFontSize);
    EXPECT_NEAR(24.0, Defs().StepAngle, 1e-9);
    ExpectRedrawn(page, before, true, true);
    // The stored cursor stays 19 though only 14 positions exist; the model draws it at 13, the
    // last one.
    EXPECT_EQ(19, page->GetCursor(kSlow));
    EXPECT_EQ(13, page->MakeDialModel(kSlow).DrawnCursor());
    Turn(page->GetNumPositions(), 15);
    EXPECT_EQ(8, Defs().ScaleFontSize);
}

// What the user types reaches the record when the rule takes it; another
// text turns red and stores nothing, and GTK's own reading of it on Enter or
// on leaving the field brings the last valid number back.
TEST_F(ConfigTimebasePanelTest, TypedPositionsAreCheckedAndGtksReadingNeverMakesAValue) {
    ConfigTimebasePanel* page = MakePage();
    wxSpinCtrl* spin = page->GetNumPositions();
    GtkSpin gtk(spin);
    const struct {
        const char* keys;
        const char* shown;  // what GTK lets into the field
        bool valid;
        int stored;
    } rows[] = {
        {"", "", false, 14},
        {"abc", "", false, 14},
        {"nan", "", false, 14},
        {"12.7", "127", false, 12},  // "12" on the way was valid
        {"-1", "-1", false, 14},
        {"9", "9", false, 14},
        {"21", "21", false, 14},
        {"99999999999", "99999999999", false, 14},
        {"+12", "+12", true, 12},
        {"10", "10", true, 10},
        {"20", "20", true, 20},
        {"1,5", "15", true, 15},
    };
    // Each row runs twice, once ending with Enter and once by leaving the field, each time from a
    // freshly shown 14.
    for (const auto& row : rows) {
        for (bool enter : {true, false}) {
            Defs().NumPosition = 14;
            page->ShowValues();
            gtk.Type(row.keys);
            // Letters never reach the field, so "abc" leaves it empty, and "12.7" loses its point
            // and shows "127".
            EXPECT_EQ(spin->GetTextValue(), row.shown) << row.keys;
            EXPECT_EQ(IsRed(spin), !row.valid) << row.keys;
            // The rule runs on each keystroke: "12.7" stores 12 at its valid prefix "12" and keeps
            // it when "127" is refused, while "1,5" becomes "15" and is stored.
            EXPECT_EQ(Defs().NumPosition, row.stored) << row.keys << ": stored as typed";
            if (enter)
                gtk.PressEnter();
            else
                gtk.Leave();
            // After GTK reads the text, the record must still hold the last valid number, and the
            // spin's value and text must show it, no longer red.
            EXPECT_EQ(Defs().NumPosition, row.stored) << row.keys << (enter ? ", Enter" : ", left");
            EXPECT_EQ(spin->GetValue(), row.stored) << row.keys;
            EXPECT_EQ(spin->GetTextValue(), wxString::Format("%d", row.stored)) << row.keys;
            EXPECT_FALSE(IsRed(spin)) << row.keys;
        }
    }
}

TEST_F(ConfigTimebasePanelTest, ATypedPositionsCountRepaintsBothDialsOnce) {
    ConfigTimebasePanel* page = MakePage();
    Settle(page);
    GtkSpin gtk(page->GetNumPositions());
    Counts before = CountsOf(page);
    // Typing "15" passes through "1", which is refused, so only one change reaches the record and
    // each dial redraws once; Enter then finds 15 already stored and redraws neither.
    gtk.Type("15");  // "1" is refused on the way
    EXPECT_EQ(15, Defs().NumPosition);
    EXPECT_EQ(8, Defs().ScaleFontSize);
    ExpectRedrawn(page, before, true, true);
    before = CountsOf(page);
    gtk.PressEnter();
    ExpectRedrawn(page, before, false, false);
}

TEST_F(ConfigTimebasePanelTest, AnArrowAfterARefusedTextStepsFromTheLastValidNumber) {
    Defs().NumPosition = 14;
    ConfigTimebasePanel* page = MakePage();
    GtkSpin gtk(page->GetNumPositions());
    gtk.Type("abc");
    // The up arrow steps from the stored 14 to 15, not from the refused text, and clears the red.
    gtk.ClickUp();
    EXPECT_EQ(15, Defs().NumPosition);
    EXPECT_EQ("15", page->GetNumPositions()->GetTextValue());
    EXPECT_FALSE(IsRed(page->GetNumPositions()));
}

TEST_F(ConfigTimebasePanelTest, ShowingTheRecordAgainClearsARefusedText) {
    ConfigTimebasePanel* page = MakePage();
    GtkSpin gtk(page->GetNumPositions());
    gtk.Type("3");
    ASSERT_TRUE(IsRed(page->GetNumPositions()));
    // ShowValues rewrites the text from the record, 20 in the default definitions, and restores
    // the info background.
    page->ShowValues();
    EXPECT_EQ("20", page->GetNumPositions()->GetTextValue());
    EXPECT_FALSE(IsRed(page->GetNumPositions()));
    EXPECT_EQ(Live().GetInfoBackColour(), page->GetNumPositions()->GetBackgroundColour());
}

// The settings file keeps the number within the spin's range: the spin
// shows the record's number as it is, and what it shows is what is stored.
TEST_F(ConfigTimebasePanelTest, TheSpinShowsTheRecordsNumberAndStoresWhatItShows) {
    // Pins the record's range to the rule's 10 to 20, which the loop relies on.
    EXPECT_EQ(TimebaseControlDefs::kMinPositions, 10);
    EXPECT_EQ(TimebaseControlDefs::kMaxPositions, 20);
    ConfigTimebasePanel* page = MakePage();
    wxSpinCtrl* spin = page->GetNumPositions();
    GtkSpin gtk(spin);
    for (int positions : {10, 15, 20}) {
        Defs().NumPosition = positions;
        page->ShowValues();
        EXPECT_EQ(spin->GetValue(), positions);
        EXPECT_EQ(spin->GetTextValue(), wxString::Format("%d", positions));
        // Leaving right after showing must not change the number, and collecting keeps it.
        gtk.Leave();
        page->CollectValues();
        EXPECT_EQ(Defs().NumPosition, positions) << "shown, left and collected";
        // Typing 13 over any shown value stores it when the field is left.
        gtk.Type("13");
        gtk.Leave();
        EXPECT_EQ(Defs().NumPosition, 13) << "typed over " << positions;
        EXPECT_EQ(spin->GetTextValue(), "13");
    }
}

TEST_F(ConfigTimebasePanelTest, CollectValuesLeavesTheRecordAsTheHandlersLeftIt) {
    ConfigTimebasePanel* page = MakePage();
    Turn(page->GetNumPositions(), 12);
    Pick(page->GetFastestTimebase(), 0);
    Tick(page->GetEnableWheel(), true);
    TimebaseControlDefs before;
    // The copy holds the record as the handlers left it, before CollectValues runs.
    before.Assign(Defs());
    page->CollectValues();
    EXPECT_EQ(before.NumPosition, Defs().NumPosition);
    EXPECT_EQ(before.FastSpeedStart, Defs().FastSpeedStart);
    EXPECT_EQ(before.SlowSpeedMax, Defs().SlowSpeedMax);
    EXPECT_EQ(before.SlowestPeriod, Defs().SlowestPeriod);
    EXPECT_EQ(before.FastestPeriod, Defs().FastestPeriod);
    EXPECT_EQ(before.ChangeEnable, Defs().ChangeEnable);
    EXPECT_EQ(before.ContiguousEnable, Defs().ContiguousEnable);
    EXPECT_EQ(before.ScaleFontSize, Defs().ScaleFontSize);
}

TEST_F(ConfigTimebasePanelTest, ValuesOutsideTheControlsStayInTheRecord) {
    // None and code 0x10 match no item, so each of these choices shows no selection.
    Defs().SlowSpeedMax = PeriodTable::None();
    Defs().FastSpeedStart = *PeriodTable::Find(0x10);  // 1 pS: not among the items
    Defs().SlowestPeriod = PeriodTable::None();
    ConfigTimebasePanel* page = MakePage();
    EXPECT_EQ(wxNOT_FOUND, page->GetSlowestTimebase()->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, page->GetFastestTimebase()->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, page->GetSlowestPeriod()->GetSelection());
    page->CollectValues();
    // Collecting keeps the unmatched codes rather than reading them from empty selections.
    EXPECT_EQ(PeriodValue::kNoneCode, Defs().SlowSpeedMax.Code());
    EXPECT_EQ(0x10, Defs().FastSpeedStart.Code());
    // The dials still paint.
    Settle(page);
    // The slow dial's centre shows --- for a None SlowSpeedMax.
    EXPECT_EQ("---", page->MakeDialModel(kSlow).CentreTextA());
}

TEST_F(ConfigTimebasePanelTest, ClickAndWheelMoveTheCursor) {
    ConfigTimebasePanel* page = MakePage();
    Settle(page);
    wxPanel* dial = page->GetDial(kFast);
    const TimebaseDialModel m = page->MakeDialModel(kFast);

    Counts before = CountsOf(page);
    // A click in position 5's sector moves the fast cursor there and redraws only the fast dial.
    Mouse(dial, wxEVT_LEFT_DOWN, SectorPoint(m, 5));
    EXPECT_EQ(5, page->GetCursor(kFast));
    ExpectRedrawn(page, before, false, true);

    before = CountsOf(page);
    Mouse(dial, wxEVT_LEFT_DOWN, DialPoint{80 + 5, 100});   // the centre
    Mouse(dial, wxEVT_LEFT_DOWN, DialPoint{80 + 2, 100 + 40});  // the empty bottom step, right half
    Mouse(dial, wxEVT_LEFT_DOWN, DialPoint{2, 2});           // outside the circle
    // None of the three clicks lands on a sector, so the cursor stays 5 and nothing is redrawn.
    EXPECT_EQ(5, page->GetCursor(kFast));
    ExpectRedrawn(page, before, false, false);

    // A notch towards the user, a negative rotation, moves to the next position, so 5 becomes 6.
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, -120);
    EXPECT_EQ(6, page->GetCursor(kFast));
    // A rotation of 240 is two notches away from the user, yet the cursor goes back only one, to
    // 5: each event moves one position whatever its size.
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, 240);
    EXPECT_EQ(5, page->GetCursor(kFast));
    before = CountsOf(page);
    // A zero rotation and a horizontal wheel move nothing and redraw nothing.
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, 0);
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, -120, wxMOUSE_WHEEL_HORIZONTAL);
    EXPECT_EQ(5, page->GetCursor(kFast));
    ExpectRedrawn(page, before, false, false);

    // The slow dial: towards the user at the last position stays there but redraws.
    before = CountsOf(page);
    Mouse(page->GetDial(kSlow), wxEVT_MOUSEWHEEL, DialPoint{80, 60}, -120);
    EXPECT_EQ(19, page->GetCursor(kSlow));
    ExpectRedrawn(page, before, true, false);
    EXPECT_EQ(5, page->GetCursor(kFast));
    EXPECT_EQ("200uS", page->MakeDialModel(kFast).CentreTextA());  // 5 uS + 5 steps
}

TEST_F(ConfigTimebasePanelTest, WheelBeyondTheLastPositionAfterFewerPositions) {
    ConfigTimebasePanel* page = MakePage();
    // Fewer positions leave the slow cursor stored at 19.
    Turn(page->GetNumPositions(), 14);
    wxPanel* dial = page->GetDial(kSlow);
    // A notch away from the user steps from the stored 19 to 18, which is still drawn at 13.
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, 120);
    EXPECT_EQ(18, page->GetCursor(kSlow));
    EXPECT_EQ(13, page->MakeDialModel(kSlow).DrawnCursor());
    // A notch towards the user clamps to the last position, 13, which is then stored.
    Mouse(dial, wxEVT_MOUSEWHEEL, DialPoint{80, 60}, -120);
    EXPECT_EQ(13, page->GetCursor(kSlow));
}

TEST_F(ConfigTimebasePanelTest, SamplesPerDivisionIndexReachesTheCentreText) {
    ConfigTimebasePanel* page = MakePage();
    // With FastestPeriod None, the fast dial's CentreTextB follows the samples-per-division index:
    // at position 7, index 3 gives 10uS and index 7 gives 500nS.
    Defs().FastestPeriod = PeriodTable::None();
    page->ShowValues();
    Mouse(page->GetDial(kFast), wxEVT_LEFT_DOWN, SectorPoint(page->MakeDialModel(kFast), 7));  // 1 mS
    page->SetSamplesPerDivIndex(3);
    EXPECT_EQ("10uS", page->MakeDialModel(kFast).CentreTextB());
    page->SetSamplesPerDivIndex(7);
    EXPECT_EQ("500nS", page->MakeDialModel(kFast).CentreTextB());
}

TEST_F(ConfigTimebasePanelTest, PreviewDrawsWithTheWorkingCopysColoursAndFonts) {
    ConfigTimebasePanel* page = MakePage();
    // The live settings get blue, so red at the cursor shows that the dial draws from the working
    // copy.
    Live().GetTimebaseControlDefs().SelectedColour = wxColour(0, 0, 255);
    Defs().SelectedColour = wxColour(255, 0, 0);
    Defs().FastPageColour = wxColour(0, 255, 0);
    const TimebaseDialModel m = page->MakeDialModel(kFast);
    const wxImage image = Render(page, kFast);
    EXPECT_EQ(wxColour(255, 0, 0), Pixel(image, SectorPoint(m, 0))) << "the cursor's sector";
    // Other sectors are drawn grey at 192, not in a record colour.
    EXPECT_EQ(wxColour(192, 192, 192), Pixel(image, SectorPoint(m, 1))) << "another sector";
    // (60, 120) lies inside the centre disc, clear of the sectors.
    EXPECT_EQ(wxColour(0, 255, 0), Pixel(image, DialPoint{80 - 20, 100 + 20})) << "the centre disc";
    EXPECT_EQ(page->GetDial(kFast)->GetBackgroundColour(), Pixel(image, DialPoint{1, 1}));
}

TEST_F(ConfigTimebasePanelTest, DialsPaintAnyNumberOfPositionsAndUnknownCodes) {
    ConfigTimebasePanel* page = MakePage();
    const struct {
        int positions;
        int slowMax;
        int fastStart;
    } rows[] = {{1, 0x5E, 0x56}, {48, 0x5E, 0x56}, {48, PeriodValue::kNoneCode, 0x1F}, {20, 0x3F, 0x07}};
    for (const auto& row : rows) {
        Defs().NumPosition = row.positions;
        Defs().SlowSpeedMax = PeriodValue(row.slowMax);
        Defs().FastSpeedStart = PeriodValue(row.fastStart);
        // Geometry is refreshed by hand because NumPosition is written directly rather than
        // through the spin's handler.
        Defs().UpdateDialGeometry();
        page->ShowValues();
        for (bool fast : {kSlow, kFast}) {
            const wxImage image = Render(page, fast);
            // Face and pointer are drawn even without a first position.
            EXPECT_EQ(fast ? Defs().FastPageColour : Defs().SlowPageColour,
                      Pixel(image, DialPoint{80 - 20, 100 + 20}))
                << row.positions << " positions";
            // Also asks for an on-screen repaint with these values.
            page->RedrawDial(fast);
        }
    }
}

TEST_F(ConfigTimebasePanelTest, SavedFileHoldsTheEditsKeyByKey) {
    ConfigTimebasePanel* page = MakePage();
    Turn(page->GetNumPositions(), 16);
    Pick(page->GetSlowestTimebase(), page->GetSlowestTimebase()->FindString("1 mS/DIV"));
    Pick(page->GetFastestTimebase(), page->GetFastestTimebase()->FindString("200 nS/DIV"));
    Pick(page->GetSlowestPeriod(), page->GetSlowestPeriod()->FindString("10 S"));
    Pick(page->GetFastestPeriod(), page->GetFastestPeriod()->FindString("1 nS"));
    Tick(page->GetEnableChange(), false);
    Tick(page->GetEnableWheel(), true);
    page->CollectValues();

    const std::string path = scratch.File("timebase.ini");
    ASSERT_TRUE(work.Save(wxString::FromUTF8(path)));
    // Keys are expected in this order under TimebaseControl, with codes in decimal:
    // SlowSpeedMax=25 is the 0x19 that 1 mS/DIV stores.
    EXPECT_EQ((std::vector<std::string>{"ChangeEnable=0", "ContiguousEnable=1", "NumPosition=16",
                                        "SlowestPeriod=29", "FastestPeriod=19", "SlowSpeedMax=25",
                                        "FastSpeedStart=37"}),
              GroupLines(ScratchFolder::Read(path), "TimebaseControl"));
}

// Keeps a picture of each dial, as the screen shows it, beside the test
// program for a person to look at.
TEST_F(ConfigTimebasePanelTest, ScreenshotOfEachDial) {
    NeedPng();
    ConfigTimebasePanel* page = MakePage();
    // Moving the fast cursor to position 6 gives its picture a selected sector other than the
    // default first one.
    Mouse(page->GetDial(kFast), wxEVT_LEFT_DOWN, SectorPoint(page->MakeDialModel(kFast), 6));
    Settle(page);
    // Raising the frame keeps other windows from covering the dials when the screen is read.
    frame->Raise();
    TestApp::ProcessPending();
    for (bool fast : {kSlow, kFast}) {
        wxPanel* dial = page->GetDial(fast);
        // Refresh and Update paint the dial now, so the blit below reads a finished picture.
        dial->Refresh(false);
        dial->Update();
        TestApp::ProcessPending();
        const wxRect rect = dial->GetScreenRect();
        wxBitmap shot(rect.width, rect.height, 24);
        {
            wxScreenDC screen;
            wxMemoryDC dc(shot);
            // Copies the dial's screen rectangle into the bitmap.
            ASSERT_TRUE(dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y));
        }
        const wxImage image = shot.ConvertToImage();
        const wxString name = fast ? "config_timebase_fast_dial.png" : "config_timebase_slow_dial.png";
        // An earlier run's picture may be another user's (test.sh runs the
        // tests as root, then as an ordinary user): a new file takes its place.
        std::remove(name.utf8_str());
        ASSERT_TRUE(image.SaveFile(name, wxBITMAP_TYPE_PNG)) << name;
        // What the screen shows is what the dial's drawing code draws.
        const TimebaseDialModel m = page->MakeDialModel(fast);
        // The sector at the model's drawn cursor must carry SelectedColour on screen.
        EXPECT_EQ(Defs().SelectedColour, Pixel(image, SectorPoint(m, m.DrawnCursor()))) << name;
        EXPECT_EQ(fast ? Defs().FastPageColour : Defs().SlowPageColour,
                  Pixel(image, DialPoint{80 - 20, 100 + 20}))
            << name;
    }
}

// Wheel events go to the focused window: the pointer entering a dial or its
// group hands the focus there.
TEST_F(ConfigTimebasePanelTest, PointerEnteringHandsTheFocusOn) {
    ConfigTimebasePanel* page = MakePage();
    const struct {
        // Entering a dial focuses that dial; entering a choice's parent group focuses the choice
        // itself.
        wxWindow* entered;
        wxWindow* focused;
    } rows[] = {
        {page->GetDial(kSlow), page->GetDial(kSlow)},
        {page->GetSlowestTimebase()->GetParent(), page->GetSlowestTimebase()},
        {page->GetDial(kFast), page->GetDial(kFast)},
        {page->GetFastestTimebase()->GetParent(), page->GetFastestTimebase()},
    };
    for (const auto& row : rows) {
        Mouse(row.entered, wxEVT_ENTER_WINDOW, DialPoint{5, 5});
        // The focus change may arrive through the event loop, so the test waits for it, with 2000
        // as the limit.
        EXPECT_TRUE(TestApp::WaitFor([&row] { return wxWindow::FindFocus() == row.focused; }, 2000))
            << row.entered->GetName();
    }
}

}  // namespace
