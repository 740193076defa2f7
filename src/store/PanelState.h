#pragma once
// The front panel's state as the worker threads see it.
//
// Each front-panel control writes its value here from its handler on the GUI
// thread; the panels, the drawing thread (DrawRequest::Capture) and the
// acquisition threads read it without touching a window. Periods travel as
// their one-byte PeriodValue code. One object lives in the main dialog's
// ScopeState; tests may build their own.
#include "store/PanelModes.h"

#include <atomic>
#include <cstdint>

struct PanelState {
    // The main window's "DISPLAY MODE" (DisplayMode: 1 REALTIME, 2 HISTORY,
    // 4 SINGLE; 0 until the main window applies HISTORY). Stored, from any
    // thread, only by whoever decides the display mode, which also shows it
    // on the mode buttons; the panels and the workers only read it.
    std::atomic<int> displayMode{0};

    // Horizont: 1 TIMEBASE A, 2 A inten'd by B, 3 TIMEBASE B.
    std::atomic<int> horizontalMode{1};
    // Horizont "POSITION" slider, 0..100.
    std::atomic<int> horizontalPosition{0};
    static constexpr int kHorizontalPositionMax = 100;
    // Delayed "DELAYED SWEEP" slider, 0..1000 (fraction of the A screen x 1000).
    std::atomic<int> delaySlider{500};
    static constexpr int kDelaySliderMax = 1000;

    // Timebase knobs A (index 0) and B (index 1): time per division and the
    // sample period derived from it, as PeriodValue codes. They start at the
    // values the main dialog gives the knobs (100 uS and 20 uS per division,
    // both sampled every 2 uS under the default settings), so a reader never
    // sees a zero period.
    std::atomic<std::uint8_t> timebaseCode[2]{{0x18}, {0x27}};
    std::atomic<std::uint8_t> samplePeriodCode[2]{{0x26}, {0x26}};

    // Vertical: 1 NORM, 2 ADD, 3 X-Y; per channel "ON" and "INV".
    std::atomic<int> verticalMode{1};
    std::atomic<bool> channelOn[2]{{true}, {true}};
    std::atomic<bool> inverted[2]{{false}, {false}};

    // InputPart display "POSITION" slider per channel, -200..200.
    std::atomic<int> displayPosition[2]{{0}, {0}};
    // InputRange variable gain: slider minimum / current value (1.0 calibrated,
    // 0.2 at "x5").
    std::atomic<double> gainRatio[2]{{1.0}, {1.0}};

    // TriggerControl: mode 0 free run, 1 NORM, 2 AUTO; source 1 CH1, 2 CH2;
    // slope 1 rising, 2 falling. The level lives in CommonVariables.
    std::atomic<int> triggerMode{2};
    std::atomic<int> triggerSource{1};
    std::atomic<int> triggerSlope{1};
};
