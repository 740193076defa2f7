#pragma once
// The 300 request slots between the posting threads and the drawing thread,
// under the ring lock. Posting never waits for the drawing thread: when all
// slots wait, the newest request replaces the one in the slot it fills.
// Draining takes every waiting request in order and merges them: the newest
// erase request wins and drops pending partial ones; consecutive partial
// requests become one. The lock is held per slot, never while logging.
#include "display/DrawRequest.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <mutex>

class DrawRequestRing {
public:
    static constexpr unsigned kSlots = 300;

    struct Batch {
        bool hasErase = false;
        bool hasPartial = false;
        DrawRequest erase;
        DrawRequest partial;
    };
    using LogSink = std::function<void(const wxString&)>;
    using StopTest = std::function<bool()>;

    DrawRequestRing();

    // Gives the request the next sequence number, copies it into the slot at
    // the write index and marks it valid last. Returns the sequence number.
    std::uint32_t Post(const DrawRequest& request);
    // Takes the waiting requests into batch (see class comment), logging each
    // step through log when it is set; stops early when stop() says so. False
    // when nothing was waiting.
    bool Drain(Batch& batch, const LogSink& log, const StopTest& stop);

    // The log line of a partial request that an erase request made needless.
    static wxString IgnorePartialLine(const DrawRequest& request);

private:
    bool TakeNext(DrawRequest& out);

    std::mutex lock;
    std::uint32_t seqCounter = 0;
    unsigned writeIndex = 0;
    unsigned readIndex = 0;
    DrawRequest ring[kSlots];
};
