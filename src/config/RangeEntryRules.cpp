#include "config/RangeEntryRules.h"

#include "settings/EntryNumber.h"
#include "settings/RangeControl.h"
#include "settings/RangeControlElement.h"

#include <algorithm>

double& RangeEntryRules::StageRatio(RangeControlElement& element, int stage) {
    static double RangeControlElement::*const kFields[kStages] = {
        &RangeControlElement::AttnRatio1, &RangeControlElement::AttnRatio2, &RangeControlElement::AttnRatio3,
        &RangeControlElement::AmpGain1,   &RangeControlElement::AmpGain2,   &RangeControlElement::AmpGain3};
    return element.*kFields[std::clamp(stage, 0, kStages - 1)];
}

bool RangeEntryRules::ParseRatio(const wxString& text, double* value) {
    double parsed = 0;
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
