#pragma once
// Told of every frame written and every frame received, from the thread that
// did it, so the scope's SEND and RECIEVE indicators can light up. Must be
// cheap and thread-safe (the scope keeps two atomic flags).
class PortActivityListener {
public:
    virtual ~PortActivityListener() = default;
    virtual void OnFrameSent() = 0;
    virtual void OnFrameReceived() = 0;
};
