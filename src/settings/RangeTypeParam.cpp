/*
 * Builds the volts-per-division table once, on first use, and hands out its rows by index.
 * RangeTypeTable returns the whole array, while RangeTypeRow returns nullptr for an index outside
 * it, so callers of the latter must check.
 */
#include "settings/RangeTypeParam.h"

namespace {

struct RangeTypeRows {
    RangeTypeParam rows[kRangeTypeCount];

    RangeTypeRows() {
        struct Row { const char* label; int microVolts; const char* number; int milliVoltRows; };
        static const Row kRows[kRangeTypeCount] = {
            {"0.1mV", 100, "0.1", 9},         {"0.2mV", 200, "0.2", 8},
            {"0.5mV", 500, "0.5", 7},         {"1mV", 1000, "1", 6},
            {"2mV", 2000, "2", 5},            {"5mV", 5000, "5", 4},
            {"10mV", 10000, "10", 3},         {"20mV", 20000, "20", 2},
            {"50mV", 50000, "50", 1},         {"0.1V", 100000, "0.1", 0},
            {"0.2V", 200000, "0.2", 0},       {"0.5V", 500000, "0.5", 0},
            {"1V", 1000000, "1", 0},          {"2V", 2000000, "2", 0},
            {"5V", 5000000, "5", 0},          {"10V", 10000000, "10", 0},
            {"20V", 20000000, "20", 0},       {"50V", 50000000, "50", 0},
            {"100V", 100000000, "100", 0},    {"200V", 200000000, "200", 0},
        };
        for (int i = 0; i < kRangeTypeCount; ++i) {
            rows[i].Label = kRows[i].label;
            rows[i].MicroVolts = kRows[i].microVolts;
            rows[i].NumberText = kRows[i].number;
            // Counts the rows from this one up to the 0.1V row: 9 for 0.1mV, 1 for 50mV, and 0 for
            // every volt row.
            rows[i].MilliVoltRows = kRows[i].milliVoltRows;
            // Below 100000 microvolts a row is shown in millivolts: 50mV stays in mV, while 0.1V
            // switches to volts.
            rows[i].UnitKind = kRows[i].microVolts < 100000 ? RangeTypeParam::kMilliVoltUnit
                                                           : RangeTypeParam::kVoltUnit;
        }
    }
};

}  // namespace

const RangeTypeParam* RangeTypeTable() {
    // A function-local static, so C++ builds it exactly once, even when the first calls come from
    // several threads at the same time.
    static const RangeTypeRows table;
    return table.rows;
}

const RangeTypeParam* RangeTypeRow(int row) {
    // Unlike GetRangeParam, which clamps, an index outside the table gives nullptr here.
    if (row < 0 || row >= kRangeTypeCount)
        return nullptr;
    return &RangeTypeTable()[row];
}
