#pragma once
// Replaces a file's contents all at once: writes a temporary file in the same
// folder, flushes it to disk and renames it over the target, so readers see
// either the old file or the new one, and a failure leaves the old file as it
// was and no temporary file behind. A symbolic link is followed and its
// target replaced. A write past a file-size limit fails with EFBIG: the
// writer sets SIGXFSZ to ignored for the process (IgnoreFileSizeSignal).
// Any thread.
#include <wx/string.h>

#include <string>

class AtomicFileWriter {
public:
    // False, with the old file untouched, when any step fails; error (when
    // given) then holds the errno of the failing call (ENOSPC, EACCES, ...).
    static bool Replace(const wxString& path, const std::string& bytes, int* error = nullptr);
};
