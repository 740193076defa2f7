#pragma once
// A main-window stand-in for the display tests: the ScopeState, settings and
// closing flag the scope is built with, and a count of the wheel steps the
// scope passes back.
#include "display/ScopeOwner.h"
#include "platform/ClosingFlag.h"
#include "settings/CommonVariables.h"
#include "store/ScopeState.h"

#include <atomic>

class TestScopeOwner : public ScopeOwner {
public:
    TestScopeOwner() { state.panel.displayMode = DisplayMode::kHistory; }

    void StepTimebase(bool up) override { (up ? stepsUp : stepsDown).fetch_add(1); }

    CommonVariables settings;
    ScopeState state;
    ClosingFlag closing;
    std::atomic<int> stepsUp{0};
    std::atomic<int> stepsDown{0};
};
