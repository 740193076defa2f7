// The binding of an editor control to its field, on plain controls in a
// frame: one route per value, showing that never writes (but for an entry
// that stores what it shows), the rule and colours of an entry, what an
// entry shows once left, entries out of the user's reach, a choice that may
// have no selection, and no record.
#include "ConfigPageHost.h"
#include "config/FieldBinding.h"
#include "config/FixedText.h"
#include "config/PageBindings.h"
#include "settings/EntryNumber.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Each field starts at a value the tests never type, so any store shows: count 7, item 1, ratio
// 1.0, flag false, text "kept". The count is atomic, so bindings must also handle atomic fields.
struct Record {
    std::atomic<int> count{7};
    int item = 1;
    double ratio = 1.0;
    bool flag = false;
    wxString text = "kept";
};

// The colour an accepted text gets. It is distinct from any default, so a test can tell a colour
// the binding set from one left alone.
const wxColour kValid(10, 20, 30);

// Accepts whole numbers from 0 to 100 and writes the value only on success: "42" passes, "101",
// "4x" and "" are refused.
bool AcceptCount(const wxString& text, int* value) {
    long parsed = 0;
    if (!text.ToLong(&parsed) || parsed < 0 || parsed > 100)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

// Accepts any number EntryNumber::Parse reads that is at least 0.2, with no upper bound: "0.1" is
// refused, "999.999" passes.
bool AcceptRatio(const wxString& text, double* value) {
    double parsed = 0;
    if (!EntryNumber::Parse(text, &parsed) || parsed < 0.2)
        return false;
    *value = parsed;
    return true;
}

wxString CountText(int value) { return wxString::Format("%d", value); }

// Two decimals, rounded: 12.345678 shows as "12.35" and 999.999 as "1000.00".
wxString RatioText(double value) { return FixedText::Format(value, 2); }

// Types each text in turn, as keys arrive.
template <typename Entry>
void TypeKeys(Entry* entry, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        Type(entry, text);
}

// The entry takes wxTE_PROCESS_ENTER, so it reports Enter. The combo's items "42" and "420" give
// one pick the count rule accepts and one it refuses.
class FieldBindingTest : public ConfigPageHost {
protected:
    FieldBindingTest()
        : entry(new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER)),
          combo(new wxComboBox(frame, wxID_ANY)),
          choice(new wxChoice(frame, wxID_ANY)),
          box(new wxCheckBox(frame, wxID_ANY, "box")) {
        // Item indexes 0 to 2, so a stored item or count of 0, 1 or 2 selects the item at that
        // index.
        choice->Append("zero");
        choice->Append("one");
        choice->Append("two");
        combo->Append("42");
        combo->Append("420");
    }

    Record stored;
    // Bindings reach their fields through this pointer. Setting it to null, even after binding,
    // leaves them with no record to read or write.
    Record* record = &stored;
    wxTextCtrl* entry;
    wxComboBox* combo;
    wxChoice* choice;
    wxCheckBox* box;
    PageBindings bindings;
};

// An accepted text is stored, passed to Then and coloured kValid at once; a refused one turns red,
// keeps 42 and runs nothing after it.
TEST_F(FieldBindingTest, ATypedTextIsCheckedStoredAndColouredAtOnce) {
    int afterStore = 0;
    bindings.Entry(entry, MemberOf(record, &Record::count), AcceptCount, CountText)
        .Colours(kValid)
        .Then([&afterStore](int value) { afterStore = value; });
    Type(entry, "42");
    EXPECT_EQ(stored.count.load(), 42);
    EXPECT_EQ(afterStore, 42);
    EXPECT_EQ(entry->GetBackgroundColour(), kValid);

    afterStore = 0;
    for (const char* refused : {"101", "4x", ""}) {
        Type(entry, refused);
        EXPECT_TRUE(IsRed(entry)) << refused;
        EXPECT_EQ(stored.count.load(), 42) << refused;
    }
    EXPECT_EQ(afterStore, 0) << "nothing follows a refused text";

    // ChangeValue raises no change event, so it is the Enter press alone that stores 9.
    entry->ChangeValue("9");
    PressEnter(entry);
    EXPECT_EQ(stored.count.load(), 9);
    EXPECT_EQ(entry->GetBackgroundColour(), kValid);
}

TEST_F(FieldBindingTest, AnEntryThatReportsNoEnterIsBoundWithoutTheToolkitsComplaint) {
    // The toolkit refuses a handler of Enter on such an entry.
    static int complaints = 0;
    complaints = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++complaints; });
    auto* plain = new wxTextCtrl(frame, wxID_ANY);
    {
        // Its own scope destroys these bindings before the usual assert handler comes back.
        PageBindings own;
        own.Entry(plain, MemberOf(record, &Record::count), AcceptCount, CountText);
        Type(plain, "42");
    }
    wxSetAssertHandler(previous);
    EXPECT_EQ(complaints, 0);
    EXPECT_EQ(stored.count.load(), 42);
}

// A pick runs through the same rule as typing: "420" is above 100, so it turns red and the count
// stays 42.
TEST_F(FieldBindingTest, AComboBoxChecksItsPicksAsTypedTexts) {
    bindings.Entry(combo, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid);
    PickItem(combo, "42");
    EXPECT_EQ(stored.count.load(), 42);
    PickItem(combo, "420");
    EXPECT_TRUE(IsRed(combo));
    EXPECT_EQ(stored.count.load(), 42);
}

TEST_F(FieldBindingTest, ShowingAnEntryWritesNothingAndKeepsOrResetsItsColour) {
    // Show writes 250, a value the rule refuses, into the entry. Without ShowsValid the red from
    // "abc" stays; with it the colour returns to kValid. Neither call stores anything.
    auto& kept = bindings.Entry(entry, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid);
    Type(entry, "abc");
    ASSERT_TRUE(IsRed(entry));
    stored.count = 250;  // the rule refuses it
    kept.Show();
    EXPECT_EQ(entry->GetValue(), "250");
    EXPECT_TRUE(IsRed(entry)) << "showing is not an edit";
    EXPECT_EQ(stored.count.load(), 250);

    auto& valid =
        bindings.Entry(combo, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid).ShowsValid();
    Type(combo, "abc");
    ASSERT_TRUE(IsRed(combo));
    valid.Show();
    EXPECT_EQ(combo->GetValue(), "250");
    EXPECT_EQ(combo->GetBackgroundColour(), kValid);
    EXPECT_EQ(stored.count.load(), 250);
}

// With StoresWhatItShows, Show also stores the rounded text back: 12.345678 becomes 12.35, is
// accepted and runs Then once.
TEST_F(FieldBindingTest, AnEntryThatStoresWhatItShowsKeepsTheRoundedValue) {
    int recomputed = 0;
    auto& ratio = bindings
                      .Entry(entry, MemberOf(record, &Record::ratio), AcceptRatio,
                             [](double value) { return FixedText::Format(value, 2); })
                      .Colours(kValid)
                      .StoresWhatItShows()
                      .Then([&recomputed](double) { ++recomputed; });
    stored.ratio = 12.345678;
    ratio.Show();
    EXPECT_EQ(entry->GetValue(), "12.35");
    EXPECT_DOUBLE_EQ(stored.ratio, 12.35);
    EXPECT_TRUE(ratio.IsAccepted());
    EXPECT_EQ(recomputed, 1);

    // A typed value is kept as the entry shows values; the typed text stays.
    const struct {
        const char* typed;
        double stored;
    } typed[] = {{"7.777", 7.78}, {"0.2049", 0.2}, {"999.999", 1000}, {"3", 3}};
    for (const auto& row : typed) {
        Type(entry, row.typed);
        EXPECT_DOUBLE_EQ(stored.ratio, row.stored) << row.typed;
        EXPECT_EQ(entry->GetValue(), row.typed);
        EXPECT_EQ(entry->GetBackgroundColour(), kValid) << row.typed;
    }
    // One Then from Show plus one for each of the four typed rows.
    EXPECT_EQ(recomputed, 5);

    // A value the rule refuses is shown red and stays as it was.
    stored.ratio = 0.1;
    ratio.Show();
    EXPECT_EQ(entry->GetValue(), "0.10");
    EXPECT_TRUE(IsRed(entry));
    EXPECT_FALSE(ratio.IsAccepted());
    EXPECT_DOUBLE_EQ(stored.ratio, 0.1);
    EXPECT_EQ(recomputed, 5);
}

// A refused text is found by its entry's name, and dropping it gives the
// field back the value the entry last showed, not one typed on the way.
TEST_F(FieldBindingTest, ARefusedTextIsNamedAndCanBeDropped) {
    // Two entries on the same field, each named, so FirstRefused can say which entry holds the
    // refused text.
    bindings.Entry(combo, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid).Named("combo");
    bindings.Entry(entry, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid).Named("count");
    bindings.Show();
    EXPECT_EQ(bindings.FirstRefused(), nullptr);
    // "4" and "42" are stored, then "420" is refused, leaving 42 in the field.
    for (const char* text : {"4", "42", "420"})
        Type(entry, text);
    ASSERT_NE(bindings.FirstRefused(), nullptr);
    EXPECT_EQ(bindings.FirstRefused()->Name(), "count");
    EXPECT_EQ(stored.count.load(), 42);
    // The field goes back to 7, the value shown by bindings.Show, and not to 42, which was only
    // typed on the way.
    bindings.DropRefusedTexts();
    EXPECT_EQ(stored.count.load(), 7) << "as shown";
    EXPECT_EQ(entry->GetValue(), "7") << "shown again";
    EXPECT_EQ(entry->GetBackgroundColour(), kValid);

    Type(entry, "42");
    EXPECT_EQ(bindings.FirstRefused(), nullptr);
    bindings.DropRefusedTexts();
    EXPECT_EQ(stored.count.load(), 42) << "an accepted text stays";

    // Without a record an entry edits nothing, so it holds nothing refused.
    Type(entry, "x");
    record = nullptr;
    EXPECT_EQ(bindings.FirstRefused(), nullptr);
}

// However the user leaves an entry, a stored text gives way to the value
// its field keeps, in the entry's own format; a refused text stays as typed.
TEST_F(FieldBindingTest, AnEntryLeftShowsTheValueItsFieldKeeps) {
    // Three ways to leave an entry: moving the focus elsewhere, pressing Enter, or
    // LeaveFocusedControl, which keeps the focus where it is.
    enum class Leaving { kFocusMovesOn, kEnter, kWithoutTheFocus };
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    bindings.Entry(entry, MemberOf(record, &Record::ratio), AcceptRatio, RatioText).Colours(kValid).StoresWhatItShows();
    bindings.Entry(combo, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid);
    Host(entry);
    const struct {
        bool inCombo;
        const char* typed;
        const char* shown;
    } cases[] = {
        {false, "999.999", "1000.00"}, {false, "0.2049", "0.20"}, {false, "7.777", "7.78"},
        {false, "abc", "abc"},         {true, " 042", "42"},      {true, "4200", "4200"},
    };
    for (const Leaving leaving : {Leaving::kFocusMovesOn, Leaving::kEnter, Leaving::kWithoutTheFocus}) {
        for (const auto& c : cases) {
            wxWindow* window = c.inCombo ? static_cast<wxWindow*>(combo) : entry;
            const wxTextEntry* text = c.inCombo ? static_cast<wxTextEntry*>(combo) : entry;
            // Enter reaches the entries that report it.
            if (leaving == Leaving::kEnter && c.inCombo)
                continue;
            window->SetFocus();
            ASSERT_TRUE(TestApp::WaitFor([window] { return window->HasFocus(); })) << c.typed;
            if (c.inCombo)
                Type(combo, c.typed);
            else
                Type(entry, c.typed);
            // A snapshot taken after typing, so the checks below see only what leaving itself
            // changed.
            const double ratio = stored.ratio;
            const int count = stored.count;
            switch (leaving) {
            case Leaving::kFocusMovesOn:
                other->SetFocus();
                EXPECT_TRUE(TestApp::WaitFor([other] { return other->HasFocus(); })) << c.typed;
                break;
            case Leaving::kEnter:
                PressEnter(entry);
                break;
            case Leaving::kWithoutTheFocus:
                FieldBinding::LeaveFocusedControl(frame);
                EXPECT_TRUE(window->HasFocus()) << c.typed;
                break;
            }
            EXPECT_EQ(text->GetValue(), c.shown) << c.typed << " left " << static_cast<int>(leaving);
            // An entry is red exactly when its refused text stays as typed, and never after a text
            // was reformatted.
            EXPECT_EQ(IsRed(window), std::string(c.typed) == c.shown) << c.typed;
            EXPECT_EQ(stored.ratio, ratio) << "leaving stores nothing: " << c.typed;
            EXPECT_EQ(stored.count.load(), count) << "leaving stores nothing: " << c.typed;
        }
    }
}

// Entries whose text is the value itself are left as they are: a text that
// waits for the collection, and one that the field takes as typed.
TEST_F(FieldBindingTest, AnEntryLeftKeepsATextThatIsItsValue) {
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    // Takes any text as the value and shows it unchanged. With OnCollect nothing is stored until
    // Collect runs.
    bindings.Entry(entry, MemberOf(record, &Record::text),
                   [](const wxString& text, wxString* value) {
                       *value = text;
                       return true;
                   },
                   [](const wxString& value) { return value; })
        .OnCollect();
    auto* memo = new wxTextCtrl(frame, wxID_ANY);
    wxString memoText;
    PageBindings memoBindings;
    // A free-text control whose getter returns the string it writes. It stores as typed, so
    // memoText ends up holding " typed  ".
    memoBindings.FreeText(memo, [&memoText] { return &memoText; });
    Host(entry);
    bindings.Show();
    for (wxTextCtrl* typedInto : {entry, memo}) {
        typedInto->SetFocus();
        ASSERT_TRUE(TestApp::WaitFor([typedInto] { return typedInto->HasFocus(); }));
        Type(typedInto, " typed  ");
        // With the cursor inside the text, leaving must rewrite nothing; a rewrite would show as a
        // moved cursor.
        typedInto->SetInsertionPoint(3);
        FieldBinding::LeaveFocusedControl(frame);
        EXPECT_EQ(typedInto->GetValue(), " typed  ");
        EXPECT_EQ(typedInto->GetInsertionPoint(), 3) << "the cursor stays";
        other->SetFocus();
        EXPECT_TRUE(TestApp::WaitFor([other] { return other->HasFocus(); }));
        EXPECT_EQ(typedInto->GetValue(), " typed  ");
    }
    // The collection entry is never collected, so its field still holds "kept" even though the
    // entry shows the typed text.
    EXPECT_EQ(stored.text, "kept");
    EXPECT_EQ(memoText, " typed  ");
}

// A refused text in an entry that its page hides or disables is out of the
// user's reach: it holds nothing back, and once dropped the entry shows the
// value it last showed again, which its field gets back. An entry on a
// notebook page that is merely not the current one still counts.
TEST_F(FieldBindingTest, AnEntryItsPageHidesOrDisablesHoldsNothingBack) {
    // Big enough from the start: GTK lays the pages out as they are added.
    auto* notebook = new wxNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
    auto* page = new wxPanel(notebook);
    auto* panel = new wxPanel(page);
    auto* inner = new wxTextCtrl(panel, wxID_ANY);
    notebook->AddPage(page, "page");
    notebook->AddPage(new wxPanel(notebook), "other page");
    auto& bound =
        bindings.Entry(inner, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid).Named("count");
    Host(notebook);
    // Each case gives a way to put the entry out of use and back again, and says whether its
    // refused text still counts.
    const struct {
        const char* how;
        std::function<void(bool away)> put;
        bool counts;
    } cases[] = {
        {"panel hidden", [panel](bool away) { panel->Show(!away); }, false},
        {"panel disabled", [panel](bool away) { panel->Enable(!away); }, false},
        {"entry disabled", [inner](bool away) { inner->Enable(!away); }, false},
        {"entry read-only", [inner](bool away) { inner->SetEditable(!away); }, false},
        {"another page turned to", [notebook](bool away) { notebook->SetSelection(away ? 1 : 0); }, true},
    };
    for (const auto& c : cases) {
        stored.count = 7;
        bindings.Show();
        // "42" is stored, then "420" is refused and stays in the entry.
        TypeKeys(inner, {"4", "42", "420"});
        ASSERT_EQ(stored.count.load(), 42) << c.how;
        c.put(true);
        EXPECT_EQ(bindings.FirstRefused(), c.counts ? &bound : nullptr) << c.how;
        // Drops only refused texts in entries out of use; an entry on a page that merely is not
        // current keeps "420" and stays red.
        bindings.DropRefusedTextsOutOfUse();
        c.put(false);
        if (c.counts) {
            EXPECT_EQ(inner->GetValue(), "420") << c.how << ": left for the user to mend";
            EXPECT_TRUE(IsRed(inner)) << c.how;
            EXPECT_EQ(bindings.FirstRefused(), &bound) << c.how;
            continue;
        }
        EXPECT_EQ(stored.count.load(), 7) << c.how << ": as last shown";
        EXPECT_EQ(inner->GetValue(), "7") << c.how;
        EXPECT_EQ(inner->GetBackgroundColour(), kValid) << c.how;
        EXPECT_EQ(bindings.FirstRefused(), nullptr) << c.how;
    }
}

TEST_F(FieldBindingTest, AnEntryOnTheCollectionRouteStoresOnlyWhenCollected) {
    bindings.Entry(entry, MemberOf(record, &Record::text),
                   [](const wxString& text, wxString* value) {
                       *value = text;
                       return true;
                   },
                   [](const wxString& value) { return value; })
        .OnCollect();
    bindings.Show();
    EXPECT_EQ(entry->GetValue(), "kept");
    Type(entry, "typed");
    EXPECT_EQ(stored.text, "kept");
    bindings.Collect();
    EXPECT_EQ(stored.text, "typed");
}

// Without Items, the picked index is the value stored, so item 2 stores 2 and runs Then once.
TEST_F(FieldBindingTest, APickIsStoredAtOnceAndNoSelectionKeepsTheStoredValue) {
    int picks = 0;
    bindings.Choice(choice, MemberOf(record, &Record::count)).Then([&picks] { ++picks; });
    Pick(choice, 2);
    EXPECT_EQ(stored.count.load(), 2);
    EXPECT_EQ(picks, 1);

    // No item stands for 9, so Show clears the selection. Neither Collect nor a pick with
    // wxNOT_FOUND may then overwrite 9.
    stored.count = 9;  // no item shows it
    bindings.Show();
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    bindings.Collect();
    EXPECT_EQ(stored.count.load(), 9);
    // The toolkit's event for a choice left without a selection.
    wxCommandEvent none(wxEVT_CHOICE, choice->GetId());
    none.SetEventObject(choice);
    none.SetInt(wxNOT_FOUND);
    choice->ProcessWindowEvent(none);
    EXPECT_EQ(stored.count.load(), 9);
    EXPECT_EQ(picks, 1) << "nothing stored, nothing follows";
}

TEST_F(FieldBindingTest, ItemsMayStandForOtherValuesOrForNone) {
    // Item i stands for 10 * i; item 0 for no value.
    bindings.Choice(choice, MemberOf(record, &Record::count))
        .Items([](int item) { return item > 0 ? std::optional<int>(10 * item) : std::nullopt; },
               [](int value) { return value % 10 == 0 ? value / 10 : wxNOT_FOUND; });
    stored.count = 20;
    bindings.Show();
    EXPECT_EQ(choice->GetSelection(), 2);
    Pick(choice, 1);
    EXPECT_EQ(stored.count.load(), 10);
    Pick(choice, 0);
    EXPECT_EQ(stored.count.load(), 10);
    stored.count = 15;
    bindings.Show();
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
}

TEST_F(FieldBindingTest, AChoiceOnTheCollectionRouteStoresOnlyWhenCollected) {
    // Show selects item 1 from the stored item. The pick of 2 waits in the choice until Collect
    // stores it.
    bindings.Choice(choice, MemberOf(record, &Record::item)).OnCollect();
    bindings.Show();
    EXPECT_EQ(choice->GetSelection(), 1);
    Pick(choice, 2);
    EXPECT_EQ(stored.item, 1);
    bindings.Collect();
    EXPECT_EQ(stored.item, 2);
}

TEST_F(FieldBindingTest, ACheckBoxStoresItsClickAndShowsTheField) {
    int clicks = 0;
    // A tick stores true at once and runs Then once; Show later puts the stored false back in the
    // box.
    bindings.CheckBox(box, MemberOf(record, &Record::flag)).Then([&clicks] { ++clicks; });
    Tick(box, true);
    EXPECT_TRUE(stored.flag);
    EXPECT_EQ(clicks, 1);
    stored.flag = false;
    bindings.Show();
    EXPECT_FALSE(box->GetValue());
}

TEST_F(FieldBindingTest, WithoutARecordNothingIsStoredShownOrColoured) {
    // Set before binding: Show leaves "shown before" in the entry, and typing, picking and ticking
    // change no field, no colour and run no Then.
    record = nullptr;
    int follows = 0;
    bindings.Entry(entry, MemberOf(record, &Record::count), AcceptCount, CountText)
        .Colours(kValid)
        .Then([&follows](int) { ++follows; });
    bindings.Choice(choice, MemberOf(record, &Record::item)).Then([&follows] { ++follows; });
    bindings.CheckBox(box, MemberOf(record, &Record::flag)).Then([&follows] { ++follows; });
    const wxColour before = entry->GetBackgroundColour();
    entry->ChangeValue("shown before");
    bindings.Show();
    EXPECT_EQ(entry->GetValue(), "shown before");
    Type(entry, "x");
    Pick(choice, 2);
    Tick(box, true);
    EXPECT_EQ(entry->GetBackgroundColour(), before);
    EXPECT_EQ(follows, 0);
    EXPECT_EQ(stored.count.load(), 7);
    EXPECT_EQ(stored.item, 1);
    EXPECT_FALSE(stored.flag);
}

TEST_F(FieldBindingTest, BindingsGoneBeforeTheirControlsLeaveNoHandlerBehind) {
    // A page's bindings go before its controls: a late event must not reach them.
    auto owned = std::make_unique<PageBindings>();
    owned->Entry(entry, MemberOf(record, &Record::count), AcceptCount, CountText).Colours(kValid);
    owned->Entry(combo, MemberOf(record, &Record::count), AcceptCount, CountText);
    owned->Choice(choice, MemberOf(record, &Record::item));
    owned->CheckBox(box, MemberOf(record, &Record::flag));
    // Destroys the bindings while their controls live on; the events that follow must store
    // nothing.
    owned.reset();
    Type(entry, "42");
    PickItem(combo, "42");
    Pick(choice, 2);
    Tick(box, true);
    EXPECT_EQ(stored.count.load(), 7);
    EXPECT_EQ(stored.item, 1);
    EXPECT_FALSE(stored.flag);
}

}  // namespace
