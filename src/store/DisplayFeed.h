#pragma once
// What the link's workers tell the display, straight and from any thread:
// that samples in the store want drawing, and (as a PortActivityListener)
// that frames went over the line. The acquisition engine is handed one when
// it is built and calls it from the collector thread and the serial reader,
// so every call must be thread-safe and return at once without touching a
// window: the display queues the drawing for its own thread and lets the GUI
// thread show the result.
#include "store/PortActivityListener.h"

class DisplayFeed : public PortActivityListener {
public:
    // An erase-and-redraw (false, 0, 0), or a partial draw of the new samples
    // [startX, startX + length).
    virtual void RequestDraw(bool partial, int startX, int length) = 0;
};
