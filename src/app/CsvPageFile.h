#pragma once
// One new page of the CSV export, written into a new file of its own beside
// the page (SiblingFile: never one or a link that was there, its name within
// the folder's limit whenever the page's is). Small pieces go through a
// buffer, a whole formatted page in one write. The page takes its own name
// only once every page of the export is whole and on the disk
// (CsvSeriesSwitch), so a failed export leaves no page of its own and the
// earlier export as it was. The destructor removes the new file unless it
// took the page's name; the object never removes a name it did not make.
// One thread at a time (the export's writing thread).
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

    // Creates the new file for the page path. False with GetErrorCode() set
    // when it cannot be created.
    bool Open(const wxString& pagePath);
    // Appends bytes; a piece as large as the buffer goes to the file at once
    // without being copied. False after a write error.
    bool Append(const char* data, std::size_t length);
    // Writes out the rest and starts the page's way to the disk; the file
    // stays open for Sync, so that the pages of an export reach the disk
    // together rather than one after the other.
    bool Finish();
    // Waits until the page is on the disk, then closes it.
    bool Sync();
    // Gives the new file the page's name, never replacing a file that has
    // it; false with GetErrorCode() set.
    bool TakePageName();
    // Closes and removes the new file (after an error elsewhere).
    void Discard();

    const wxString& GetPagePath() const { return pagePath; }
    const std::string& GetNativePagePath() const { return nativePagePath; }
    // The new file's path until it takes the page's name; empty after.
    const std::string& GetTemporaryPath() const { return file.Path(); }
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
    std::string nativePagePath;
    wxString pagePath;
    int error = 0;
};
