#pragma once
// An export of one chosen name that was stopped half way (a kill, a power
// cut), as its record (CsvExportRecord) and the folder show it, put right
// before the next export of that name looks at the folder. The record is
// acted on only when its names are the ones this export's plan makes from
// the chosen name and the record's id (CsvExportPlan), and each file only
// while its name holds the file the record's marks describe: a record that
// names anything else, one of the record's format 1, or one that cannot be
// read is left as it is, with every file it names, and the message says
// which file to remove. One stopped while it wrote its pages loses their
// files (beginnings of pages it never said were whole), the earlier export
// untouched. One stopped in the switch is finished when every one of its
// new pages is still whole in the folder, and undone otherwise, where its
// finish fails, or where its record says it was being undone, by the same
// steps as the export's own (CsvSeriesSwitch), so that a stop during this,
// too, is put right the next time; its new pages' files, the only copies of
// their data, stay (CsvPageRemoval), named with what stood in the way. A
// file it left under a going name (a removal stopped half way) is taken up
// where it is. GUI thread.
#include <wx/string.h>

#include <string>

class CsvExportProblem;

class CsvInterruptedExport {
public:
    // Looks for the record of a stopped export of chosen (native path) and
    // puts the folder right. True when nothing was found or all was put
    // right (GetNotice says what was done); false, with the problem set
    // (what was found, what was done, every file left), when the export
    // must not go on: another export of that name runs, the record is not
    // this user's, not this export's or cannot be read, or pages of both
    // exports stay.
    bool PutRight(const std::string& chosen, CsvExportProblem& problem);

    // What was found and done, for the user; empty when nothing was found.
    const wxString& GetNotice() const { return notice; }

private:
    wxString notice;
};
