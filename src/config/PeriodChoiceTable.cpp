/*
 * Holds the four fixed item lists behind the timebase page's period choices, each item a text and
 * its packed code. The constructor copies the items and gathers their codes in the same order, so
 * Codes()[i] always belongs to At(i). Texts passes each text through the translation lookup on
 * every call. Each table is a function-local static, built on its first call and never changed
 * afterwards.
 */
#include "config/PeriodChoiceTable.h"

#include "config/EditorLook.h"

// codes is built once here and stays parallel to items, because neither vector changes after
// construction.
PeriodChoiceTable::PeriodChoiceTable(std::initializer_list<Item> list) : items(list) {
    for (const Item& item : items)
        codes.push_back(item.code);
}

// Builds a fresh array on each call, in item order, so the choice's item i matches Codes()[i].
wxArrayString PeriodChoiceTable::Texts() const {
    wxArrayString texts;
    for (const Item& item : items)
        texts.Add(EditorLook::Text(item.text));
    return texts;
}

// Twenty-one items, slowest first, with no code repeated within the table.
const PeriodChoiceTable& PeriodChoiceTable::SlowestTimebase() {
    static const PeriodChoiceTable table{
        {"5000 S/DIV", 0x5F},
        {"2000 S/DIV", 0x2F},
        {"1000 S/DIV", 0x1F},
        {"500 S/DIV", 0x5E},
        {"200 S/DIV", 0x2E},
        {"100 S/DIV", 0x1E},
        {"50 S/DIV", 0x5D},
        {"20 S/DIV", 0x2D},
        {"10 S/DIV", 0x1D},
        {"5 S/DIV", 0x5C},
        {"2 S/DIV", 0x2C},
        {"1 S/DIV", 0x1C},
        {"500 mS/DIV", 0x5B},
        {"200 mS/DIV", 0x2B},
        {"100 mS/DIV", 0x1B},
        {"50 mS/DIV", 0x5A},
        {"20 mS/DIV", 0x2A},
        {"10 mS/DIV", 0x1A},
        {"5 mS/DIV", 0x59},
        {"2 mS/DIV", 0x29},
        {"1 mS/DIV", 0x19},
    };
    return table;
}

// Eighteen items, slowest first; the codes are the same as FastestPeriod's, in the same order.
const PeriodChoiceTable& PeriodChoiceTable::FastestTimebase() {
    static const PeriodChoiceTable table{
        {"500 uS/DIV", 0x58},
        {"200 uS/DIV", 0x28},
        {"100 uS/DIV", 0x18},
        {"50 uS/DIV", 0x57},
        {"20 uS/DIV", 0x27},
        {"10 uS/DIV", 0x17},
        {"5 uS/DIV", 0x56},
        {"2 uS/DIV", 0x26},
        {"1 uS/DIV", 0x16},
        {"500 nS/DIV", 0x55},
        {"200 nS/DIV", 0x25},
        {"100 nS/DIV", 0x15},
        {"50 nS/DIV", 0x54},
        {"20 nS/DIV", 0x24},
        {"10 nS/DIV", 0x14},
        {"5 nS/DIV", 0x53},
        {"2 nS/DIV", 0x23},
        {"1 nS/DIV", 0x13},
    };
    return table;
}

// Thirteen items whose codes are the same, in the same order, as SlowestTimebase's items from "100
// S/DIV" to "10 mS/DIV".
const PeriodChoiceTable& PeriodChoiceTable::SlowestPeriod() {
    static const PeriodChoiceTable table{
        {"100 S", 0x1E},
        {"50 S", 0x5D},
        {"20 S", 0x2D},
        {"10 S", 0x1D},
        {"5 S", 0x5C},
        {"2 S", 0x2C},
        {"1 S", 0x1C},
        {"500 mS", 0x5B},
        {"200 mS", 0x2B},
        {"100 mS", 0x1B},
        {"50 mS", 0x5A},
        {"20 mS", 0x2A},
        {"10 mS", 0x1A},
    };
    return table;
}

// The codes match FastestTimebase item for item; only the texts lack "/DIV".
const PeriodChoiceTable& PeriodChoiceTable::FastestPeriod() {
    static const PeriodChoiceTable table{
        {"500 uS", 0x58},
        {"200 uS", 0x28},
        {"100 uS", 0x18},
        {"50 uS", 0x57},
        {"20 uS", 0x27},
        {"10 uS", 0x17},
        {"5 uS", 0x56},
        {"2 uS", 0x26},
        {"1 uS", 0x16},
        {"500 nS", 0x55},
        {"200 nS", 0x25},
        {"100 nS", 0x15},
        {"50 nS", 0x54},
        {"20 nS", 0x24},
        {"10 nS", 0x14},
        {"5 nS", 0x53},
        {"2 nS", 0x23},
        {"1 nS", 0x13},
    };
    return table;
}
