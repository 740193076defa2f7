/*
 * Runs the queue between the logging threads and the log panel. Enqueue numbers entries and
 * appends them under queueLock. The thread in Entry takes up to kMaxBatch entries at a time
 * through WriteBatch, formats them outside the lock and hands the joined text to the sink in one
 * AppendLines call. When a batch finds nothing, the thread waits on queued, which Enqueue signals
 * only when the queue goes from empty to not empty and RequestStop signals to end the loop.
 */
#include "log/LogWriter.h"

#include "log/LogSink.h"
#include "platform/ClosingFlag.h"
#include "platform/ThreadName.h"

#include <algorithm>
#include <iterator>

LogWriter::LogWriter(const ClosingFlag& closingFlag) : wxThread(wxTHREAD_JOINABLE), closing(closingFlag) {}

LogWriter::~LogWriter() = default;

void LogWriter::Enqueue(wxLongLong time, wxString text, const unsigned char* frame)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        wasEmpty = queue.empty();
        queue.emplace_back(sequenceCounter++, time, std::move(text), frame);
    }
    // The thread waits only after it found the queue empty.
    if (wasEmpty)
        queued.Notify();
}

std::size_t LogWriter::GetQueuedCount()
{
    std::lock_guard<std::mutex> lock(queueLock);
    return queue.size();
}

std::size_t LogWriter::WriteBatch(std::size_t maxEntries)
{
    std::deque<LogElement> taken;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        const std::size_t count = std::min(maxEntries, queue.size());
        // When the whole queue is taken, the deques are swapped instead of moving the entries one
        // by one.
        if (count == queue.size()) {
            taken.swap(queue);
        } else {
            auto end = queue.begin() + static_cast<std::ptrdiff_t>(count);
            taken.insert(taken.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(end));
            queue.erase(queue.begin(), end);
        }
    }
    if (taken.empty()) {
        return 0;
    }

    wxString text;
    for (const LogElement& element : taken) {
        // Read per entry: a tick changed now applies to every later line,
        // queued ones included.
        const bool withMessage = manager != nullptr && manager->WithMessage();
        text += element.FormatLine(withMessage);
    }
    // Once closing is set, the text already formatted is discarded.
    if (manager != nullptr && !closing.IsSet()) {
        manager->AppendLines(std::move(text));
    }
    return taken.size();
}

wxThread::ExitCode LogWriter::Entry()
{
    NameThisThread("qv-log");
    while (!stopRequested.load() && !closing.IsSet() && !TestDestroy()) {
        if (WriteBatch() == 0) {
            queued.Wait();
        }
    }
    return nullptr;
}
