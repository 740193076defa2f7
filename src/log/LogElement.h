#pragma once
// One queued log entry and the text it becomes in the log panel. Built by the
// caller's thread in LogWriter::Enqueue, formatted by the writer thread.
#include <wx/longlong.h>
#include <wx/string.h>

#include <array>
#include <cstddef>

class LogElement {
public:
    // Room for the length byte and up to 255 bytes after it.
    static constexpr std::size_t kFrameCapacity = 263;

    // time: milliseconds since 1970-01-01 00:00 UTC. frame, when not null,
    // points at a length-prefixed frame whose n + 1 bytes are copied.
    LogElement(int sequence, wxLongLong time, wxString text, const unsigned char* frame);

    int GetSequence() const { return sequence; }
    wxLongLong GetTime() const { return time; }
    const wxString& GetText() const { return text; }
    bool HasFrame() const { return hasFrame; }
    // The stored bytes, the length byte included; 0 without a frame.
    std::size_t GetFrameLength() const;
    const unsigned char* GetFrame() const { return frame.data(); }

    // "[%5.5d] HH:MM:SS.mmm text\n" in local time, followed, when the entry
    // has a frame and withFrameBytes is set, by "[%02.2X]" per stored byte and
    // a newline.
    wxString FormatLine(bool withFrameBytes) const;

private:
    int sequence;
    wxLongLong time;
    wxString text;
    bool hasFrame;
    std::array<unsigned char, kFrameCapacity> frame{};
};
