#pragma once
// The page files that an export to one chosen name writes: <base>_NNN beside
// it, with the chosen extension when there is one, NNN the page number as the
// export spells it (CsvExporter::PageFileName). Before it looks, it puts
// right an export of that name that was stopped half way
// (CsvInterruptedExport). Finds what an earlier export left there by looking
// each page's name up, as the export's own writes will find it: a folder the
// user may enter but not list is searched too, and a file system that
// ignores case (FAT, exFAT) finds DATA_001.CSV for data_001.csv, which is
// then named by the name the folder holds it under (where the folder can be
// read). GUI thread.
#include <wx/filename.h>
#include <wx/string.h>

#include <sys/types.h>

#include <vector>

class CsvExportProblem;

class CsvSeries {
public:
    // Every page an export of the sample store can write.
    static const int kStorePages;

    struct EarlierPage {
        int number;
        wxString path;  // by the name the folder holds it under
    };

    explicit CsvSeries(const wxString& chosenPath);

    const wxFileName& GetChosen() const { return chosen; }

    // Puts right an export of this name stopped half way, then looks up
    // pages 1 to kStorePages and on while one is found. Anything there but a
    // folder is an earlier page (a link too: the export replaces the link,
    // never what it points at). False, with the problem set, when the
    // stopped export could not be put right, or a name cannot be looked up
    // for another reason than its absence (the folder cannot be entered,
    // the name is too long): the export cannot tell what it would replace.
    bool LookUp(CsvExportProblem& problem);

    // What the look-up did about a stopped export, for the user; empty when
    // it found none.
    const wxString& GetRecoveryNotice() const { return recoveryNotice; }
    // The earlier pages the last look-up found, by page number.
    const std::vector<EarlierPage>& GetEarlierPages() const { return earlier; }
    // False, with the problem set, when a folder bears the name of one of
    // pages 1 to `pages`: a page cannot replace it.
    bool LeavesRoomFor(int pages, CsvExportProblem& problem) const;

private:
    // Each earlier page by the name the folder holds it under.
    void UseOwnNames(const std::vector<ino_t>& inodes);

    wxFileName chosen;
    wxString recoveryNotice;
    std::vector<EarlierPage> earlier;
    std::vector<int> folders;
};
