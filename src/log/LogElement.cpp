/*
 * Holds one log entry: its sequence, time in milliseconds, text and an optional copy of a
 * length-prefixed frame. FormatLine renders the entry as a stamped line, optionally followed by a
 * hex dump of the frame.
 */
#include "log/LogElement.h"


#include <algorithm>
#include <cstdio>
#include <ctime>

LogElement::LogElement(int sequence, wxLongLong time, wxString text, const unsigned char* frameBytes)
    : sequence(sequence), time(time), text(std::move(text)), hasFrame(frameBytes != nullptr)
{
    if (hasFrame) {
        // Copies frame[0] + 1 bytes, at most 256, which fits kFrameCapacity.
        std::copy(frameBytes, frameBytes + std::size_t{frameBytes[0]} + 1, frame.begin());
    }
}

std::size_t LogElement::GetFrameLength() const
{
    return hasFrame ? std::size_t{frame[0]} + 1 : 0;
}

wxString LogElement::FormatLine(bool withFrameBytes) const
{
    // The same text as wxDateTime::Format("%H:%M:%S.%l ") in local time, at a
    // fraction of its cost: a busy link logs thousands of entries a second.
    const long long milliseconds = time.GetValue();
    // Division truncates toward zero, so for times before 1970 it is corrected below: -1500 ms
    // becomes second -2 plus 500 ms.
    long long seconds = milliseconds / 1000;
    long long millis = milliseconds % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t clock = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Uses the POSIX thread-safe variant, since formatting runs on the writer thread.
    localtime_r(&clock, &local);
    char head[64];
    // %5.5d pads the sequence with zeros to five digits: 42 becomes "00042".
    std::snprintf(head, sizeof head, "[%5.5d] %02d:%02d:%02d.%03d ", sequence, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
    wxString line = wxString::FromAscii(head);
    line += text;
    line += '\n';
    if (hasFrame && withFrameBytes) {
        static const char kHex[] = "0123456789ABCDEF";
        const std::size_t length = GetFrameLength();
        wxString dump;
        // Each byte takes four characters, plus one for the newline.
        dump.reserve(length * 4 + 1);
        for (std::size_t i = 0; i < length; ++i) {
            dump += '[';
            // High nibble first: 0x3A becomes "[3A]".
            dump += kHex[frame[i] >> 4];
            dump += kHex[frame[i] & 0x0F];
            dump += ']';
        }
        dump += '\n';
        line += dump;
    }
    return line;
}
