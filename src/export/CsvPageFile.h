#pragma once
// One new page of the CSV export, written into a new file of its own under
// the name its plan gave (CsvExportPlan: "<page>.new-<id>"; SiblingFile: never
// a file or a link that was there), the whole formatted page in one write.
// The file is its caller's from the moment it is made: this object never
// removes it, so that an export stopped at any point leaves it under the
// name its record gives (CsvExportRecord), and the switch (CsvSeriesSwitch)
// gives it the page's name or has it removed (CsvPageRemoval). One thread at
// a time (the export's writing thread).
#include "export/CsvFileMark.h"
#include "platform/SiblingFile.h"

#include <cstddef>
#include <string>

class CsvPageFile {
public:
    // Creates the file at path; false with GetErrorCode() set when it
    // cannot be created.
    bool Open(const std::string& path);
    // Writes the page and starts its way to the disk; the file stays open
    // for Sync, so that several pages reach the disk together rather than
    // one after the other. False after a write error.
    bool Write(const char* data, std::size_t length);
    // Waits until the page is on the disk, closes it and takes its mark.
    bool Sync();

    const std::string& Path() const { return path; }
    // What tells the whole page's file, once synced.
    const CsvFileMark& Mark() const { return mark; }
    // The errno of the first call that failed; 0 while none has.
    int GetErrorCode() const { return error; }

private:
    bool Fail(int code);

    SiblingFile file;
    std::string path;
    CsvFileMark mark;
    bool open = false;
    int error = 0;
};
