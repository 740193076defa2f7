#pragma once
// Writes the samples held in the sample store as CSV page files: pages of
// 10,000 records "number,ch1,ch2" named <base>_001.<ext>, <base>_002.<ext>
// ..., each opened by five header lines (start time, sample period and page;
// range; full scale; resolution; column titles), the Japanese labels in
// Shift-JIS, every line ended by CR LF, values as "%e". No window: the
// settings panel asks for the name and shows the error.
//
// Export runs on the GUI thread. It holds the store's reader lock only for
// the read-out (the read positions walked to the end, the held spans kept);
// the store must not be written meanwhile (the caller stops the acquisition
// first), and its slot blocks live as long as the store. Pages are formatted
// on short-lived worker threads (as many as the calling thread may run on,
// up to eight), a bounded number ahead of the one being written, and
// written strictly in order by the calling thread. Every file's name comes
// from the export's plan (CsvExportPlan). Before the first page, the
// export's record (CsvExportRecord) is on the disk and locked, and the
// earlier pages are looked up again under that lock: where they are not the
// files the user was asked about (another export replaced them meanwhile),
// nothing is written and the caller asks again. Each page goes to a new file
// of its own ("<page>.new-<id>"), eight at a time on their way to the disk,
// then synced together and closed; the pages take their names, in the place
// of an earlier export's pages, only once every one is whole and on the disk
// and the record holds each one's mark (CsvSeriesSwitch).
#include "export/CsvExportProblem.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>

class CsvSeries;
class GraphControl;

class CsvExporter {
public:
    enum class Result {
        kSaved,
        kFailed,
        // The earlier pages are no longer what the series' look-up found,
        // or another export of that name stopped half way meanwhile (its
        // record is there, and no export holds its lock): nothing written;
        // put the folder right and ask again.
        kFolderChanged,
    };

    explicit CsvExporter(GraphControl& store);

    // Writes every page for the series' chosen path in the place of the
    // earlier pages its look-up found (the caller asked the user), beyond
    // the new page count too. kFailed when that could not be done whole;
    // then GetError() says which step failed for which file and why, and
    // what the folder holds: as a rule the earlier pages as they were and no
    // new page (a failed write, a page name taken meanwhile), or the new
    // export in place with some earlier pages left under their aside names
    // (they could not be removed, or the folder could not be synced); where
    // a step back failed too, which page names hold new data, which files
    // hold earlier pages, and the record the next export of that name
    // settles them by. An empty store writes nothing and is saved.
    Result Export(const CsvSeries& series);

    // The message for the user; empty after a whole export.
    wxString GetError() const { return problem.Text(); }

    // The default name the save dialog offers: "%Y%m%d_%H%M%S_%l.csv" of the
    // start time (now, when the store holds no valid start time).
    static wxString DefaultFileName(const wxDateTime& startTime);
    // text in Shift-JIS (CP932); a character it lacks becomes '?'.
    static std::string ToShiftJis(const wxString& text);

private:
    GraphControl& store;
    CsvExportProblem problem;
};
