#pragma once
// The mode numbers the front panel, the main window, the drawing and the
// acquisition share. They are the values the settings, the log texts and the
// draw requests carry, so they stay plain ints.

// The main window's display mode ("DISPLAY MODE" buttons, HOLD, SINGLE).
namespace DisplayMode {
constexpr int kRealtime = 1;
constexpr int kHistory = 2;
constexpr int kHoldRequest = 3;  // only a request code of ChangeMode, never stored
constexpr int kSingle = 4;
}  // namespace DisplayMode

// Horizont's mode: which timebase the screen and the acquisition follow.
namespace HorizontalMode {
constexpr int kTimebaseA = 1;
constexpr int kIntensifiedByB = 2;  // "A inten'd by B"
constexpr int kTimebaseB = 3;
}  // namespace HorizontalMode

// Vertical's mode.
namespace VerticalMode {
constexpr int kNorm = 1;
constexpr int kAdd = 2;
constexpr int kXy = 3;
}  // namespace VerticalMode
