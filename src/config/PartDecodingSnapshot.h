#pragma once
// Remembers what the range rows' decoding reads of a bit-field definition,
// so that the range page can tell whether the parts changed since its rows
// last decoded (or showed) their control bytes. Window-free; GUI thread.
#include "settings/RangeControlDefs.h"

class PartDecodingSnapshot {
public:
    void Take(const RangeControlDefs& defs) { kept.Assign(defs); }
    // True when decoding any control byte through defs could give another
    // result than through the kept copy (memos do not count).
    bool DiffersFrom(const RangeControlDefs& defs) const;

private:
    RangeControlDefs kept;
};
