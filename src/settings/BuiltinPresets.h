#pragma once
// The built-in hardware descriptions: the twelve range positions of the two
// hardware generations and the presets "V1 default" and "V2 default". The
// element tables are built on first use and read-only afterwards.
#include "settings/RangeControlElement.h"

class CommonVariables;

constexpr int kDefaultElementCount = 12;

// Builds the element tables and the volts-per-division table now (they are
// otherwise built on first use).
void BuildBuiltinRangeTables();
// Twelve entries each.
const RangeControlElement* V1DefaultElements();
const RangeControlElement* V2DefaultElements();

// Write the preset into the target's display, input-switching, range and
// bit-field records; nothing else changes.
void ApplyV1Defaults(CommonVariables& target);
void ApplyV2Defaults(CommonVariables& target);
