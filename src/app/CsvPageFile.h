#pragma once
// One page file of the CSV export. The bytes go to "<name>.part" beside the
// page, small pieces through a buffer, a whole formatted page in one write;
// only Finish renames it to the page's own name, so a page cut short by a
// full disk or a vanished folder never looks complete, and an older file of
// that name survives a failed export. The destructor removes an unfinished
// part file. One thread at a time (the export's writing thread).
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

class CsvPageFile {
public:
    // Small enough to stay in the processor's cache between writes.
    static constexpr std::size_t kBufferBytes = 256 * 1024;
    static const char* const kPartSuffix;  // ".part"

    CsvPageFile();
    ~CsvPageFile();
    CsvPageFile(const CsvPageFile&) = delete;
    CsvPageFile& operator=(const CsvPageFile&) = delete;

    // Creates the part file for the page path (replacing a stale one).
    // False with GetError() set when it cannot be created.
    bool Open(const wxString& pagePath);
    // Room for at least `bytes` more in the buffer (bytes <= kBufferBytes);
    // writes the buffer out first when needed. Returns where to write, or
    // nullptr after a write error.
    char* Reserve(std::size_t bytes);
    // Marks the bytes written at Reserve's pointer as used.
    void Commit(char* end) { used = static_cast<std::size_t>(end - buffer.get()); }
    // Appends bytes; a piece as large as the buffer goes to the file at once
    // without being copied. False after a write error.
    bool Append(const char* data, std::size_t length);
    // Writes out the rest, closes the file and renames it to the page path.
    // False with GetError() set when any of that fails; the part file is then
    // removed.
    bool Finish();
    // Closes and removes the part file (after an error elsewhere).
    void Discard();

    // The error text, naming the page file, in the toolkit's wording.
    const wxString& GetError() const { return error; }
    bool IsOpen() const { return fd >= 0; }

private:
    bool Flush();
    bool WriteOut(const char* data, std::size_t length);
    void Fail(const char* what, int code);

    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    int fd = -1;
    std::string partPath;
    std::string finalPath;
    wxString pagePath;
    wxString error;
};
