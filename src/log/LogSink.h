#pragma once
// Where the LogWriter thread delivers formatted text. The log panel is the
// sink in the program; tests use a plain one. Both calls come from the writer
// thread, so an implementation must not touch a window directly.
#include <wx/string.h>

class LogSink {
public:
    virtual ~LogSink() = default;
    // Whether frame bytes are added to lines written from now on.
    virtual bool WithMessage() const = 0;
    // Whole lines, each ending with a newline, in queue order.
    virtual void AppendLines(wxString lines) = 0;
};
