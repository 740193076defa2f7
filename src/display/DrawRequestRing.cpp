/*
 * Posting and taking share one fixed circle of slots. Post writes at the write index and advances
 * it, TakeNext reads at the read index, and only a slot's valid flag tells whether it holds a
 * waiting request. Drain calls TakeNext once per request, so the lock is taken per slot and
 * released before any logging. It merges what it takes into a Batch of at most one erase and one
 * partial request.
 */
#include "display/DrawRequestRing.h"

DrawRequestRing::DrawRequestRing() {
    for (auto& slot : ring) slot.Clear();
}

std::uint32_t DrawRequestRing::Post(const DrawRequest& request) {
    std::lock_guard<std::mutex> guard(lock);
    // The unsigned counter wraps after 2^32 posts, and the log lines print it cast to int.
    const std::uint32_t seq = seqCounter++;
    DrawRequest& slot = ring[writeIndex];
    writeIndex = (writeIndex + 1) % kSlots;
    slot = request;
    slot.seq = seq;
    slot.valid = true;
    return seq;
}

bool DrawRequestRing::TakeNext(DrawRequest& out) {
    std::lock_guard<std::mutex> guard(lock);
    DrawRequest& slot = ring[readIndex];
    // An invalid slot at the read index means nothing waits, and the read index then stays where
    // it is.
    if (!slot.valid) return false;
    out = slot;
    slot.valid = false;
    readIndex = (readIndex + 1) % kSlots;
    return true;
}

namespace {

wxString NewEraseLine(const DrawRequest& r) {
    return wxString::Format("GraphWriter::Entry() [NEW REQUEST (ERASE & REDRAW)] SEQ=[%d]",
                            static_cast<int>(r.seq));
}

wxString NewPartialLine(const DrawRequest& r) {
    return wxString::Format("GraphWriter::Entry() [NEW REQUEST (PARTIAL)] SEQ=[%d], Start-X=[%d], Length=[%d]",
                            static_cast<int>(r.seq), r.startX, r.length);
}

}  // namespace

wxString DrawRequestRing::IgnorePartialLine(const DrawRequest& r) {
    return wxString::Format(
        "GraphWriter::Entry() [IGNORE PARTIAL DRAW] SEQ=[%d], partial=[%d], Start-X=[%d], Length=[%d]",
        static_cast<int>(r.seq), r.partial ? 1 : 0, r.startX, r.length);
}

bool DrawRequestRing::Drain(Batch& batch, const LogSink& log, const StopTest& stop) {
    batch = Batch();
    DrawRequest slot;
    bool first = true;
    // The first request is taken even when stop() already holds; later ones are taken only while
    // it does not.
    while ((first || !stop()) && TakeNext(slot)) {
        first = false;
        if (!slot.partial) {
            if (log) log(NewEraseLine(slot));
            batch.erase = slot;
            batch.hasErase = true;
            // A partial taken before this erase is dropped and logged. One taken after it starts a
            // new partial beside the erase, because hasPartial is false again.
            if (batch.hasPartial) {
                if (log) log(IgnorePartialLine(batch.partial));
                batch.hasPartial = false;
            }
        } else if (batch.hasPartial) {
            DrawRequest& p = batch.partial;
            const int oldStart = slot.startX;
            // The merged span keeps the older start and ends where the newer one ends: start 10
            // with length 5, followed by start 15 with length 5, gives length 15 + 5 - 10 = 10.
            p.length = slot.startX + slot.length - p.startX;
            if (log)
                log(wxString::Format("GraphWriter::Entry() [REQUEST MERGE] SEQ=[%d], Start-X=[%d], Length=[%d]  ==>  "
                                     "Start-X=[%d], Length=[%d]",
                                     static_cast<int>(slot.seq), oldStart, slot.length, p.startX, p.length));
        } else {
            if (log) log(NewPartialLine(slot));
            batch.partial = slot;
            batch.hasPartial = true;
        }
    }
    return !first;
}
