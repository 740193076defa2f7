#pragma once
// The log writer thread: callers on any thread queue entries under the
// queue lock; the thread takes them out in order, formats them and hands the
// text to its sink (the log panel) in batches. With nothing queued it waits
// for the next entry.
#include "log/LogElement.h"
#include "platform/WakeSignal.h"

#include <wx/thread.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>

class ClosingFlag;
class LogSink;

class LogWriter : public wxThread {
public:
    // Entries formatted and handed over in one piece at most.
    static constexpr std::size_t kMaxBatch = 1000;

    // closing: the program's closing flag, beside the writer's own stop flag.
    explicit LogWriter(const ClosingFlag& closing);
    ~LogWriter() override;

    // Set before the thread runs.
    void SetManager(LogSink* sink) { manager = sink; }

    // Any thread. Numbers the entry and appends it to the queue.
    void Enqueue(wxLongLong time, wxString text, const unsigned char* frame);

    // Writer thread (or a test without the thread): takes up to maxEntries
    // out of the queue and hands their text to the sink. Returns the number
    // of entries taken. Nothing reaches the sink once the program closes.
    std::size_t WriteBatch(std::size_t maxEntries = kMaxBatch);
    // One entry, as WriteBatch(1); false when the queue was empty.
    bool WriteOne() { return WriteBatch(1) != 0; }

    // Any thread: the loop leaves at its next pass. Then Wait() joins it.
    void RequestStop()
    {
        stopRequested.store(true);
        queued.Notify();
    }

    std::size_t GetQueuedCount();

protected:
    ExitCode Entry() override;

private:
    const ClosingFlag& closing;
    LogSink* manager = nullptr;
    std::mutex queueLock;
    std::deque<LogElement> queue;  // under queueLock
    int sequenceCounter = 0;       // under queueLock
    std::atomic<bool> stopRequested{false};
    WakeSignal queued{closing};  // an entry queued after none, or stop
};
