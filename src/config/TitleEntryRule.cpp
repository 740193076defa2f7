#include "config/TitleEntryRule.h"

#include "settings/ApplTitle.h"

#include <algorithm>

TitleEntryRule::Fitted TitleEntryRule::Fit(const wxString& before, const wxString& after, long insertionPoint) {
    const size_t limit = ApplTitle::kMaxTextLength;
    // ToValidText turns control characters into blanks: the length and the
    // caret stay as they are.
    if (after.length() <= limit)
        return {ApplTitle::ToValidText(after), insertionPoint};

    // The edit replaced a middle part of before with a new part: what both
    // texts share at their start and at their end lies outside it.
    const size_t shortest = std::min(before.length(), after.length());
    size_t head = 0;
    while (head < shortest && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < shortest - head && before[before.length() - 1 - tail] == after[after.length() - 1 - tail])
        ++tail;
    // What stays of the old text fits when before did; a longer before (never
    // kept by the page) gives way to the start of the text.
    if (head + tail > limit)
        return {ApplTitle::ToValidText(after), static_cast<long>(limit)};
    const size_t room = limit - head - tail;
    const wxString part = after.Mid(head, after.length() - head - tail);
    const wxString fitted = after.Left(head) + part.Left(room) + after.Right(tail);
    return {ApplTitle::ToValidText(fitted), static_cast<long>(head + std::min(room, part.length()))};
}
