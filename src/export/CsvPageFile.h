#pragma once
// One new page of the CSV export, written into a new file of its own beside
// the page (SiblingFile: never one or a link that was there, named after the
// page with a tag that says which export it belongs to, within the folder's
// limit whenever the page's name is, the page's number and extension
// spared). Small pieces go through a buffer, a whole formatted page in one
// write. The file is its caller's from the moment it is made: this object
// never removes it, so that an export stopped at any point leaves it under
// the name its record gives (CsvExportRecord), and the switch
// (CsvSeriesSwitch) gives it the page's name or removes it. One thread at a
// time (the export's writing thread).
#include "platform/SiblingFile.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

class CsvPageFile {
public:
    // Small enough to stay in the processor's cache between writes.
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    CsvPageFile();
    ~CsvPageFile();
    CsvPageFile(const CsvPageFile&) = delete;
    CsvPageFile& operator=(const CsvPageFile&) = delete;

    // Creates the new file for the page path, named with tag after it;
    // keptTail: the bytes at the end of the page's name that a cut spares.
    // False with GetErrorCode() set when it cannot be created.
    bool Open(const wxString& pagePath, const std::string& tag, std::size_t keptTail);
    // Appends bytes; a piece as large as the buffer goes to the file at once
    // without being copied. False after a write error.
    bool Append(const char* data, std::size_t length);
    // Writes out the rest and starts the page's way to the disk; the file
    // stays open for Sync, so that several pages reach the disk together
    // rather than one after the other.
    bool Finish();
    // Waits until the page is on the disk, then closes it.
    bool Sync();

    const wxString& GetPagePath() const { return pagePath; }
    // The errno of the first call that failed; 0 while none has.
    int GetErrorCode() const { return error; }

private:
    // Room for at least `bytes` more in the buffer (bytes <= kBufferBytes);
    // writes the buffer out first when needed. Returns where to write, or
    // nullptr after a write error.
    char* Reserve(std::size_t bytes);
    bool Flush();
    bool WriteOut(const char* data, std::size_t length);
    bool Fail(int code);

    SiblingFile file;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    bool open = false;
    wxString pagePath;
    int error = 0;
};
