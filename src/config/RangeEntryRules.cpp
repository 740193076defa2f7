/*
 * Parses entry texts with the settings' own number rule and accepts a number only if the settings'
 * own range check passes, writing the result only on success.
 */
#include "config/RangeEntryRules.h"

#include "settings/EntryNumber.h"
#include "settings/RangeControl.h"
#include "settings/RangeControlElement.h"

bool RangeEntryRules::ParseRatio(const wxString& text, double* value) {
    double parsed = 0;
    // Parsing into a local first leaves *value untouched when the number is well formed but out of
    // range, such as "0.1" for a ratio.
    if (!EntryNumber::Parse(text, &parsed) || !RangeControlElement::IsValidRatio(parsed))
        return false;
    *value = parsed;
    return true;
}

bool RangeEntryRules::ParseVref(const wxString& text, double* value) {
    double parsed = 0;
    if (!EntryNumber::Parse(text, &parsed) || !RangeControl::IsValidVref(parsed))
        return false;
    *value = parsed;
    return true;
}
