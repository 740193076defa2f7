#pragma once
// The device link's way into the log: categories and the "[%02.2X]" byte text
// its lines carry. Safe from any thread (QuorvelApp::Log is).
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class DeviceLog {
public:
    // Sees every line the device link logs, besides the log panel (tests
    // check texts with it). Called on the logging thread; must be thread-safe.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnDeviceLog(const wxString& text, int category) = 0;
    };
    static void SetObserver(Observer* observer);

    static constexpr int kGeneral = 0;
    static constexpr int kConfiguration = 1;
    static constexpr int kSettings = 2;
    static constexpr int kStartSampling = 3;
    static constexpr int kStopSampling = 4;
    static constexpr int kSerialPort = 10;

    // Logs text; frame (length-prefixed) is attached only when `available`
    // bytes hold the whole frame, so the log never reads past a short buffer.
    static void Write(const wxString& text, int category, const std::uint8_t* frame = nullptr,
                      std::size_t available = 0);
    // "[%02.2X]" for each of the first min(count, limit) bytes.
    static wxString ByteText(const std::uint8_t* data, std::size_t count, std::size_t limit);
};
