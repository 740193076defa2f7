#pragma once
// Hears of every frame the serial port writes or receives, so that the
// link's activity can be shown (the SEND and RECIEVE lamps). Called on the
// thread that wrote or received the frame: the collector thread, the serial
// reader, or the GUI thread when it writes. So an implementation must be
// cheap and thread-safe and must not touch a window itself.
class PortActivityListener {
public:
    virtual ~PortActivityListener() = default;
    virtual void OnFrameSent() = 0;
    virtual void OnFrameReceived() = 0;
};
