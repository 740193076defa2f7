#pragma once
// The one way into the protocol log, from any thread and any layer. Holds the
// sink the entries go to (the main window's log panel while it lives) and the
// count of writes under way, so that the panel can leave without a write
// still inside it. The application's own entry (QuorvelApp::Log) forwards here.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class LogHub {
public:
    // Where entries go: filters, stamps and queues them. Any thread.
    class Sink {
    public:
        virtual ~Sink() = default;
        // frame, when not null, is a whole length-prefixed frame, copied
        // during the call.
        virtual void AddLog(wxString text, int category, const unsigned char* frame) = 0;
        // Whether an entry of this category would be kept now (the panel's
        // filters). Any thread.
        virtual bool Takes(int category) const
        {
            (void)category;
            return true;
        }
    };
    // Sees every entry as it is written, sink or not (tests check texts with
    // it). Called on the writing thread; must be thread-safe.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnLog(const wxString& text, int category) = 0;
    };

    LogHub() = delete;

    // GUI thread: entries go to sink from now on.
    static void Attach(Sink* sink);
    // GUI thread: when sink is attached, entries go nowhere from now on; then
    // waits until no write still uses it. Never call it from inside a write.
    static void Detach(Sink* sink);
    static void SetObserver(Observer* observer);

    // Any thread. The entry carries frame (length-prefixed: first byte n,
    // then n bytes) only when `available` bytes hold the whole frame, so the
    // log never reads past a short buffer.
    static void Write(const wxString& text, int category, const std::uint8_t* frame = nullptr,
                      std::size_t available = 0);
    // Any thread: whether an entry of this category goes anywhere now (an
    // observer sees every entry). Text that nobody keeps is not worth
    // formatting on a busy link: see WriteIfOn.
    static bool IsOn(int category);
    // Write(makeText(), ...) when the category is on; makeText is not called
    // otherwise.
    template <typename MakeText>
    static void WriteIfOn(int category, MakeText makeText, const std::uint8_t* frame = nullptr,
                          std::size_t available = 0)
    {
        if (IsOn(category))
            Write(makeText(), category, frame, available);
    }
    // "[%02.2X]" for each of the first min(count, limit) bytes.
    static wxString ByteText(const std::uint8_t* data, std::size_t count, std::size_t limit);
};
