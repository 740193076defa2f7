#pragma once
// Hands finished frames from the drawing thread to the GUI thread: the
// drawing thread copies the pixels it changed into the front image under a
// short lock; the GUI thread takes the changed area out under the same lock.
#include "display/RasterImage.h"

#include <mutex>

class FrameExchange {
public:
    // Drawing thread.
    void Publish(const RasterImage& screen, const PixelRect& dirty) {
        std::lock_guard<std::mutex> guard(lock);
        if (front.Width() != screen.Width() || front.Height() != screen.Height()) {
            front = screen;
            pending = screen.Bounds();
            return;
        }
        front.CopyRegionFrom(screen, dirty);
        pending = pending.Union(dirty.Intersect(front.Bounds()));
    }

    // GUI thread: consumer(front, changedArea) under the lock when something
    // changed since the last call. Returns whether it was called.
    template <class Consumer>
    bool Consume(Consumer&& consumer) {
        std::lock_guard<std::mutex> guard(lock);
        if (pending.IsEmpty()) return false;
        consumer(static_cast<const RasterImage&>(front), pending);
        pending = PixelRect{};
        return true;
    }

private:
    std::mutex lock;
    RasterImage front;
    PixelRect pending;
};
