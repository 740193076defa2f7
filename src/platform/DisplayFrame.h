#pragma once
// How often the scope screen may change. Finished drawings and the port lamps
// reach the screen at most once per display frame, and the acquisition
// engine's steps while blocks flow in run one frame's worth at a time. Thirty
// frames a second keep a growing trace smooth, while the fixed cost of a
// frame on every thread it touches (a wake-up each, one pass of the toolkit's
// main loop, far more than the pixels themselves) stays a small share of a
// core on a busy link.
constexpr int kDisplayFrameMilliseconds = 33;
