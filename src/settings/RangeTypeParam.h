#pragma once
// One volts-per-division step ("0.1mV" .. "200V") and the table of the twenty
// steps that range dials, readouts and the configuration editor show. The
// table is built on first use and read-only afterwards (any thread).
#include <wx/string.h>

struct RangeTypeParam {
    wxString Label;       // with unit, e.g. "0.2V"
    int MicroVolts = 0;
    wxString NumberText;  // label without its unit
    int MilliVoltRows = 0;  // millivolt rows from this row up to the first volt row
    int UnitKind = 0;     // kMilliVoltUnit or kVoltUnit

    static constexpr int kMilliVoltUnit = 1;
    static constexpr int kVoltUnit = 2;
};

constexpr int kRangeTypeCount = 20;

// The twenty rows, ascending; index with 0..kRangeTypeCount-1.
const RangeTypeParam* RangeTypeTable();
// Row 0..19, or nullptr outside the table.
const RangeTypeParam* RangeTypeRow(int row);
