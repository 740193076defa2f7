#pragma once
// One draw request: erase-and-redraw or a partial draw of new samples, with a
// snapshot of the display state taken when it was posted. Capture reads only
// atomic sources (the ScopeState's panel mirrors, display mode and sample
// store period, the settings' atomic fields), so any thread may build a
// request. Plain copyable value.
#include "settings/PeriodValue.h"
#include "store/PanelModes.h"

#include <cstdint>

class CommonVariables;
struct ScopeState;

struct DrawRequest {

    std::uint32_t seq = 0;
    bool valid = false;
    bool partial = false;
    int startX = 0;
    int length = 0;
    int dataTop = 0;
    int posOffset = 0;
    int displayMode = 0;
    int horizontalMode = 0;
    int verticalMode = 0;
    PeriodValue timebase;
    PeriodValue timebaseA;
    PeriodValue timebaseB;
    double delay = 0.0;
    PeriodValue heldPeriod;
    double hPosition = 0.0;
    double gainRatio[2] = {0.0, 0.0};
    bool inverted[2] = {false, false};
    bool channelOn[2] = {false, false};
    double offset[2] = {0.0, 0.0};
    double microvoltsPerDiv[2] = {0.0, 0.0};

    // Every number 0, every flag false, every period the default value.
    void Clear();
    // Stores the four values, captures the snapshot, sets valid last.
    void Fill(std::uint32_t sequence, bool isPartial, int first, int count, const ScopeState& state,
              const CommonVariables& settings);
    // The snapshot fields from their sources, then ComputeDataTop.
    void Capture(const ScopeState& state, const CommonVariables& settings);
    // dataTop and posOffset from the snapshot and the graticule's GridX.
    // A "none" (0 ps) held period gives 0 for both.
    void ComputeDataTop(int gridX);
};
