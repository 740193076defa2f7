/*
 * Passes each device-link log line first to the registered observer, if any, then to the
 * application log, and formats frame bytes as "[XX]" text for such lines.
 */
#include "device/DeviceLog.h"

#include "app/QuorvelApp.h"

#include <atomic>

namespace {
std::atomic<DeviceLog::Observer*> observer{nullptr};
}

void DeviceLog::SetObserver(Observer* newObserver) { observer = newObserver; }

void DeviceLog::Write(const wxString& text, int category, const std::uint8_t* frame, std::size_t available)
{
    if (Observer* current = observer.load())
        current->OnDeviceLog(text, category);
    // The frame is attached only when its length byte N plus one fits in available; for example, N
    // = 9 needs 10 bytes.
    const bool whole = frame && available > 0 && static_cast<std::size_t>(frame[0]) + 1 <= available;
    wxGetApp().Log(text, category, whole ? frame : nullptr);
}

wxString DeviceLog::ByteText(const std::uint8_t* data, std::size_t count, std::size_t limit)
{
    wxString text;
    // Stops at whichever of count and limit is smaller.
    for (std::size_t i = 0; i < count && i < limit; ++i)
        text += wxString::Format("[%02.2X]", data[i]);
    return text;
}
