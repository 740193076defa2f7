#pragma once
// The items of one period choice of the timebase page and the period code
// behind each item, in item order. The four tables of the page are fixed;
// a code that is not among a table's items has no item. Window-free,
// read-only after first use, any thread.
#include <wx/arrstr.h>

#include <initializer_list>
#include <vector>

class PeriodChoiceTable {
public:
    struct Item {
        const char* text;  // item text (ASCII)
        int code;          // packed PeriodValue code of the value the text names
    };

    // "5000 S/DIV" .. "1 mS/DIV": the slow page's slowest time per division.
    static const PeriodChoiceTable& SlowestTimebase();
    // "500 uS/DIV" .. "1 nS/DIV": the fast page's fastest time per division.
    static const PeriodChoiceTable& FastestTimebase();
    // "100 S" .. "10 mS": the slowest sample period.
    static const PeriodChoiceTable& SlowestPeriod();
    // "500 uS" .. "1 nS": the fastest sample period.
    static const PeriodChoiceTable& FastestPeriod();

    PeriodChoiceTable(std::initializer_list<Item> items);

    int Count() const { return static_cast<int>(items.size()); }
    const Item& At(int index) const { return items[index]; }
    // The codes in item order.
    const std::vector<int>& Codes() const { return codes; }
    // The item texts, through the translation lookup.
    wxArrayString Texts() const;

private:
    std::vector<Item> items;
    std::vector<int> codes;
};
