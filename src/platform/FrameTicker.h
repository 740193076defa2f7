#pragma once
// A repeating tick on the GUI thread's main loop, for work done many times a
// second (the scope's display frames). Unlike a wxTimer, a tick does not start
// the toolkit's idle pass, a walk over every window of the program. GUI thread
// only; the tick may stop or restart its own ticker.
#include <functional>

class FrameTicker {
public:
    explicit FrameTicker(std::function<void()> onTick);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    void Start(int milliseconds);
    void Stop();
    bool IsRunning() const { return source != 0; }

private:
    static int Fire(void* self);

    std::function<void()> onTick;
    unsigned source = 0;
};
