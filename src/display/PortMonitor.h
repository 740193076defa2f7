#pragma once
// The state behind the SEND and RECIEVE indicators: two flags set by the
// serial port's threads for every frame written or received, read and
// cleared by the scope's display tick on the GUI thread. RECIEVE is lit for
// a tick that follows frames received; SEND stays lit until the first tick
// kSendHold after the last tick that saw frames written. Tick answers only
// changes, so the lamps are redrawn only when they change.
#include <atomic>
#include <chrono>

class PortMonitor {
public:
    using Clock = std::chrono::steady_clock;
    enum class Lamp { Keep, On, Off };
    struct Lamps {
        Lamp send;
        Lamp receive;
    };
    static constexpr std::chrono::milliseconds kSendHold{50};

    // Any thread. Sequentially consistent: the scope stops its display tick
    // only after seeing no news, and a thread that brings news after that
    // must see the tick stopped (Scope::WakeDisplay).
    void FrameSent() { sentFlag.store(true); }
    void FrameReceived() { receivedFlag.store(true); }
    bool HasNews() const { return sentFlag.load() || receivedFlag.load(); }

    // One display tick (GUI thread).
    Lamps Tick(Clock::time_point now)
    {
        Lamps lamps{Lamp::Keep, Lamp::Keep};
        const bool received = receivedFlag.exchange(false);
        if (received != receiveLit) {
            receiveLit = received;
            lamps.receive = received ? Lamp::On : Lamp::Off;
        }
        if (sentFlag.exchange(false)) {
            lastSentTick = now;
            if (!sendLit) {
                sendLit = true;
                lamps.send = Lamp::On;
            }
        } else if (sendLit && now - lastSentTick >= kSendHold) {
            sendLit = false;
            lamps.send = Lamp::Off;
        }
        return lamps;
    }
    // GUI thread: whether a lamp is lit (the tick must go on to put it out).
    bool AnyLit() const { return sendLit || receiveLit; }

private:
    std::atomic<bool> receivedFlag{false};
    std::atomic<bool> sentFlag{false};
    // GUI thread only.
    bool receiveLit = false;
    bool sendLit = false;
    Clock::time_point lastSentTick{};
};
