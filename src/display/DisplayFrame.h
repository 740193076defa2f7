#pragma once
// How often the scope screen may change. Finished drawings and the port lamps
// reach the screen at most once per display frame. Thirty frames a second keep
// a growing trace smooth, while the toolkit's fixed cost of a repaint (a walk
// over the window tree and round trips to the X server, far more than the
// pixels themselves) stays a small share of a core on a busy link.
constexpr int kDisplayFrameMilliseconds = 33;
