#pragma once
// Hands finished frames from the drawing thread to the GUI thread: the
// drawing thread copies the pixels it changed into the front image, with the
// drawing's readouts, under a short lock; the GUI thread shows the changed
// area straight from the front image under the same lock, and takes the
// newest readouts. Drawings published between two takes reach the GUI as one.
#include "display/RasterImage.h"
#include "display/ScopeReadouts.h"

#include <atomic>
#include <mutex>

class FrameExchange {
public:
    // Drawing thread.
    void Publish(const RasterImage& screen, const PixelRect& dirty, const ScopeReadouts& drawnReadouts) {
        std::lock_guard<std::mutex> guard(lock);
        if (front.Width() != screen.Width() || front.Height() != screen.Height()) {
            front = screen;
            pending = screen.Bounds();
        } else {
            front.CopyRegionFrom(screen, dirty);
            pending = pending.Union(dirty.Intersect(front.Bounds()));
        }
        readouts = drawnReadouts;
        waiting.store(true);
    }

    // Any thread: whether a drawing was published since the last take.
    // Sequentially consistent, like the port monitor's flags.
    bool HasNews() const { return waiting.load(); }

    // GUI thread: consumer(front, changedArea, readouts) under the lock when
    // a drawing was published since the last call (changedArea may be empty).
    // Returns whether it was called.
    template <class Consumer>
    bool Consume(Consumer&& consumer) {
        std::lock_guard<std::mutex> guard(lock);
        if (!waiting.load()) return false;
        consumer(static_cast<const RasterImage&>(front), static_cast<const PixelRect&>(pending),
                 static_cast<const ScopeReadouts&>(readouts));
        pending = PixelRect{};
        waiting.store(false);
        return true;
    }

    // GUI thread: reader(front) under the lock (a repaint of any area).
    template <class Reader>
    void Read(Reader&& reader) {
        std::lock_guard<std::mutex> guard(lock);
        reader(static_cast<const RasterImage&>(front));
    }

private:
    std::mutex lock;
    RasterImage front;
    PixelRect pending;
    ScopeReadouts readouts;
    std::atomic<bool> waiting{false};
};
