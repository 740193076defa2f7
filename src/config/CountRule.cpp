/*
 * Accepts a text only when it parses as a whole number within [lowest, highest], writing the value
 * only then.
 */
#include "config/CountRule.h"

#include "settings/EntryNumber.h"

bool CountRule::Accept(const wxString& text, int* value) const {
    int parsed = 0;
    if (!EntryNumber::ParseInt(text, &parsed) || parsed < lowest || parsed > highest)
        return false;
    *value = parsed;
    return true;
}
