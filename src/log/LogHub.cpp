#include "log/LogHub.h"

#include <atomic>
#include <chrono>
#include <string>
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

bool LogHub::IsOn(int category)
{
    if (currentObserver.load() != nullptr)
        return true;
    // Counted in like a write, so a detaching sink is not asked after it left.
    writesInFlight.fetch_add(1);
    Sink* sink = currentSink.load();
    const bool on = sink != nullptr && sink->Takes(category);
    writesInFlight.fetch_sub(1);
    return on;
}

wxString LogHub::ByteText(const std::uint8_t* data, std::size_t count, std::size_t limit)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const std::size_t shown = count < limit ? count : limit;
    std::string text;
    text.reserve(shown * 4);
    for (std::size_t i = 0; i < shown; ++i) {
        text += '[';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
        text += ']';
    }
    return wxString::FromAscii(text.c_str());
}
