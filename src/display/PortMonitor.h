#pragma once
// The state behind the SEND and RECIEVE indicators: two flags set by the
// serial port's threads for every frame written or received, read and
// cleared by the scope's 5 ms timer on the GUI thread. SEND stays lit for
// 50 ms after the last frame written, RECIEVE for one tick per frame received.
#include <atomic>

class PortMonitor {
public:
    enum class Lamp { Keep, On, Off };
    struct Lamps {
        Lamp send;
        Lamp receive;
    };
    static constexpr int kSendHoldTicks = 11;
    static constexpr int kSendIdle = 100;

    void FrameSent() { sentFlag.store(true, std::memory_order_release); }
    void FrameReceived() { receivedFlag.store(true, std::memory_order_release); }

    // One timer tick (GUI thread).
    Lamps Tick() {
        Lamps lamps{Lamp::Keep, Lamp::Off};
        if (receivedFlag.exchange(false, std::memory_order_acq_rel)) lamps.receive = Lamp::On;
        if (sentFlag.exchange(false, std::memory_order_acq_rel)) {
            lamps.send = Lamp::On;
            sendTicks = 0;
        } else if (++sendTicks >= kSendHoldTicks) {
            lamps.send = Lamp::Off;
            sendTicks = kSendIdle;
        }
        return lamps;
    }

private:
    std::atomic<bool> receivedFlag{false};
    std::atomic<bool> sentFlag{false};
    int sendTicks = kSendIdle;
};
