#include "log/LogHub.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Sequentially consistent on purpose: a write counts itself in before it
// loads the sink, Detach clears the sink before it reads the count, so one
// of the two always sees the other.
std::atomic<LogHub::Sink*> currentSink{nullptr};
std::atomic<int> writesInFlight{0};
std::atomic<LogHub::Observer*> currentObserver{nullptr};

constexpr auto kDetachPoll = std::chrono::microseconds(100);

}  // namespace

void LogHub::Attach(Sink* sink) { currentSink.store(sink); }

void LogHub::Detach(Sink* sink)
{
    Sink* expected = sink;
    currentSink.compare_exchange_strong(expected, nullptr);
    while (writesInFlight.load() != 0)
        std::this_thread::sleep_for(kDetachPoll);
}

void LogHub::SetObserver(Observer* observer) { currentObserver.store(observer); }

void LogHub::Write(const wxString& text, int category, const std::uint8_t* frame, std::size_t available)
{
    if (Observer* observer = currentObserver.load())
        observer->OnLog(text, category);
    const bool whole = frame != nullptr && available > 0 && static_cast<std::size_t>(frame[0]) + 1 <= available;
    writesInFlight.fetch_add(1);
    if (Sink* sink = currentSink.load())
        sink->AddLog(text, category, whole ? frame : nullptr);
    writesInFlight.fetch_sub(1);
}

wxString LogHub::ByteText(const std::uint8_t* data, std::size_t count, std::size_t limit)
{
    wxString text;
    for (std::size_t i = 0; i < count && i < limit; ++i)
        text += wxString::Format("[%02.2X]", data[i]);
    return text;
}
