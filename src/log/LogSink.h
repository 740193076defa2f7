#pragma once
// Where the LogWriter thread delivers formatted text, so that the writer
// formats and batches without knowing where the text is shown. Both calls
// come from the writer thread, so a sink must not touch a window directly.
#include <wx/string.h>

class LogSink {
public:
    virtual ~LogSink() = default;
    // Whether frame bytes are added to lines written from now on.
    virtual bool WithMessage() const = 0;
    // Whole lines, each ending with a newline, in queue order.
    virtual void AppendLines(wxString lines) = 0;
};
